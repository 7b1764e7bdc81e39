/*
 * Reads typed values out of a preferences dictionary whatever type they were stored as, and writes
 * values while telling whether anything changed. A getter looks the key up, reduces the stored
 * variant to a Scalar and converts that to the requested type; a Failure carries the context for
 * the exception if the conversion is impossible. Raw JSON is parsed on each read, and objects,
 * arrays and unreadable JSON convert to text only. Defaults stand in for absent keys, not for
 * values of the wrong type. Set reuses the float conversion to skip writes that would hardly alter
 * the stored number.
 */
#include "zorva/prefs/DictionaryExtensions.hpp"

#include <rapidjson/document.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "PrefsText.hpp"

namespace zorva::DictionaryExtensions {
namespace {

// A stored value seen as the one scalar it stands for.
struct Scalar {
  enum class Kind { Null, Bool, Int, Uint, Double, Text, Composite } kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  double number = 0.0;
  bool single = false;    // `number` holds a 32-bit float
  // A view into the stored PrefsValue, which must outlive the Scalar.
  std::string_view text;  // Text and Composite
  // Kept apart from `text` because a view into the Scalar's own string could dangle once the
  // Scalar is moved; TextOf picks between the two.
  std::string ownedText;  // text parsed out of raw JSON
};

// The order of the number tests matters, because RapidJSON answers yes to several of them for one
// number: 5 passes as Int64, Uint64 and Number. Testing Int64 first leaves Uint for values from
// 9223372036854775808 up, and Double for fractions, exponents and anything larger. A JSON null
// matches no branch and keeps the default Kind::Null.
Scalar FromRawJson(const std::string& json) {
  Scalar s;
  rapidjson::Document document;
  document.Parse<rapidjson::kParseFullPrecisionFlag>(json.c_str(), json.size());
  // RapidJSON stops at a NUL as at the end: "1\0x" is no number.
  const bool whole = json.find('\0') == std::string::npos;
  if (!whole || document.HasParseError() || document.IsObject() || document.IsArray()) {
    s.kind = Scalar::Kind::Composite;
    s.text = json;
  } else if (document.IsBool()) {
    s.kind = Scalar::Kind::Bool;
    s.boolean = document.GetBool();
  } else if (document.IsInt64()) {
    s.kind = Scalar::Kind::Int;
    s.integer = document.GetInt64();
  } else if (document.IsUint64()) {
    s.kind = Scalar::Kind::Uint;
    s.unsignedInteger = document.GetUint64();
  } else if (document.IsNumber()) {
    s.kind = Scalar::Kind::Double;
    s.number = document.GetDouble();
  } else if (document.IsString()) {
    s.kind = Scalar::Kind::Text;
    // Copied, because the document that owns the characters is destroyed on return.
    s.ownedText.assign(document.GetString(), document.GetStringLength());
  }
  return s;
}

Scalar ScalarOf(const PrefsValue& value) {
  Scalar s;
  // The case numbers are positions in the PrefsValue variant, so reordering its alternatives
  // breaks this switch, the one in Describe and the one in GetObjectJson. An index not listed
  // stays Null.
  switch (value.index()) {
    case 0:
      s.kind = Scalar::Kind::Bool;
      s.boolean = std::get<bool>(value);
      break;
    case 1:
      s.kind = Scalar::Kind::Int;
      s.integer = std::get<std::int32_t>(value);
      break;
    case 2:
      s.kind = Scalar::Kind::Int;
      s.integer = std::get<std::int64_t>(value);
      break;
    case 3:
      s.kind = Scalar::Kind::Double;
      s.number = std::get<float>(value);
      // Lets ToText print the value as a float: 0.1f widened to double is 0.10000000149011612.
      s.single = true;
      break;
    case 4:
      s.kind = Scalar::Kind::Double;
      s.number = std::get<double>(value);
      break;
    case 5:
      s.kind = Scalar::Kind::Text;
      s.text = std::get<std::string>(value);
      break;
    case 6: return FromRawJson(std::get<RawJson>(value).json);
    default: break;
  }
  return s;
}

std::string_view TextOf(const Scalar& s) {
  // An empty JSON string leaves both members empty, so falling back to `text` still gives the
  // empty text.
  return s.ownedText.empty() ? s.text : std::string_view(s.ownedText);
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // For " 12 " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// How an error message shows the stored value.
std::string Describe(const PrefsValue& value) {
  std::string out;
  switch (value.index()) {
    case 0: return std::get<bool>(value) ? "true" : "false";
    case 1: prefs_text::AppendInteger(out, std::get<std::int32_t>(value)); return out;
    case 2: prefs_text::AppendInteger(out, std::get<std::int64_t>(value)); return out;
    case 3: prefs_text::AppendShortest(out, std::get<float>(value)); return out;
    case 4: prefs_text::AppendShortest(out, std::get<double>(value)); return out;
    case 5: return prefs_text::Quote(std::get<std::string>(value));
    case 6: return std::get<RawJson>(value).json;
    default: return "(no value)";
  }
}

// Builds the getters' exceptions: "GetInt("coins"): the stored value "abc" is not a 32-bit integer."
struct Failure {
  const char* getter;
  const std::string& key;
  const PrefsValue& value;
  const char* typeName;

  [[noreturn]] void BadFormat() const { throw std::invalid_argument(Prefix() + " is not " + typeName + "."); }
  [[noreturn]] void Overflow() const {
    throw std::out_of_range(Prefix() + " does not fit " + typeName + ".");
  }
  std::string Prefix() const {
    return std::string(getter) + "(" + prefs_text::Quote(key) + "): the stored value " + Describe(value);
  }
};

bool ToBool(const Scalar& s, const Failure& failure) {
  switch (s.kind) {
    case Scalar::Kind::Null: return false;
    case Scalar::Kind::Bool: return s.boolean;
    case Scalar::Kind::Int: return s.integer != 0;
    case Scalar::Kind::Uint: return s.unsignedInteger != 0;
    case Scalar::Kind::Double: return s.number != 0.0;  // NaN too: it is not zero
    case Scalar::Kind::Text: {
      const std::string_view text = Trimmed(TextOf(s));
      // `word` must be lower-case letters. Setting bit 0x20 lowers an ASCII capital, 'T' 0x54
      // becoming 't' 0x74, so "TRUE" and "True" match as well.
      auto is = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
          if ((text[i] | 0x20) != word[i]) return false;
        return true;
      };
      if (is("true")) return true;
      if (is("false")) return false;
      // Number words are not accepted here: the text "1" fails although the stored integer 1 reads
      // as true.
      failure.BadFormat();
    }
    case Scalar::Kind::Composite: break;
  }
  failure.BadFormat();
}

// Ties to even, as the standard conversions round.
double RoundHalfEven(double value) {
  const double rounded = std::round(value);
  // Halving an exact half gives a quarter, which std::round cannot tie on: 2.5 becomes 2 *
  // round(1.25) = 2 and 3.5 becomes 2 * round(1.75) = 4.
  if (std::abs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return rounded;
}

// Converts without wrapping or clamping: a number outside TInteger's range throws out_of_range,
// and text that is no whole number throws invalid_argument.
template <class TInteger>
TInteger ToInteger(const Scalar& s, const Failure& failure) {
  using Limits = std::numeric_limits<TInteger>;
  auto fromSigned = [&](std::int64_t value) -> TInteger {
    if constexpr (std::is_signed_v<TInteger>) {
      if (value < Limits::min() || value > Limits::max()) failure.Overflow();
    } else {
      // Checking the sign is enough for uint64_t, which holds every non-negative int64_t; a
      // narrower unsigned type would need an upper bound too.
      if (value < 0) failure.Overflow();
    }
    return static_cast<TInteger>(value);
  };
  auto fromUnsigned = [&](std::uint64_t value) -> TInteger {
    if (value > static_cast<std::uint64_t>(Limits::max())) failure.Overflow();
    return static_cast<TInteger>(value);
  };
  switch (s.kind) {
    case Scalar::Kind::Null: return 0;
    case Scalar::Kind::Bool: return s.boolean ? 1 : 0;
    case Scalar::Kind::Int: return fromSigned(s.integer);
    case Scalar::Kind::Uint: return fromUnsigned(s.unsignedInteger);
    case Scalar::Kind::Double: {
      if (std::isnan(s.number)) failure.Overflow();
      // Rounding comes before the range check, since it can cross the limit: for int32,
      // 2147483647.4 fits, but 2147483647.5 rounds to 2147483648 and overflows. Infinities fail
      // the check as well.
      const double rounded = RoundHalfEven(s.number);
      // max + 1 is a power of two, exact as a double even where max is not.
      if (!(rounded >= static_cast<double>(Limits::min()) &&
            rounded < static_cast<double>(Limits::max()) + 1.0))
        failure.Overflow();
      return static_cast<TInteger>(rounded);
    }
    case Scalar::Kind::Text: {
      std::string_view text = Trimmed(TextOf(s));
      bool negative = false;
      // The sign is taken off by hand because from_chars accepts no plus sign, nor a minus for an
      // unsigned result.
      if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
      }
      // Only digits may remain, so the text "1.5" is refused although a stored double 1.5 rounds
      // to 2.
      if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) failure.BadFormat();
      std::uint64_t magnitude = 0;
      // With digits guaranteed, the one error left is a number beyond 64 bits.
      if (std::from_chars(text.data(), text.data() + text.size(), magnitude).ec != std::errc{})
        failure.Overflow();
      if (!negative) return fromUnsigned(magnitude);
      // Lets "-0" read as 0.
      if (magnitude == 0) return 0;
      if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1)
        failure.Overflow();
      // The unsigned subtraction wraps to the two's complement pattern: 5 becomes 2^64 - 5, which
      // casts to -5, and 2^63 becomes the int64 minimum. fromSigned then applies TInteger's own
      // range, so "-1" overflows for an unsigned type.
      return fromSigned(static_cast<std::int64_t>(0 - magnitude));
    }
    case Scalar::Kind::Composite: break;
  }
  failure.BadFormat();
}

