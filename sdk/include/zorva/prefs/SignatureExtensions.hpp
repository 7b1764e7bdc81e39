// SignatureExtensions: a save-session signature from a date and time, for
// platform providers that stamp their uploads.
#pragma once

#include <string>

#include "zorva/time/DateTime.hpp"

namespace zorva::SignatureExtensions {

// The local date and time as "yy:MM:dd:HH:mm:ss:fff" (two-digit year, 24-hour clock, milliseconds).
std::string ToSignature(const DateTime& dateTime);

}  // namespace zorva::SignatureExtensions
