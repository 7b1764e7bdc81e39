// Utf8: walks the characters of UTF-8 text.
#pragma once

#include <string_view>

namespace engine {

// Calls `visit` with every code point of `text`; a malformed sequence is one
// U+FFFD and the walk goes on after its first byte.
template <class Visit>
void ForEachCodepoint(std::string_view text, Visit&& visit) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = s + text.size();
  while (s < end) {
    const unsigned char lead = *s;
    int length = lead < 0x80           ? 1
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
    if (!valid) {
      visit(U'\uFFFD');
      ++s;
      continue;
    }
    visit(c);
    s += length;
  }
}

}  // namespace engine
