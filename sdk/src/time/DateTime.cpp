/*
 * Splits the stored instant into local calendar fields and milliseconds.
 */
#include "zorva/time/DateTime.hpp"

#include <ctime>

namespace zorva {

DateTime::Local DateTime::ToLocal() const {
  const std::time_t seconds = Clock::to_time_t(instant);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  auto sinceSecond = instant - Clock::from_time_t(seconds);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
  if (millis < 0) millis += 1000;
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1,           tm.tm_mday, tm.tm_hour, tm.tm_min,
          tm.tm_sec,         static_cast<int>(millis)};
}

}  // namespace zorva
