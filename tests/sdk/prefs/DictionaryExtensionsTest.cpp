/*
 * Checks how values held in a PrefsDictionary convert to bool, int, float, unsigned 64-bit and
 * text, and when Set counts a write as a change. Each row of the conversion table goes through
 * Read, which turns the two expected exception types into Outcome alternatives, so a failure is
 * compared like a value. Same does the comparing and Show prints both sides when they differ.
 * Further tests cover defaults for absent keys, the text of the exceptions and the float
 * tolerance.
 */
#include "zorva/prefs/DictionaryExtensions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "zorva/prefs/SerializationTools.hpp"

namespace {

using zorva::PrefsDictionary;
using zorva::PrefsValue;
using zorva::RawJson;
namespace ext = zorva::DictionaryExtensions;

// Both are floats; rows that must store a double cast them, because the stored kind is part of
// what is tested.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

enum class Getter { Bool, Int, Float, Ulong, String };
// An empty marker for a failed read. The defaulted comparison is needed because == on Outcome
// compiles only if every alternative can be compared.
struct BadFormat {
  friend bool operator==(BadFormat, BadFormat) = default;
};
struct Overflow {
  friend bool operator==(Overflow, Overflow) = default;
};
using Outcome = std::variant<bool, std::int32_t, float, std::uint64_t, std::string, BadFormat, Overflow>;

// The type of `expected` matters as much as its value: Same compares the alternatives first, so an
// unsigned 64-bit result has to be written as std::uint64_t{7}, not as 7.
struct ConversionCase {
  PrefsValue stored;
  Getter getter;
  Outcome expected;
};

std::string Show(const Outcome& outcome) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, BadFormat>) {
          return "invalid_argument";
        } else if constexpr (std::is_same_v<V, Overflow>) {
          return "out_of_range";
        } else if constexpr (std::is_same_v<V, std::string>) {
          return "\"" + v + "\"";
        } else {
          // A bool lands here too and prints as 1 or 0.
          return std::to_string(v);
        }
      },
      outcome);
}

// The getter's return type selects the Outcome alternative. An exception of another type is not
// caught here and fails the test instead of passing for one of the two markers.
Outcome Read(const PrefsDictionary& d, Getter getter) {
  try {
    switch (getter) {
      case Getter::Bool: return ext::GetBool(d, "k", false);
      case Getter::Int: return ext::GetInt(d, "k", 0);
      case Getter::Float: return ext::GetFloat(d, "k", 0.0f);
      case Getter::Ulong: return ext::GetUlong(d, "k", 0);
      case Getter::String: return ext::GetString(d, "k", "");
    }
  } catch (const std::out_of_range&) {
    return Overflow{};
  } catch (const std::invalid_argument&) {
    return BadFormat{};
  }
  // Reached only for a Getter value outside the enumerators; without it that path would end
  // without a return value.
  return BadFormat{};
}

// Equality for test results: unlike plain ==, it lets an expected NaN match an actual NaN. Two
// different alternatives never match, so int 1 is not the same as true.
bool Same(const Outcome& a, const Outcome& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    return (std::isnan(*x) && std::isnan(y)) || *x == y;
  }
  // The markers carry no data, so the equal index checked above already settles it.
  if (std::holds_alternative<BadFormat>(a) || std::holds_alternative<Overflow>(a)) return true;
  return a == b;
}

