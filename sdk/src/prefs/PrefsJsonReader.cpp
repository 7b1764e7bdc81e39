// The container reader: stored text straight into a PrefsDictionary through
// RapidJSON's SAX reader, with no document in between. Whole numbers are told
// from others by their syntax, and every other number is read as the
// correctly rounded double, so a float written as its shortest text reads
// back as the same float. Nested objects and arrays are written back out
// compactly as raw JSON values. Text is repaired to well-formed UTF-8 on the
// way in (U+FFFD for bytes that are not UTF-8 and for escapes of lone
// surrogates), so that what is written back is always JSON.
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/Utf8.hpp"
#include "zorva/prefs/SerializationTools.hpp"

namespace zorva::SerializationTools {
namespace {

using rapidjson::SizeType;

// In situ: strings are unescaped inside a copy of the text and handed over
// from there, instead of being pushed through the reader's stack. Numbers
// come as their text and are read here (RawNumber): RapidJSON 1.1.0's own
// full-precision reading overflows on some long digit strings and returns
// garbage (18446744073709551615.5 read as -2.5e263).
constexpr unsigned kReadFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseInsituFlag;

// The reader recurses once per level and asks the handler before it goes
// down, so refusing deeper levels keeps a hostile text from overflowing the
// stack.
constexpr int kMaxDepth = 256;

// How many bytes of `text` are ':', eight at a time.
std::size_t CountColons(const std::string& text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  std::size_t count = 0, i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t x = word ^ (kOnes * ':');  // a colon byte becomes 0
    // The top bit of each byte that is 0 in x, exactly (no carries between bytes).
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    // Bytes of 0 or 1, summed into the top byte by the multiplication (no popcount instruction needed).
    count += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == ':';
  return count;
}

// The value of the four hex digits at `p`, or -1.
int HexQuad(const char* p) {
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = p[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Rewrites each escape of a lone surrogate ("\uD800" not followed by a low
// one, or a "\uDC00" on its own) to "\uFFFD", in place. RapidJSON refuses
// the whole text for a lone high surrogate and reads a lone low one as bytes
// that are not UTF-8; a page's JSON.stringify writes both for a broken
// UTF-16 string. A backslash only ever begins an escape (outside strings it
// is an error either way), so a scan from the start stays in step.
void RepairSurrogateEscapes(std::string& text) {
  const auto isHigh = [](int unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  const auto isLow = [](int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  std::size_t i = text.find('\\');
  while (i != std::string::npos && i + 1 < text.size()) {
    std::size_t next = i + 2;
    if (text[i + 1] == 'u' && i + 6 <= text.size()) {
      const int unit = HexQuad(&text[i + 2]);
      next = i + 6;
      if (isHigh(unit) && i + 12 <= text.size() && text[i + 6] == '\\' && text[i + 7] == 'u' &&
          isLow(HexQuad(&text[i + 8]))) {
        next = i + 12;  // a pair
      } else if (isHigh(unit) || isLow(unit)) {
        text.replace(i + 2, 4, "FFFD");
      }
    }
    i = text.find('\\', next);
  }
}

enum class Outcome { Object, Null, Invalid };

class DictionaryReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DictionaryReader> {
 public:
  explicit DictionaryReader(std::vector<PrefsDictionary::Entry>& out) : out_(out), nested_(buffer_) {}

  bool Null() {
    if (depth_ == 0) {
      rootNull_ = true;
      return true;
    }
    return depth_ == 1 ? Put(RawJson{"null"}) : nested_.Null();
  }
  bool Bool(bool value) {
    if (depth_ == 0) return WrongShape("a boolean");
    return depth_ == 1 ? Put(value) : nested_.Bool(value);
  }
  bool Int(int value) { return Int64(value); }
  bool Uint(unsigned value) { return Int64(value); }
  bool Int64(std::int64_t value) {
    if (depth_ == 0) return WrongShape("a number");
    return depth_ == 1 ? Put(value) : nested_.Int64(value);
  }
  bool Uint64(std::uint64_t value) {
    if (value <= static_cast<std::uint64_t>(INT64_MAX)) return Int64(static_cast<std::int64_t>(value));
    if (depth_ == 0) return WrongShape("a number");
    // Beyond int64: keep every digit as raw JSON rather than round it to a double.
    return depth_ == 1 ? Put(RawJson{std::to_string(value)}) : nested_.Uint64(value);
  }
  bool Double(double value) {
    if (depth_ == 0) return WrongShape("a number");
    return depth_ == 1 ? Put(value) : nested_.Double(value);
  }
  // A number's text, already checked against the JSON syntax: whole numbers
  // within int64 or uint64 as integers, anything else the correctly rounded
  // double (std::from_chars); a magnitude beyond double is an error.
  bool RawNumber(const char* text, SizeType length, bool) {
    const char* const end = text + length;
    const bool whole =
        std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end;
    if (whole) {
      std::int64_t signedValue = 0;
      if (const auto r = std::from_chars(text, end, signedValue); r.ec == std::errc{} && r.ptr == end)
        return Int64(signedValue);
      std::uint64_t unsignedValue = 0;
      if (const auto r = std::from_chars(text, end, unsignedValue); r.ec == std::errc{} && r.ptr == end)
        return Uint64(unsignedValue);
    }
    double value = 0;
    if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range) {
      // Too small rounds to (signed) zero or a subnormal; too large is refused.
      // strtod tells the two apart (HUGE_VAL for an overflow) and gives the
      // correctly rounded subnormal; the program never leaves the "C"
      // locale, whose decimal point JSON uses.
      const std::string copy(text, length);
      const double read = std::strtod(copy.c_str(), nullptr);
      if (std::isinf(read)) {
        shapeError_ = "Number too big to be stored in double.";
        return false;
      }
      value = read;
    }
    return Double(value);
  }
  bool String(const char* text, SizeType length, bool) {
    if (depth_ == 0) return WrongShape("a string");
    const std::string_view value = WellFormed(text, length, repairedValue_);
    return depth_ == 1 ? Put(std::string(value))
                       : nested_.String(value.data(), static_cast<SizeType>(value.size()));
  }
  bool Key(const char* text, SizeType length, bool) {
    if (depth_ == 1) {
      // In situ, the key lives in the text's copy until the parse ends; a
      // repaired one in repairedKey_ until the next member's key.
      key_ = WellFormed(text, length, repairedKey_);
      return true;
    }
    const std::string_view key = WellFormed(text, length, repairedValue_);
    return nested_.Key(key.data(), static_cast<SizeType>(key.size()));
  }
  bool StartObject() {
    if (depth_++ == 0) return true;
    if (depth_ > kMaxDepth) return TooDeep();
    BeginNested();
    return nested_.StartObject();
  }
  bool EndObject(SizeType) {
    if (--depth_ == 0) return true;
    nested_.EndObject();
    return EndNested();
  }
  bool StartArray() {
    if (depth_ == 0) return WrongShape("an array");
    if (++depth_ > kMaxDepth) return TooDeep();
    BeginNested();
    return nested_.StartArray();
  }
  bool EndArray(SizeType) {
    --depth_;
    nested_.EndArray();
    return EndNested();
  }

  bool rootNull() const { return rootNull_; }
  const std::string& shapeError() const { return shapeError_; }

 private:
  // Members are collected in order; repeated keys are merged once, at the end.
  bool Put(PrefsValue value) {
    out_.emplace_back(key_, std::move(value));
    return true;
  }
  // A member value that is an object or an array begins: depth_ is already 2.
  void BeginNested() {
    if (depth_ != 2) return;
    buffer_.Clear();
    nested_.Reset(buffer_);
  }
  bool EndNested() {
    return depth_ == 1 ? Put(RawJson{std::string(buffer_.GetString(), buffer_.GetSize())}) : true;
  }
  bool TooDeep() {
    shapeError_ = "Values are nested more than " + std::to_string(kMaxDepth) + " levels deep.";
    return false;
  }
  // RapidJSON passes on bytes that are not UTF-8, which would be written
  // back as text that is not JSON. Repaired as everywhere else (U+FFFD),
  // into `scratch` when it must change.
  static std::string_view WellFormed(const char* text, SizeType length, std::string& scratch) {
    const std::string_view view(text, length);
    if (engine::IsValidUtf8(view)) return view;
    scratch = engine::RepairUtf8(std::string(view));
    return scratch;
  }
  bool WrongShape(const char* found) {
    shapeError_ = std::string("Expected a JSON object but found ") + found + ".";
    return false;
  }

  std::vector<PrefsDictionary::Entry>& out_;
  int depth_ = 0;  // 0 outside the root, 1 among its members, more inside a member value
  bool rootNull_ = false;
  std::string_view key_;
  std::string repairedKey_, repairedValue_;
  std::string shapeError_;
  rapidjson::StringBuffer buffer_;
  rapidjson::Writer<rapidjson::StringBuffer> nested_;
};

// Reads `json` into `out` (left empty unless the text is an object); the
// reason of an invalid text goes to `reason`.
Outcome Read(const std::string& json, PrefsDictionary& out, std::string& reason) {
  // In situ the reader stops at a NUL as at the end, and would take the
  // text before it for the whole.
  if (const std::size_t nul = json.find('\0'); nul != std::string::npos) {
    out.Clear();
    reason = "A NUL byte, which JSON text cannot hold. Offset " + std::to_string(nul) + ".";
    return Outcome::Invalid;
  }
  std::vector<PrefsDictionary::Entry> entries;
  // Every member has a colon: their count bounds the members (nested ones
  // and colons inside texts only make it generous), and a member takes at
  // least five characters, which bounds it again for odd texts.
  entries.reserve(std::min<std::size_t>(CountColons(json), json.size() / 5 + 1));
  DictionaryReader handler(entries);
  rapidjson::Reader reader;
  std::string scratch = json;
  RepairSurrogateEscapes(scratch);
  rapidjson::InsituStringStream stream(scratch.data());
  const rapidjson::ParseResult result = reader.Parse<kReadFlags>(stream, handler);
  if (result) {
    out = PrefsDictionary::FromEntries(std::move(entries));
    return handler.rootNull() ? Outcome::Null : Outcome::Object;
  }
  out.Clear();
  // Only whitespace reads as nothing at all, as JSON null does.
  if (result.Code() == rapidjson::kParseErrorDocumentEmpty) return Outcome::Null;
  if (!handler.shapeError().empty()) {
    reason = handler.shapeError();
  } else {
    reason = std::string(rapidjson::GetParseError_En(result.Code())) + " Offset " +
             std::to_string(result.Offset()) + ".";
  }
  return Outcome::Invalid;
}

}  // namespace

template <>
bool IsValidJSON<PrefsDictionary>(const std::string& json) {
  if (json.empty()) return false;
  PrefsDictionary scratch;
  std::string reason;
  const Outcome outcome = Read(json, scratch, reason);
  if (outcome == Outcome::Invalid) detail::LogInvalidJSON(reason);
  return outcome == Outcome::Object;
}

template <>
PrefsDictionary DecodeJSON<PrefsDictionary>(const std::string& json) {
  PrefsDictionary dictionary;
  if (json.empty()) return dictionary;
  std::string reason;
  if (Read(json, dictionary, reason) == Outcome::Invalid) detail::LogInvalidJSON(reason);
  return dictionary;
}

}  // namespace zorva::SerializationTools
