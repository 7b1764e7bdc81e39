/*
 * Pins the signature text, two-digit year down to three-digit milliseconds, using instants built
 * from local clock fields so the expected strings do not depend on the machine's time zone.
 */
#include "zorva/prefs/SignatureExtensions.hpp"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The instant of a local wall-clock time.
zorva::DateTime LocalTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value makes mktime work out daylight saving itself; 0 could shift summer times by
  // an hour.
  tm.tm_isdst = -1;
  const auto instant =
      zorva::DateTime::Clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(millisecond);
  return {instant};
}

TEST(SignatureExtensions, FormatsLocalTimeWithTwoDigitFieldsAndMilliseconds) {
  EXPECT_EQ(zorva::SignatureExtensions::ToSignature(LocalTime(2024, 3, 5, 7, 8, 9, 45)),
            "24:03:05:07:08:09:045");
  EXPECT_EQ(zorva::SignatureExtensions::ToSignature(LocalTime(2009, 12, 31, 23, 59, 59, 999)),
            "09:12:31:23:59:59:999");
  EXPECT_EQ(zorva::SignatureExtensions::ToSignature(LocalTime(2100, 1, 1, 0, 0, 0, 0)),
            "00:01:01:00:00:00:000");
}

}  // namespace
