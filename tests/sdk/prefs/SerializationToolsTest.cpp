/*
 * Pins down the text forms that preference values take: Base64 text, the JSON of a dictionary, and
 * the repair of bytes that are not UTF-8. Many of the JSON tests send values out through
 * EncodeJSON and back through DecodeJSON, then compare the text as well as the type held by each
 * PrefsValue. Malformed JSON is expected to give a default value and an Info log line, while
 * malformed Base64 throws std::invalid_argument. A LogCapture has to exist before the call whose
 * logging is checked.
 */
#include "zorva/prefs/SerializationTools.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Component.hpp"
#include "zorva/prefs/DictionaryExtensions.hpp"

namespace zorva {
// Raw JSON shown as its text in failure messages.
inline std::ostream& operator<<(std::ostream& out, const RawJson& raw) {
  // The operator must stay in the namespace of RawJson: GoogleTest finds it by argument-dependent
  // lookup, and would not find it in the unnamed namespace below.
  return out << "RawJson " << raw.json;
}
}  // namespace zorva

namespace {

using engine::LogLevel;
using testing_support::LogCapture;
using zorva::PrefsDictionary;
using zorva::PrefsValue;
using zorva::RawJson;
namespace tools = zorva::SerializationTools;

// Compared as a whole line, so a change of wording in the encoder has to be made here too.
constexpr const char* kEmptyInputError = "EncodeBase64: Input string is null or empty.";

// ---- Base64 ----

TEST(SerializationToolsBase64, StandardVectorsRoundTrip) {
  // RFC 4648, section 10, plus bytes that use '+' and '/'.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {"???", "Pz8/"},      {"~~~", "fn5+"},       {"\xC3\xBF\xC3\xBE", "w7/Dvg=="},
  };
  // "foob" shows the grouping: its first three bytes give "Zm9v", and the one left over gives two
  // characters and "==". "~~~" is three times 0x7E, whose six-bit pieces 31, 39, 57 and 62 spell
  // "fn5+".
  for (const auto& [text, base64] : cases) {
    EXPECT_EQ(tools::EncodeBase64(text), base64) << text;
    EXPECT_EQ(tools::DecodeBase64(base64), text) << base64;
  }
}

TEST(SerializationToolsBase64, EmptyInputLogsAndGivesEmptyText) {
  LogCapture log;
  EXPECT_EQ(tools::EncodeBase64(""), "");
  // The log is compared before the decode below, so this test fixes the logging of the encoder
  // alone.
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{kEmptyInputError});
  EXPECT_EQ(tools::DecodeBase64(""), "");
}

TEST(SerializationToolsBase64, DecodingRejectsWhatIsNotBase64) {
  // The cases cover lengths that are not a multiple of four, a foreign character, data after
  // padding, misplaced or excess padding, the URL-safe characters '-' and '_', and a NUL byte. The
  // last one needs its explicit length of 4, since a plain literal would end at the NUL.
  const std::vector<std::string> cases = {"Zg=",   "Zg",       "Z",    "Zm9vY",
                                          "Zm9v!", "Zg==Zg==", "=Zg=", "Zm9vY===",
                                          "====",  "Zm-v",     "Zm_v", std::string("Zm\0v", 4)};
  for (const std::string& bad : cases) {
    EXPECT_THROW(tools::DecodeBase64(bad), std::invalid_argument) << bad;
  }
  EXPECT_EQ(tools::DecodeBase64(" Zm9v\r\nYmFy\t"), "foobar");  // whitespace between groups is skipped
}

