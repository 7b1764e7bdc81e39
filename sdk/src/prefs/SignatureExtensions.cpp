#include "zorva/prefs/SignatureExtensions.hpp"

#include <cstdio>

namespace zorva::SignatureExtensions {

std::string ToSignature(const DateTime& dateTime) {
  const DateTime::Local local = dateTime.ToLocal();
  char text[96];  // room for any int, so the format can never cut
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d:%02d:%02d:%03d", local.year % 100, local.month,
                local.day, local.hour, local.minute, local.second, local.millisecond);
  return text;
}

}  // namespace zorva::SignatureExtensions
