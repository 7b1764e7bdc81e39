// A local wall-clock date and time.
#pragma once

#include <chrono>
#include <cstdint>

namespace zorva {

struct DateTime {
  using Clock = std::chrono::system_clock;

  Clock::time_point instant{};

  static DateTime Now() { return {Clock::now()}; }

  // The instant in the local time zone.
  struct Local {
    int year, month, day, hour, minute, second, millisecond;
  };
  Local ToLocal() const;

  // Seconds from `earlier` to this (negative if `earlier` is later).
  double SecondsSince(const DateTime& earlier) const {
    return std::chrono::duration<double>(instant - earlier.instant).count();
  }
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace zorva