TEST(SerializationToolsBase64, DecodedBytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  // The number of replacements depends on how far a sequence could still have been valid. E2 82 is
  // a proper start of a three-byte character, so it gives one. In ED A0 80 the A0 may not follow
  // ED, so each of the three bytes is replaced on its own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain ASCII", "plain ASCII"},
      {"h\xC3\xA9llo \xE2\x82\xAC \xF0\x9D\x84\x9E", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9D\x84\x9E"},  // é € 𝄞
      {"\xFF", r},
      {"a\xC3", "a" + r},                   // cut short at the end
      {"\xE2\x82x", r + "x"},               // cut short inside: one replacement for the prefix
      {"\xC0\xAF", r + r},                  // overlong
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
      {"\x80\x80ok", r + r + "ok"},         // stray continuation bytes
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(tools::RepairUtf8(bytes), expected) << bytes;
  // '/' is 63 and 'w' is 48, so the first eight bits are all ones. Decoding passes its result
  // through the same repair, so it returns text and cannot carry arbitrary binary data.
  EXPECT_EQ(tools::DecodeBase64("/w=="), r);  // the byte 0xFF
}

// ---- Container text ----

TEST(SerializationToolsJson, EncodesEveryKindCompactlyInInsertionOrder) {
  // The keys are not in alphabetical order, so a writer that sorted them would fail the
  // comparison.
  PrefsDictionary d;
  d.InsertOrAssign("z", true);
  d.InsertOrAssign("int", -5);
  // This is 2^53 + 1, which a double cannot hold; a writer going through double would print a
  // number ending in 992.
  d.InsertOrAssign("long", std::int64_t{9007199254740993});
  // Has to be written as 2.0, because a bare 2 would read back as a whole number.
  d.InsertOrAssign("whole float", 2.0f);
  // Expected as 0.1, the shortest digits that identify the float. Widened to double first, it
  // would print as 0.10000000149011612.
  d.InsertOrAssign("float", 0.1f);
  d.InsertOrAssign("big float", 1e20f);
  d.InsertOrAssign("double", 0.1);
  d.InsertOrAssign("text", tools::EncodeBase64("hi"));
  // Raw JSON goes into the output as it is, without quotes or escapes, unlike the string entries.
  d.InsertOrAssign("raw", RawJson{R"({"x":[1,2]})"});
  d.InsertOrAssign("q\"\\\n\x01", std::string("tab\there"));
  EXPECT_EQ(tools::EncodeJSON(d),
            R"({"z":true,"int":-5,"long":9007199254740993,"whole float":2.0,"float":0.1,"big float":1e+20,)"
            R"("double":0.1,"text":"aGk=","raw":{"x":[1,2]},"q\"\\\n\u0001":"tab\there"})");
  EXPECT_EQ(tools::EncodeJSON(PrefsDictionary{}), "{}");
}

TEST(SerializationToolsJson, NonFiniteNumbersAreWrittenAsStringsAndReadBack) {
  PrefsDictionary d;
  // JSON has no literal for these three values, so a bare NaN or Infinity would make the whole
  // text unreadable for a strict parser.
  d.InsertOrAssign("nan", std::numeric_limits<float>::quiet_NaN());
  d.InsertOrAssign("inf", std::numeric_limits<float>::infinity());
  d.InsertOrAssign("-inf", -std::numeric_limits<double>::infinity());
  const std::string text = tools::EncodeJSON(d);
  EXPECT_EQ(text, R"({"nan":"NaN","inf":"Infinity","-inf":"-Infinity"})");
  ASSERT_TRUE(nlohmann::json::accept(text));
  const PrefsDictionary back = tools::DecodeJSON<PrefsDictionary>(text);
  // The fallback 0 differs from each expected result, so a string that failed to convert cannot
  // pass unnoticed.
  EXPECT_TRUE(std::isnan(zorva::DictionaryExtensions::GetFloat(back, "nan", 0)));
  EXPECT_EQ(zorva::DictionaryExtensions::GetFloat(back, "inf", 0), std::numeric_limits<float>::infinity());
  EXPECT_EQ(zorva::DictionaryExtensions::GetFloat(back, "-inf", 0), -std::numeric_limits<float>::infinity());
}

TEST(SerializationToolsJson, FloatsReadBackAsTheSameFloatAndStillLookLikeFloats) {
  // The list mixes values with no exact decimal form, whole values such as 2^24 that tempt a
  // writer to drop the fraction, negative zero, and both ends of the float range.
  const float values[] = {0.1f,
                          1.0f / 3.0f,
                          -0.0f,
                          100.0f,
                          16777216.0f,
                          123456.789f,
                          1e-45f,  // the smallest subnormal
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          3.4e-38f};
  for (const float value : values) {
    PrefsDictionary d;
    d.InsertOrAssign("f", value);
    const std::string text = tools::EncodeJSON(d);
    const PrefsDictionary back = tools::DecodeJSON<PrefsDictionary>(text);
    ASSERT_NE(back.Find("f"), nullptr) << text;
    // The reader picks the type from the spelling: 100 would come back as int64, 100.0 comes back
    // as double.
    EXPECT_TRUE(std::holds_alternative<double>(*back.Find("f"))) << text << " read back as a whole number";
    const float read = zorva::DictionaryExtensions::GetFloat(back, "f", 0);
    // Compares bits because == treats -0.0 and 0.0 as equal and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value)) << text;
  }
}

