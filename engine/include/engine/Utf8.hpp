// Utf8: the one reader of UTF-8 text that the engine, the interface and the
// SDK share, so that text is drawn, checked and repaired alike.
//
// Well-formed means what the Unicode standard's table of well-formed byte
// sequences says: no overlong forms, no surrogates (U+D800 to U+DFFF), nothing
// past U+10FFFF. A malformed stretch reads as one U+FFFD per maximal subpart:
// the longest run of bytes that begins some well-formed sequence, or else one
// byte (the "substitution of maximal subparts" that the Unicode standard
// recommends and the WHATWG decoder of every browser follows). So a sequence
// cut off by the end or by a byte that cannot continue it is one U+FFFD
// ("\xE2\x82" or "\xE2\x82x"), while "\xC0\x80" is two (C0 begins no sequence)
// and the encoded surrogate "\xED\xA0\x80" three (ED is never followed by A0).
//
// Not here: normalisation, grapheme clusters, other encodings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// One step of the reading: a code point and the bytes it took.
struct Utf8Step {
  char32_t codepoint;  // U+FFFD for a malformed stretch
  std::size_t length;  // 1 to 4: the sequence, or the maximal subpart replaced
  bool valid;
};

// Reads the character at `p`, which is before `end`.
constexpr Utf8Step ReadUtf8(const unsigned char* p, const unsigned char* end) noexcept {
  const unsigned char lead = *p;
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t c = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // below: overlong
    if (lead == 0xED) high = 0x9F;  // above: a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // below: overlong
    if (lead == 0xF4) high = 0x8F;  // above: past U+10FFFF
  } else {
    return {U'\uFFFD', 1, false};  // a continuation byte, C0, C1 or F5 to FF
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (p + i == end) return {U'\uFFFD', i, false};
    const unsigned char byte = p[i];
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) return {U'\uFFFD', i, false};
    c = (c << 6) | (byte & 0x3F);
  }
  return {c, length, true};
}

// Calls `visit(c, offset)` with every code point of `text` and the offset of
// its first byte; each malformed stretch is one U+FFFD (see above).
template <class Visit>
void ForEachCodepoint(std::string_view text, Visit&& visit) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  for (const unsigned char* p = begin; p < end;) {
    const Utf8Step step = ReadUtf8(p, end);
    visit(step.codepoint, static_cast<std::size_t>(p - begin));
    p += step.length;
  }
}

// The length of the longest well-formed beginning of `text`.
std::size_t ValidUtf8Prefix(std::string_view text) noexcept;

// Whether all of `text` is well-formed UTF-8. Inline for the short ASCII
// texts that are nearly all a reader meets.
inline bool IsValidUtf8(std::string_view text) noexcept {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return ValidUtf8Prefix(text) == text.size();
  return true;
}

// `text` with each malformed stretch replaced by U+FFFD (see above); text
// that is already well-formed comes back as it is, without a copy.
std::string RepairUtf8(std::string text);

}  // namespace engine
