// FloatChars: shortest round-trip text of floats and doubles, and their
// correctly rounded reading, with the results std::to_chars and
// std::from_chars give in libstdc++. Emscripten's C++ library has only the
// integer forms; WebFloatChars.hpp puts these behind the std names there.
//
// Digits come from Dragonbox (shortest, correctly rounded) and reading from
// fast_float, both Debian packages. On top of them:
//   - the layout: fixed, scientific ("1e-05", at least two exponent digits),
//     or for no format the shorter of the two, fixed on a tie;
//   - fixed text of a whole number too large for every whole number to be
//     representable prints its exact value, as libstdc++ does;
//   - a reading that overflows to infinity or underflows to zero reports
//     result_out_of_range and leaves the value alone, as libstdc++ does.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include <dragonbox/dragonbox.h>
#include <fast_float/fast_float.h>

namespace floatchars {

// Shortest: no format given, the shorter of fixed and scientific.
enum class Format { Shortest, Fixed, Scientific };

namespace detail {

// The exact decimal digits of a whole number: its significand doubled
// once per power of two, in base 10^9 limbs, least significant first.
template <class T>
std::string ExactWhole(T magnitude) {
  int power = 0;
  const T fraction = std::frexp(magnitude, &power);
  constexpr int kDigits = std::numeric_limits<T>::digits;
  auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, kDigits));
  std::vector<std::uint32_t> limbs;
  for (; significand != 0; significand /= 1000000000u)
    limbs.push_back(static_cast<std::uint32_t>(significand % 1000000000u));
  for (int i = 0; i < power - kDigits; ++i) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t doubled = std::uint64_t{limb} * 2 + carry;
      limb = static_cast<std::uint32_t>(doubled % 1000000000u);
      carry = static_cast<std::uint32_t>(doubled / 1000000000u);
    }
    if (carry != 0) limbs.push_back(carry);
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    digits += std::string(9 - limb.size(), '0') + limb;
  }
  return digits;
}

template <class T>
std::string Layout(T value, Format format) {
  std::string out;
  if (std::signbit(value)) out.push_back('-');
  if (std::isnan(value)) return out + "nan";
  if (std::isinf(value)) return out + "inf";
  if (value == 0) return out + (format == Format::Scientific ? "0e+00" : "0");

  const auto decimal = jkj::dragonbox::to_decimal(value);
  const std::string digits = std::to_string(decimal.significand);
  const int count = static_cast<int>(digits.size());
  const int exponent = decimal.exponent;  // value = digits x 10^exponent

  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific += "." + digits.substr(1);
  const int power = count - 1 + exponent;
  scientific += power < 0 ? "e-" : "e+";
  const std::string powerDigits = std::to_string(power < 0 ? -power : power);
  if (powerDigits.size() < 2) scientific += '0';
  scientific += powerDigits;

  std::string fixed;
  if (exponent >= 0) {
    constexpr T kAllWhole = static_cast<T>(1ull << std::numeric_limits<T>::digits);
    const T magnitude = std::fabs(value);
    if (magnitude >= kAllWhole)
      fixed = ExactWhole(magnitude);
    else
      fixed = digits + std::string(static_cast<std::size_t>(exponent), '0');
  } else if (const int point = count + exponent; point > 0) {
    fixed = digits.substr(0, static_cast<std::size_t>(point)) + "." +
            digits.substr(static_cast<std::size_t>(point));
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  }

  switch (format) {
    case Format::Fixed: return out + fixed;
    case Format::Scientific: return out + scientific;
    case Format::Shortest: break;
  }
  // The shortest layout; counting with the exponent's own digits.
  const std::size_t fixedLength = exponent >= 0 ? static_cast<std::size_t>(count + exponent) : fixed.size();
  return out + (fixedLength <= scientific.size() ? fixed : scientific);
}

inline bool IsInfinityText(const char* first, const char* last) {
  if (first != last && *first == '-') ++first;
  return last - first >= 3 && (*first == 'i' || *first == 'I');
}

inline bool HasNonZeroDigit(const char* first, const char* last) {
  for (const char* p = first; p != last; ++p) {
    if (*p == 'e' || *p == 'E') break;
    if (*p >= '1' && *p <= '9') return true;
  }
  return false;
}

}  // namespace detail

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value, Format format = Format::Shortest) {
  const std::string text = detail::Layout(value, format);
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value,
                                 std::chars_format format = std::chars_format::general) {
  fast_float::chars_format fast = fast_float::chars_format::general;
  if (format == std::chars_format::fixed) fast = fast_float::chars_format::fixed;
  if (format == std::chars_format::scientific) fast = fast_float::chars_format::scientific;
  T read{};
  const auto result = fast_float::from_chars(first, last, read, fast);
  if (result.ec != std::errc{}) return {first, result.ec};
  const bool overflow = std::isinf(read) && !detail::IsInfinityText(first, result.ptr);
  const bool underflow = read == 0 && detail::HasNonZeroDigit(first, result.ptr);
  if (overflow || underflow) return {result.ptr, std::errc::result_out_of_range};
  value = read;
  return {result.ptr, std::errc{}};
}

}  // namespace floatchars