TEST(SerializationToolsJson, ReadsBackWithTheReadersTypes) {
  LogCapture log;
  const PrefsDictionary d = tools::DecodeJSON<PrefsDictionary>(
      R"( { "int" : 5 , "min":-9223372036854775808, "huge":18446744073709551615, "huger":18446744073709551616, "double":1.5, "exp":1e3,)"
      R"( "text":"a\"\u00e9", "no":false, "nested": { "a" : [ 1 , 2.50 , "q\"" ], "b" : {} }, "nothing":null } )");
  // Whole numbers that fit become int64, while 1e3 becomes a double because of its exponent,
  // although its value is whole. Nested values are parsed and written again, not copied: the
  // spaces disappear and 2.50 turns into 2.5.
  const std::vector<std::pair<std::string, PrefsValue>> expected = {
      {"int", std::int64_t{5}},
      {"min", std::numeric_limits<std::int64_t>::min()},
      {"huge", RawJson{"18446744073709551615"}},  // beyond int64: every digit kept
      {"huger", 18446744073709551616.0},          // beyond uint64 too: a double
      {"double", 1.5},
      {"exp", 1000.0},
      {"text", std::string("a\"\xC3\xA9")},
      {"no", false},
      {"nested", RawJson{R"({"a":[1,2.5,"q\""],"b":{}})"}},
      {"nothing", RawJson{"null"}},
  };
  // Must stop the test on a mismatch, since the loop indexes expected once per entry and would run
  // past its end if the dictionary were larger.
  ASSERT_EQ(d.size(), expected.size());
  std::size_t i = 0;
  // Walking both in step checks the order of the keys along with their values.
  for (const auto& [key, value] : d) {
    EXPECT_EQ(key, expected[i].first);
    EXPECT_EQ(value, expected[i].second) << key;
    ++i;
  }
  EXPECT_TRUE(log.lines.empty());
  // What was read writes out as compact text that reads back the same.
  EXPECT_EQ(tools::DecodeJSON<PrefsDictionary>(tools::EncodeJSON(d)), d);
}