float ToFloat(const Scalar& s, const Failure& failure) {
  auto narrow = [&](double value) {
    const auto single = static_cast<float>(value);
    // A finite 1e39 that turns infinite is an overflow, while a stored infinity passes through.
    if (std::isfinite(value) && std::isinf(single)) failure.Overflow();
    return single;
  };
  switch (s.kind) {
    case Scalar::Kind::Null: return 0.0f;
    case Scalar::Kind::Bool: return s.boolean ? 1.0f : 0.0f;
    // Large integers lose precision silently: 16777217 becomes 16777216.
    case Scalar::Kind::Int: return static_cast<float>(s.integer);
    case Scalar::Kind::Uint: return static_cast<float>(s.unsignedInteger);
    case Scalar::Kind::Double: return narrow(s.number);
    case Scalar::Kind::Text: {
      std::string_view text = Trimmed(TextOf(s));
      if (!text.empty() && text[0] == '+') text.remove_prefix(1);  // from_chars takes no plus sign
      double value = 0.0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error == std::errc::result_out_of_range) failure.Overflow();
      // Requiring the parse to reach the end rejects trailing characters, as in "1.5x".
      if (error != std::errc{} || end != text.data() + text.size() || text.empty()) failure.BadFormat();
      return narrow(value);
    }
    case Scalar::Kind::Composite: break;
  }
  failure.BadFormat();
}