TEST(DictionaryExtensionsGet, StandardConversions) {
  using I64 = std::int64_t;
  using S = std::string;
  // The int limits show that rounding comes before the range check: 2147483647.5 goes to the even
  // 2147483648 and overflows, while -2147483648.5 goes to -2147483648 and still fits. In the same
  // way -0.4 rounds to 0 and is a valid unsigned value, but -1 is not. Text may have blanks around
  // it and a sign, so " +42 " gives 42. Text with the wrong form is BadFormat, whereas well-formed
  // digits beyond the range, such as "99999999999", are Overflow.
  const std::vector<ConversionCase> cases = {
      // to bool
      {true, Getter::Bool, true},
      {std::int32_t{0}, Getter::Bool, false},
      {I64{-3}, Getter::Bool, true},
      {0.0, Getter::Bool, false},
      {static_cast<double>(kNaN), Getter::Bool, true},
      {S("TRUE"), Getter::Bool, true},
      {S(" false\n"), Getter::Bool, false},
      {S("yes"), Getter::Bool, BadFormat{}},
      {S("1"), Getter::Bool, BadFormat{}},
      {S(""), Getter::Bool, BadFormat{}},
      {RawJson{"true"}, Getter::Bool, true},
      {RawJson{"null"}, Getter::Bool, false},
      {RawJson{"[true]"}, Getter::Bool, BadFormat{}},
      // to a 32-bit integer
      {true, Getter::Int, 1},
      {I64{2147483647}, Getter::Int, 2147483647},
      {I64{2147483648}, Getter::Int, Overflow{}},
      {I64{-2147483649}, Getter::Int, Overflow{}},
      {2.5, Getter::Int, 2},  // ties go to even
      {3.5, Getter::Int, 4},
      {-2.5, Getter::Int, -2},
      {2.6f, Getter::Int, 3},
      {2147483647.4, Getter::Int, 2147483647},
      {2147483647.5, Getter::Int, Overflow{}},
      {-2147483648.5, Getter::Int, std::int32_t{-2147483647 - 1}},
      {1e10f, Getter::Int, Overflow{}},
      {static_cast<double>(kNaN), Getter::Int, Overflow{}},
      {S(" +42 "), Getter::Int, 42},
      {S("-2147483648"), Getter::Int, std::int32_t{-2147483647 - 1}},
      {S("-0"), Getter::Int, 0},
      {S("4.0"), Getter::Int, BadFormat{}},
      {S("0x10"), Getter::Int, BadFormat{}},
      {S("-"), Getter::Int, BadFormat{}},
      {S("99999999999"), Getter::Int, Overflow{}},
      {S("99999999999999999999999"), Getter::Int, Overflow{}},
      {RawJson{"{}"}, Getter::Int, BadFormat{}},
      {RawJson{"7"}, Getter::Int, 7},
      {RawJson{"9223372036854775808"}, Getter::Int, Overflow{}},
      // to a 32-bit float
      {false, Getter::Float, 0.0f},
      {I64{3}, Getter::Float, 3.0f},
      {0.1, Getter::Float, 0.1f},
      {1e300, Getter::Float, Overflow{}},
      {static_cast<double>(kInf), Getter::Float, kInf},
      {S("NaN"), Getter::Float, kNaN},
      {S("-Infinity"), Getter::Float, -kInf},
      {S(" 1e5"), Getter::Float, 1e5f},
      {S("+.5"), Getter::Float, 0.5f},
      {S("1e400"), Getter::Float, Overflow{}},
      {S("1.5x"), Getter::Float, BadFormat{}},
      {S(""), Getter::Float, BadFormat{}},
      {RawJson{"\"2.25\""}, Getter::Float, 2.25f},
      // to an unsigned 64-bit integer
      {std::int32_t{7}, Getter::Ulong, std::uint64_t{7}},
      {I64{-1}, Getter::Ulong, Overflow{}},
      {RawJson{"18446744073709551615"}, Getter::Ulong, std::numeric_limits<std::uint64_t>::max()},
      {S("18446744073709551616"), Getter::Ulong, Overflow{}},
      {S("-0"), Getter::Ulong, std::uint64_t{0}},
      {S("-1"), Getter::Ulong, Overflow{}},
      {1.8446744073709552e19, Getter::Ulong, Overflow{}},
      {-0.4, Getter::Ulong, std::uint64_t{0}},
      // to text
      {true, Getter::String, S("True")},
      {I64{-7}, Getter::String, S("-7")},
      {0.1f, Getter::String, S("0.1")},
      {0.1, Getter::String, S("0.1")},
      {static_cast<double>(-kInf), Getter::String, S("-Infinity")},
      {S("as is"), Getter::String, S("as is")},
      {RawJson{"[1,2]"}, Getter::String, S("[1,2]")},
      {RawJson{"null"}, Getter::String, S("")},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ConversionCase& c = cases[i];
    PrefsDictionary d;
    d.InsertOrAssign("k", c.stored);
    const Outcome actual = Read(d, c.getter);
    // A non-fatal check, so that one bad row does not hide the rows after it; the index counts
    // from 0 in table order.
    EXPECT_TRUE(Same(actual, c.expected))
        << "case " << i << ": expected " << Show(c.expected) << ", got " << Show(actual);
  }
}