// Long digit strings near 2^64 once read back as huge negative numbers; every
// number must read as the correctly rounded double (the C++ literal here).
TEST(SerializationToolsJson, LongNumbersReadAsTheCorrectlyRoundedDouble) {
  struct Case {
    std::string text;
    double expected;
  };
  const std::vector<Case> cases = {
      {"1844674407370955161550", 1844674407370955161550.0},
      {"18446744073709551615.5", 18446744073709551615.5},
      {"-18446744073709551615999", -18446744073709551615999.0},
      {"0.1844674407370955161550e3", 0.1844674407370955161550e3},
      {"123456789012345678901234567890e-10", 123456789012345678901234567890e-10},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
  };
  for (const auto& c : cases) {
    const PrefsDictionary d = tools::DecodeJSON<PrefsDictionary>(R"({"n":)" + c.text + "}");
    const PrefsValue* value = d.Find("n");
    ASSERT_NE(value, nullptr) << c.text;
    ASSERT_TRUE(std::holds_alternative<double>(*value)) << c.text;
    EXPECT_EQ(std::get<double>(*value), c.expected) << c.text;
    // The case "-1e-400" underflows to -0.0, which compares equal to 0.0, so the sign needs a
    // check of its own.
    EXPECT_EQ(std::signbit(std::get<double>(*value)), std::signbit(c.expected)) << c.text;
  }
  // Beyond the largest double: refused like any unreadable text.
  LogCapture log;
  // 10e308 is 1e309, above the largest double of about 1.8e308.
  EXPECT_TRUE(tools::DecodeJSON<PrefsDictionary>(R"({"n":10e308})").empty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Number too big")) << log.lines.size();
}

TEST(SerializationToolsJson, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
  // The second "a" also changes the type from number to string, so the replacement covers the
  // whole value.
  const PrefsDictionary d = tools::DecodeJSON<PrefsDictionary>(R"({"a":1,"b":2,"a":"three"})");
  EXPECT_EQ(tools::EncodeJSON(d), R"({"a":"three","b":2})");
}

TEST(SerializationToolsJson, TextThatIsNotAnObjectGivesAnEmptyMap) {
  struct Case {
    std::string text;
    // Blank text and null count as no data and stay silent; the other refused texts leave an Info
    // line.
    bool logged;
  };
  // In the last case the object takes 7 characters, the NUL one and "junk" four, 12 in all. A
  // reader that stopped at the NUL would see a valid object.
  const std::vector<Case> cases = {
      {"", false},           {"   \n", false},
      {"null", false},       {"[1,2]", true},
      {"42", true},          {"\"text\"", true},
      {"true", true},        {"not json", true},
      {"{\"a\":", true},     {"{\"a\":1} x", true},
      {"{\"a\":1,}", true},  {"{'a':1}", true},
      {"{\"a\":NaN}", true}, {std::string("{\"a\":1}\0junk", 12), true},
  };
  for (const auto& c : cases) {
    // A fresh capture per case keeps the count below from including lines of earlier cases.
    LogCapture log;
    EXPECT_TRUE(tools::DecodeJSON<PrefsDictionary>(c.text).empty()) << c.text;
    EXPECT_FALSE(tools::IsValidJSON<PrefsDictionary>(c.text)) << c.text;
    const std::vector<std::string> info = log.Texts(LogLevel::Info);
    if (c.logged) {
      ASSERT_EQ(info.size(), 2u) << c.text;  // once for the decode, once for the validity test
      // This line comes from DecodeJSON, yet it carries the name IsValidJSON: both calls log with
      // the same prefix.
      EXPECT_TRUE(info[0].starts_with("IsValidJSON catched an exception: ")) << info[0];
      EXPECT_TRUE(info[0].ends_with(" fallback for default.")) << info[0];
      // The string on the right has nothing between prefix and suffix, so being longer proves that
      // a reason was given.
      EXPECT_GT(info[0].size(),
                std::string("IsValidJSON catched an exception:  fallback for default.").size());
    } else {
      EXPECT_TRUE(info.empty()) << c.text;
    }
  }
  // An empty dictionary is valid when its text is an object, so validity here cannot be judged by
  // whether the result is empty.
  EXPECT_TRUE(tools::IsValidJSON<PrefsDictionary>("{}"));
}

TEST(SerializationToolsJson, DeepNestingIsRefusedInsteadOfOverflowingTheStack) {
  LogCapture log;
  // The brackets are never closed. The depth limit has to act while reading, before the missing
  // end is reached.
  const std::string deep = R"({"a":)" + std::string(1'000'000, '[');
  EXPECT_TRUE(tools::DecodeJSON<PrefsDictionary>(deep).empty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "nested more than"));

  // A hundred levels stay within the limit and come back unchanged, so the refusal does not hit
  // moderately nested data.
  std::string fine = R"({"a":)" + std::string(100, '[') + std::string(100, ']') + "}";
  const PrefsDictionary d = tools::DecodeJSON<PrefsDictionary>(fine);
  ASSERT_NE(d.Find("a"), nullptr);
  EXPECT_EQ(std::get<RawJson>(*d.Find("a")).json, std::string(100, '[') + std::string(100, ']'));
}