// Cannot fail on any kind, so it takes no Failure: null gives an empty text, and objects, arrays
// or unreadable JSON come back as their raw text.
std::string ToText(const Scalar& s) {
  std::string out;
  switch (s.kind) {
    case Scalar::Kind::Null: break;
    case Scalar::Kind::Bool: out = s.boolean ? "True" : "False"; break;
    case Scalar::Kind::Int: prefs_text::AppendInteger(out, s.integer); break;
    case Scalar::Kind::Uint: out = std::to_string(s.unsignedInteger); break;
    case Scalar::Kind::Double:
      if (std::isnan(s.number)) {
        out = "NaN";
      } else if (std::isinf(s.number)) {
        out = s.number > 0 ? "Infinity" : "-Infinity";
      } else if (s.single) {
        prefs_text::AppendShortest(out, static_cast<float>(s.number));
      } else {
        prefs_text::AppendShortest(out, s.number);
      }
      break;
    case Scalar::Kind::Text:
    case Scalar::Kind::Composite: out = TextOf(s); break;
  }
  return out;
}

// The stored value as a float, or none when it is not one.
std::optional<float> TryToFloat(const PrefsValue& value) {
  static const std::string kNoKey;
  try {
    // Failure keeps a reference to the key, hence the static empty string. logic_error is the base
    // of both exceptions it throws.
    return ToFloat(ScalarOf(value), Failure{"Set", kNoKey, value, "a 32-bit float"});
  } catch (const std::logic_error&) {
    return std::nullopt;
  }
}

}  // namespace

