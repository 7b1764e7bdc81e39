// Utf8: walks the characters of UTF-8 text.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Calls `visit(c, offset)` with every code point of `text` and the offset of
// its first byte. Characters beyond the Basic Multilingual Plane are whole
// code points. A malformed sequence (a stray continuation byte, a cut-off,
// overlong or surrogate sequence, or one past U+10FFFF) is one U+FFFD, and
// the walk goes on after its first byte.
template <class Visit>
void ForEachCodepoint(std::string_view text, Visit&& visit) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* s = begin;
  const auto* end = s + text.size();
  // The least code point each length may encode; anything less is overlong.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  while (s < end) {
    const unsigned char lead = *s;
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && end - s >= length;
    for (int i = 1; valid && i < length; ++i) {
      valid = (s[i] & 0xC0) == 0x80;
      c = (c << 6) | (s[i] & 0x3F);
    }
    valid = valid && c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    const auto offset = static_cast<std::size_t>(s - begin);
    if (!valid) {
      visit(U'\uFFFD', offset);
      ++s;
      continue;
    }
    visit(c, offset);
    s += length;
  }
}

}  // namespace engine