TEST(DictionaryExtensionsGet, AbsentKeyGivesTheDefaultAndErrorsNameKeyAndValue) {
  PrefsDictionary d;
  EXPECT_EQ(ext::GetInt(d, "none", -9), -9);
  EXPECT_EQ(ext::GetString(d, "none", "dflt"), "dflt");
  EXPECT_EQ(ext::GetUlong(d, "none", 5), 5u);

  d.InsertOrAssign("coins", std::string("lots"));
  try {
    ext::GetInt(d, "coins", 0);
    // Reached only if nothing was thrown; an exception of another type passes the catch below and
    // fails the test as well.
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("\"coins\""), std::string::npos) << message;
    EXPECT_NE(message.find("\"lots\""), std::string::npos) << message;
  }
  // 1 << 40 is 1099511627776, far above the int limit of 2147483647. The number replaces the text
  // stored under the same key, so this time the range fails and not the format.
  d.InsertOrAssign("coins", std::int64_t{1} << 40);
  try {
    ext::GetInt(d, "coins", 0);
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("1099511627776"), std::string::npos) << e.what();
  }
}

// `changed` is the expected result of Set and also selects the check that follows it: the new
// value is in place, or the old one is untouched.
struct SetCase {
  const char* what;
  std::optional<PrefsValue> stored;  // none: the key is absent
  PrefsValue written;
  bool changed;
};

TEST(DictionaryExtensionsSet, ChangeRules) {
  // Floats just above 1 lie about 0.00000012 apart, so 1.0f + 0.000001f lands near 1.00000095,
  // inside the tolerance, and 1.000002f lies outside. A float is compared by value with other
  // kinds of number, so 2.0f over an int64 2 is no change. An int32 is compared by kind as well,
  // so 5 over an int64 5 is a change.
  const std::vector<SetCase> cases = {
      {"absent key", std::nullopt, std::int32_t{0}, true},
      {"float within the tolerance", 1.0000005f, 1.0f, false},
      {"float at the tolerance", 1.0f, 1.0f + 0.000001f, false},
      {"float beyond the tolerance", 1.0f, 1.000002f, true},
      {"float over a close double", 0.5000001, 0.5f, false},
      {"float over a whole number read back", std::int64_t{2}, 2.0f, false},
      {"float over a text that is no number", std::string("abc"), 1.0f, true},
      {"NaN over NaN", kNaN, kNaN, false},
      {"NaN over a NaN read back as text", std::string("NaN"), kNaN, false},
      {"same int32", std::int32_t{5}, std::int32_t{5}, false},
      {"int32 over the int64 read back", std::int64_t{5}, std::int32_t{5}, true},
      {"int32 over bool", true, std::int32_t{1}, true},
      {"same text", std::string("aGk="), std::string("aGk="), false},
      {"other text", std::string("aGk="), std::string("aGo="), true},
      {"same raw JSON", RawJson{"[1]"}, RawJson{"[1]"}, false},
  };
  for (const SetCase& c : cases) {
    PrefsDictionary d;
    // The neighbours put "k" in the middle, so the text comparison below would also show an entry
    // that had moved.
    d.InsertOrAssign("first", 1);
    if (c.stored) d.InsertOrAssign("k", *c.stored);
    d.InsertOrAssign("last", 2);
    const std::string before = zorva::SerializationTools::EncodeJSON(d);
    // The 0 for an absent key is only a filler: the one row without a stored value expects a
    // change, and that branch does not read it.
    const std::size_t kindBefore = c.stored ? c.stored->index() : 0;
    EXPECT_EQ(ext::Set(d, "k", c.written), c.changed) << c.what;
    if (c.changed) {
      EXPECT_EQ(*d.Find("k"), c.written) << c.what;
    } else {
      // Compared as stored text and kind: NaN is never == itself.
      EXPECT_EQ(zorva::SerializationTools::EncodeJSON(d), before)
          << c.what << ": an unchanged value was replaced";
      // The text alone is not enough: an int32 5 and an int64 5 both print as 5.
      EXPECT_EQ(d.Find("k")->index(), kindBefore) << c.what;
    }
  }
}

TEST(DictionaryExtensionsSet, IsApproximateTo) {
  EXPECT_TRUE(ext::IsApproximateTo(1.0f, 1.0000005f));
  EXPECT_TRUE(ext::IsApproximateTo(-3.0f, -3.0f));
  EXPECT_FALSE(ext::IsApproximateTo(0.0f, 0.000002f));
  // Two NaNs are not approximately equal here, yet Set must report NaN over NaN as no change, so
  // Set needs a rule for NaN beyond this comparison.
  EXPECT_FALSE(ext::IsApproximateTo(kNaN, kNaN));
}

}  // namespace