// The bound is inclusive. NaN is never approximate to anything, and neither are two equal
// infinities, whose difference is NaN; Set has further checks for both.
bool IsApproximateTo(float valueA, float valueB) { return std::abs(valueA - valueB) <= proximityTolerance; }

// A stored null reads as false, not as the default.
bool GetBool(const PrefsDictionary& dictionary, const std::string& key, bool defaultValue) {
  const PrefsValue* value = dictionary.Find(key);
  if (value == nullptr) return defaultValue;
  return ToBool(ScalarOf(*value), Failure{"GetBool", key, *value, "a boolean"});
}

std::int32_t GetInt(const PrefsDictionary& dictionary, const std::string& key, std::int32_t defaultValue) {
  const PrefsValue* value = dictionary.Find(key);
  if (value == nullptr) return defaultValue;
  return ToInteger<std::int32_t>(ScalarOf(*value), Failure{"GetInt", key, *value, "a 32-bit integer"});
}

float GetFloat(const PrefsDictionary& dictionary, const std::string& key, float defaultValue) {
  const PrefsValue* value = dictionary.Find(key);
  if (value == nullptr) return defaultValue;
  return ToFloat(ScalarOf(*value), Failure{"GetFloat", key, *value, "a 32-bit float"});
}

std::uint64_t GetUlong(const PrefsDictionary& dictionary, const std::string& key,
                       std::uint64_t defaultValue) {
  const PrefsValue* value = dictionary.Find(key);
  if (value == nullptr) return defaultValue;
  return ToInteger<std::uint64_t>(ScalarOf(*value),
                                  Failure{"GetUlong", key, *value, "an unsigned 64-bit integer"});
}

std::string GetString(const PrefsDictionary& dictionary, const std::string& key,
                      const std::string& defaultValue) {
  const PrefsValue* value = dictionary.Find(key);
  if (value == nullptr) return defaultValue;
  return ToText(ScalarOf(*value));
}

// Returns whether the dictionary changed; a new key counts as a change whatever its value.
bool Set(PrefsDictionary& dictionary, const std::string& key, PrefsValue value) {
  PrefsValue* stored = dictionary.Find(key);
  if (stored == nullptr) {
    dictionary.InsertOrAssign(key, std::move(value));
    return true;
  }
  if (const float* single = std::get_if<float>(&value)) {
    // Compares with the value still stored, so small steps add up: with steps of 0.6 tolerances
    // the first is skipped, and the second, 1.2 away, is written. The stored type does not matter,
    // so 1.0f over a stored true is no change. NaN needs its own test because it never equals
    // itself.
    const std::optional<float> old = TryToFloat(*stored);
    if (old && (IsApproximateTo(*single, *old) || (std::isnan(*single) && std::isnan(*old)))) return false;
  }
  // Variants of different alternatives are unequal, so an int32 1 over an int64 1 is a change.
  if (*stored == value) return false;
  *stored = std::move(value);
  return true;
}

}  // namespace zorva::DictionaryExtensions
