/*
 * Converts byte strings to and from Base64 and makes text valid UTF-8. Decoding ends in
 * RepairUtf8, so DecodeBase64 returns text and not arbitrary binary data: bytes that are not UTF-8
 * come back as U+FFFD. Malformed Base64 throws std::invalid_argument, while malformed UTF-8 is
 * replaced without an error.
 */
#include "zorva/prefs/SerializationTools.hpp"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "engine/Log.hpp"

namespace zorva::SerializationTools {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 decoding classes of a byte: 0..63 a digit, or one of these.
constexpr std::int8_t kInvalid = -1, kSpace = -2, kPad = -3;

constexpr std::array<std::int8_t, 256> kDigits = [] {
  std::array<std::int8_t, 256> table{};
  // The fill has to come first: a zero left in the table would read as the digit 'A'.
  table.fill(kInvalid);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  for (char c : {' ', '\t', '\n', '\r', '\f', '\v'}) table[static_cast<unsigned char>(c)] = kSpace;
  table['='] = kPad;
  return table;
}();

[[noreturn]] void ThrowNotBase64(const char* why) {
  throw std::invalid_argument(std::string("The input is not valid Base64: ") + why);
}

// The length of the valid UTF-8 sequence at `p` (1 to 4), or 0 when the
// bytes there do not start one; `maximal` gets how many bytes form the
// longest prefix of a valid sequence (they become one U+FFFD).
std::size_t SequenceAt(const unsigned char* p, const unsigned char* end, std::size_t& maximal) {
  // The second byte has a narrower range after some leads, which is why low and high vary; later
  // bytes take 0x80 to 0xBF. For E2 82 41 the second byte fits and the third does not, so the
  // result is 0 with maximal 2, and the caller goes on at 41.
  const unsigned char lead = *p;
  maximal = 1;
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (p + i >= end) return 0;
    const unsigned char byte = p[i];
    const bool fits = i == 1 ? byte >= low && byte <= high : byte >= 0x80 && byte <= 0xBF;
    if (!fits) return 0;
    maximal = i + 1;
  }
  return length;
}

}  // namespace

std::string EncodeBase64(const std::string& input) {
  // Empty input is logged as an error here, whereas DecodeBase64 returns an empty string for empty
  // input without logging.
  if (input.empty()) {
    engine::Log::Error("EncodeBase64: Input string is null or empty.");
    return {};
  }
  std::string out;
  // Each started group of three bytes gives four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  out.reserve((input.size() + 2) / 3 * 4);
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  std::size_t i = 0;
  for (; i + 3 <= input.size(); i += 3) {
    const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(group >> 18) & 63]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
    out.push_back(kAlphabet[(group >> 6) & 63]);
    out.push_back(kAlphabet[group & 63]);
  }
  const std::size_t rest = input.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero bits and '=' marks their places. The single byte 'M' (0x4D)
    // gives the digits 19 and 16, so the output is "TQ==".
    const std::uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
    out.push_back(kAlphabet[(group >> 18) & 63]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string DecodeBase64(const std::string& base64) {
  std::string bytes;
  bytes.reserve(base64.size() / 4 * 3);
  std::uint32_t bits = 0;
  std::size_t digits = 0, padding = 0;
  for (const char c : base64) {
    const std::int8_t digit = kDigits[static_cast<unsigned char>(c)];
    if (digit == kSpace) continue;
    if (digit == kInvalid) ThrowNotBase64("a character outside the alphabet.");
    if (digit == kPad) {
      ++padding;
      // Padding is just counted here; whether the count suits the digits is decided after the
      // loop. Whitespace was skipped before, so it may stand anywhere, even between two '='.
      continue;
    }
    if (padding > 0) ThrowNotBase64("characters after the padding.");
    bits = (bits << 6) | static_cast<std::uint32_t>(digit);
    // Four digits hold 24 bits, three whole bytes. The casts to char keep the low eight bits of
    // each shift, so no masks are needed.
    if (++digits % 4 == 0) {
      bytes.push_back(static_cast<char>(bits >> 16));
      bytes.push_back(static_cast<char>(bits >> 8));
      bytes.push_back(static_cast<char>(bits));
      bits = 0;
    }
  }
  const std::size_t tail = digits % 4;
  // Padding is required: two digits need "==" and three need "=". A lone digit carries six bits,
  // too few for a byte, so a tail of 1 is refused.
  if ((digits + padding) % 4 != 0 || padding > 2 || (padding > 0 && tail + padding != 4) || tail == 1)
    ThrowNotBase64("the length is not a whole number of groups.");
  // Leftover bits of a short last group are the filler of the encoding.
  if (tail == 2) bytes.push_back(static_cast<char>(bits >> 4));
  if (tail == 3) {
    bytes.push_back(static_cast<char>(bits >> 10));
    bytes.push_back(static_cast<char>(bits >> 2));
  }
  return RepairUtf8(std::move(bytes));
}

std::string RepairUtf8(std::string text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  const unsigned char* p = begin;
  std::size_t maximal = 0;
  // The first pass only looks for a bad sequence, so valid text is returned without building a
  // second string.
  while (p != end) {
    const std::size_t length = SequenceAt(p, end, maximal);
    if (length == 0) break;
    p += length;
  }
  if (p == end) return text;  // valid, as nearly every text is

  // The part already found valid is copied whole, and checking goes on from the first bad byte.
  std::string repaired(text.data(), static_cast<std::size_t>(p - begin));
  repaired.reserve(text.size() + 8);
  while (p != end) {
    const std::size_t length = SequenceAt(p, end, maximal);
    if (length == 0) {
      repaired.append("\xEF\xBF\xBD");
      // maximal is at least 1, so the loop advances on every bad byte. A cut-off sequence becomes
      // one U+FFFD, not one for each of its bytes.
      p += maximal;
    } else {
      repaired.append(reinterpret_cast<const char*>(p), length);
      p += length;
    }
  }
  return repaired;
}

namespace detail {
// Logged as information, not as an error, since the message itself announces a fallback to the
// default.
void LogInvalidJSON(const std::string& reason) {
  engine::Log::Info("IsValidJSON catched an exception: " + reason + " fallback for default.");
}
}  // namespace detail

}  // namespace zorva::SerializationTools
