// The browser build's float text against libstdc++'s std::to_chars and
// std::from_chars, which the desktop build uses: saved data and scripts must
// read and write the same digits on both.
#include "FloatChars.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

// The reference text. Shortest calls the overload without a format, which is not the same as
// passing one, because it picks between the two layouts by length.
template <class T>
std::string Std(T value, floatchars::Format format) {
  // Ample room: the largest double has 309 digits in fixed form.
  char buffer[2048];
  std::to_chars_result result{};
  switch (format) {
    case floatchars::Format::Shortest: result = std::to_chars(buffer, buffer + sizeof buffer, value); break;
    case floatchars::Format::Fixed:
      result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
      break;
    case floatchars::Format::Scientific:
      result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
      break;
  }
  return std::string(buffer, result.ptr);
}

// The same text from the code under test, which must also report success.
template <class T>
std::string Ours(T value, floatchars::Format format) {
  char buffer[2048];
  const auto result = floatchars::ToChars(buffer, buffer + sizeof buffer, value, format);
  EXPECT_EQ(result.ec, std::errc{});
  return std::string(buffer, result.ptr);
}

template <class T>
void ExpectSameReading(const std::string& text) {
  // Both start from the same number, so when a reading fails and leaves its target alone, both
  // still hold 7 and compare equal.
  T expected = 7, actual = 7;
  const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
  const auto got = floatchars::FromChars(text.data(), text.data() + text.size(), actual);
  EXPECT_EQ(got.ec, want.ec) << text;
  // Compares how far each reader got; "1,5" should stop after one character in both.
  EXPECT_EQ(got.ptr - text.data(), want.ptr - text.data()) << text;
  if (!std::isnan(expected)) {
    // Compares bits because == treats 0.0 and -0.0 as equal. NaNs are left out, as their sign and
    // payload bits may differ.
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << text;
  }
}

// Random bit patterns (every exponent, subnormals, NaNs and infinities) and
// short decimal fractions such as people and settings write.
template <class T, class Bits>
void CompareMany(int count) {
  // A fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(20261224);
  for (int i = 0; i < count; ++i) {
    T value;
    if (i % 3 == 0) {
      // A whole number below 10^8 divided by a power of ten from 10^0 to 10^11, for example
      // 12345678 / 10^4 = 1234.5678.
      value = static_cast<T>(random() % 100000000) / static_cast<T>(std::pow(10.0, random() % 12));
    } else {
      // Bits has to be as wide as T, since the next line copies sizeof(T) bytes out of it; for
      // float the cast keeps the low 32 bits.
      const auto bits = static_cast<Bits>(random());
      std::memcpy(&value, &bits, sizeof value);
    }
    for (auto format :
         {floatchars::Format::Shortest, floatchars::Format::Fixed, floatchars::Format::Scientific}) {
      const std::string text = Std(value, format);
      // Stops at the first mismatch; with 200000 values in three formats, one mistake could
      // otherwise flood the output.
      ASSERT_EQ(Ours(value, format), text) << "format " << static_cast<int>(format);
      ExpectSameReading<T>(text);
    }
  }
}

TEST(FloatChars, FloatsWriteAndReadAsTheStandardLibraryDoes) { CompareMany<float, std::uint32_t>(200000); }
TEST(FloatChars, DoublesWriteAndReadAsTheStandardLibraryDoes) { CompareMany<double, std::uint64_t>(200000); }

TEST(FloatChars, EdgeValuesWriteAsTheStandardLibraryDoes) {
  // Includes layout switches, the smallest and largest doubles, and whole numbers past 2^53. The
  // literal 9007199254740993 is 2^53 + 1, which a double can't hold, so it becomes
  // 9007199254740992.
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           0.1,
                           0.001,
                           0.0001,
                           1e15,
                           1e16,
                           1e21,
                           1e22,
                           1e23,
                           123456789012345678.0,
                           5e-324,
                           2.2250738585072014e-308,
                           1.7976931348623157e308,
                           9007199254740993.0,
                           HUGE_VAL,
                           -HUGE_VAL,
                           NAN};
  for (double value : values)
    for (auto format :
         {floatchars::Format::Shortest, floatchars::Format::Fixed, floatchars::Format::Scientific}) {
      EXPECT_EQ(Ours(value, format), Std(value, format)) << value;
      // Narrowing gives other edge cases: 5e-324 becomes 0 as a float.
      EXPECT_EQ(Ours(static_cast<float>(value), format), Std(static_cast<float>(value), format)) << value;
    }
}

TEST(FloatChars, OutOfRangeAndMalformedTextsReadAsTheStandardLibraryDoes) {
  // Some texts differ by type: 1e39 overflows a float and 1e-46 underflows one, yet both fit a
  // double. "0e999" is a true zero, not an underflow, because only digits before the exponent
  // count.
  const char* texts[] = {"1e400",  "-1e400", "1e-400", "-1e-400",  "1e-310", "1e39", "1e-46",
                         "3.4e38", "inf",    "-inf",   "infinity", "nan",    "0",    "-0",
                         "0e999",  "+1",     "",       "-",        "abc",    "0x10", "1.5e",
                         "00012",  ".5",     "5.",     "1e+",      "1,5"};
  for (const char* text : texts) {
    ExpectSameReading<float>(text);
    ExpectSameReading<double>(text);
  }
}

TEST(FloatChars, ATooSmallBufferIsRefused) {
  char buffer[3];
  // The shortest text, "0.125", needs five characters and the buffer holds three.
  const auto result = floatchars::ToChars(buffer, buffer + sizeof buffer, 0.125);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

}  // namespace