// RapidJSON takes bytes that are not UTF-8 and reads the escape of a lone low
// surrogate as such bytes; written back as they came, they made text that is
// not JSON. They are repaired on the way in: one U+FFFD per malformed stretch
// of bytes, and one per escape of a lone surrogate.
TEST(SerializationToolsJson, IllFormedTextIsRepairedSoThatWhatIsWrittenIsJson) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const struct {
    std::string text;
    std::string key;
    PrefsValue value;
  } cases[] = {
      // Escapes of lone surrogates, as a page's JSON.stringify writes them:
      // one U+FFFD each (RapidJSON refused a lone high one, and read a low
      // one as the bytes ED B0 80).
      {R"({"k":"\uDC00"})", "k", r},
      {R"({"k":"a\uD800b\udbff\uD83D\uDE00"})", "k", "a" + r + "b" + r + "\xF0\x9F\x98\x80"},
      {R"({"k":"\\uD800"})", "k", "\\uD800"},  // an escaped backslash, then letters
      {"{\"k\":\"a\xFF\xE2\x82z\"}", "k", "a" + r + r + "z"},
      {"{\"\xC3\":true}", r, true},
      {"{\"k\":[\"\\uDFFF\",{\"\xF0\x9F\":\"\xC0\"}]}", "k",
       RawJson{"[\"" + r + "\",{\"" + r + "\":\"" + r + "\"}]"}},
      // A member's key repaired, then keys and texts in its value.
      {"{\"a\xFF\":{\"b\xFE\":\"c\xFD\"}}", "a" + r, RawJson{"{\"b" + r + "\":\"c" + r + "\"}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const PrefsDictionary read = tools::DecodeJSON<PrefsDictionary>(c.text);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_NE(read.Find(c.key), nullptr);
    EXPECT_EQ(*read.Find(c.key), c.value);
    const std::string written = tools::EncodeJSON(read);
    EXPECT_NO_THROW(nlohmann::json::parse(written)) << written;  // strict: UTF-8, no lone surrogates
    EXPECT_EQ(tools::DecodeJSON<PrefsDictionary>(written), read);
    // Writing what was read a second time must give the same text: repair has to settle after one
    // pass, or stored text would change on each save.
    EXPECT_EQ(tools::EncodeJSON(tools::DecodeJSON<PrefsDictionary>(written)), written);
  }
  // Keys and texts set through the API are written repaired too.
  PrefsDictionary set;
  set.InsertOrAssign("a\xFF", std::string("\xED\xA0\x80"));
  // Here no reader was involved, so the repair seen in the text must also cover values that never
  // passed through DecodeJSON.
  EXPECT_EQ(tools::EncodeJSON(set), "{\"a" + r + "\":\"" + r + r + r + "\"}");
}

TEST(SerializationToolsJson, OtherTypesRefuseANulByteAndDeepNesting) {
  LogCapture log;
  // The text is "[1]", a NUL and "[2]", 7 bytes. Read as a C string it would look like a valid
  // array of one number.
  EXPECT_TRUE(tools::DecodeJSON<std::vector<int>>(std::string("[1]\0[2]", 7)).empty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "NUL byte"));
  // Reading into a JSON value copies it, once per level.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  // The brackets are balanced, so depth is the only reason for refusal; a default-constructed
  // nlohmann::json is null.
  EXPECT_TRUE(tools::DecodeJSON<nlohmann::json>(deep).is_null());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "nested more than 256 levels deep"));
}

TEST(SerializationToolsJson, OtherTypesGoThroughTheGeneralSerializer) {
  LogCapture log;
  EXPECT_EQ(tools::EncodeJSON(std::vector<std::string>{"a", "b"}), R"(["a","b"])");
  EXPECT_EQ(tools::DecodeJSON<std::vector<std::string>>(R"(["a","b"])"),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(tools::DecodeJSON<int>("17"), 17);
  EXPECT_TRUE(log.lines.empty());

  EXPECT_TRUE(tools::DecodeJSON<std::vector<std::string>>("{oops").empty());
  EXPECT_EQ(tools::DecodeJSON<int>("\"x\""), 0);
  // One line for each of the two failed decodes above; the same capture was empty after the
  // successful ones.
  EXPECT_EQ(log.Texts(LogLevel::Info).size(), 2u);

  EXPECT_FALSE(tools::IsValidJSON<int>("0"));  // reads, but as the default value
  // For these types, valid means that decoding gives something other than the default value. "[]"
  // therefore fails although it is correct JSON, whereas "{}" passes for a PrefsDictionary.
  EXPECT_FALSE(tools::IsValidJSON<std::vector<int>>("[]"));
  EXPECT_TRUE(tools::IsValidJSON<std::vector<int>>("[0]"));
}

TEST(SerializationToolsJson, IsDefaultAndIsFakeObject) {
  EXPECT_TRUE(tools::IsDefault(0));
  EXPECT_TRUE(tools::IsDefault(std::string()));
  EXPECT_FALSE(tools::IsDefault(true));
  // The type is spelled out because a bare nullptr would deduce std::nullptr_t instead of a
  // pointer type.
  EXPECT_TRUE(tools::IsDefault<int*>(nullptr));
  int x = 0;
  EXPECT_FALSE(tools::IsFakeObject(&x));
  // A plain null pointer does not count as fake, so callers have to test for null separately.
  EXPECT_FALSE(tools::IsFakeObject<engine::Component*>(nullptr));
}

}  // namespace
