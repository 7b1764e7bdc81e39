/*
 * Converts byte strings to padded Base64 and back, and supplies the UTF-8 repair and the log line
 * for unreadable JSON. One alphabet drives both directions: the encoder indexes it directly, and
 * the decoder uses a 256-entry table built from it at compile time. Decoding skips whitespace,
 * throws std::invalid_argument on malformed input and passes its result through RepairUtf8, so it
 * returns text: bytes that are not UTF-8 do not survive a round trip. No state is kept between
 * calls.
 */
#include "zorva/prefs/SerializationTools.hpp"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "engine/Log.hpp"
#include "engine/Utf8.hpp"

namespace zorva::SerializationTools {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 decoding classes of a byte: 0..63 a digit, or one of these.
constexpr std::int8_t kInvalid = -1, kSpace = -2, kPad = -3;

// Filled with kInvalid first, since the later steps overwrite only the bytes that mean something;
// the index goes through unsigned char because a plain char may be negative.
constexpr std::array<std::int8_t, 256> kDigits = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(kInvalid);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  for (char c : {' ', '\t', '\n', '\r', '\f', '\v'}) table[static_cast<unsigned char>(c)] = kSpace;
  table['='] = kPad;
  return table;
}();

[[noreturn]] void ThrowNotBase64(const char* why) {
  throw std::invalid_argument(std::string("The input is not valid Base64: ") + why);
}

}  // namespace

std::string EncodeBase64(const std::string& input) {
  if (input.empty()) {
    engine::Log::Error("EncodeBase64: Input string is null or empty.");
    return {};
  }
  std::string out;
  // The exact length, partial group included: 4 input bytes give (4 + 2) / 3 * 4 = 8 characters.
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
  // One or two bytes are left over: "M" (0x4D) makes the group 0x4D0000, digits 19 and 16, then
  // padding, so "TQ==".
  if (rest > 0) {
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
      continue;
    }
    if (padding > 0) ThrowNotBase64("characters after the padding.");
    bits = (bits << 6) | static_cast<std::uint32_t>(digit);
    if (++digits % 4 == 0) {
      bytes.push_back(static_cast<char>(bits >> 16));
      bytes.push_back(static_cast<char>(bits >> 8));
      bytes.push_back(static_cast<char>(bits));
      bits = 0;
    }
  }
  const std::size_t tail = digits % 4;
  // Padding is mandatory: "TQ==" has 2 digits and 2 pads and passes, while a bare "TQ" fails the
  // multiple-of-four test.
  if ((digits + padding) % 4 != 0 || padding > 2 || (padding > 0 && tail + padding != 4) || tail == 1)
    ThrowNotBase64("the length is not a whole number of groups.");
  // Leftover bits of a short last group are the filler of the encoding.
  if (tail == 2) bytes.push_back(static_cast<char>(bits >> 4));
  // Three digits carry 18 bits: the top 16 are the two bytes, the low 2 are filler.
  if (tail == 3) {
    bytes.push_back(static_cast<char>(bits >> 10));
    bytes.push_back(static_cast<char>(bits >> 2));
  }
  return RepairUtf8(std::move(bytes));
}

std::string RepairUtf8(std::string text) { return engine::RepairUtf8(std::move(text)); }

namespace detail {
void LogInvalidJSON(const std::string& reason) {
  engine::Log::Info("IsValidJSON catched an exception: " + reason + " fallback for default.");
}
}  // namespace detail

}  // namespace zorva::SerializationTools
