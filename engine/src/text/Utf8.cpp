/*
 * Finds how much of a text is valid UTF-8 and replaces what is not. RepairUtf8 keeps the prefix
 * that ValidUtf8Prefix accepts and walks only the remainder, one ReadUtf8 step at a time.
 */
#include "engine/Utf8.hpp"

#include <cstdint>
#include <cstring>

namespace engine {

std::size_t ValidUtf8Prefix(std::string_view text) noexcept {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  const unsigned char* p = begin;
  while (p < end) {
    // Nearly all text is ASCII: eight bytes at a time while no top bit is set.
    while (end - p >= 8) {
      std::uint64_t word;
      // memcpy allows the load at any address, aligned or not.
      std::memcpy(&word, p, sizeof word);
      if ((word & 0x8080808080808080ull) != 0) break;
      p += 8;
    }
    if (p == end) break;
    const Utf8Step step = ReadUtf8(p, end);
    if (!step.valid) break;
    p += step.length;
  }
  return static_cast<std::size_t>(p - begin);
}

std::string RepairUtf8(std::string text) {
  const std::size_t valid = ValidUtf8Prefix(text);
  if (valid == text.size()) return text;

  const auto* const end = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + valid;
  std::string repaired(text.data(), valid);
  repaired.reserve(text.size() + 8);
  while (p < end) {
    const Utf8Step step = ReadUtf8(p, end);
    if (step.valid) {
      repaired.append(reinterpret_cast<const char*>(p), step.length);
    } else {
      // These three bytes are U+FFFD, the replacement character.
      repaired.append("\xEF\xBF\xBD");
    }
    // Invalid steps advance as well, so the loop relies on ReadUtf8 giving them a length above
    // zero.
    p += step.length;
  }
  return repaired;
}

}  // namespace engine
