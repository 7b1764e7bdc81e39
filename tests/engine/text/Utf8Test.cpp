#include "engine/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case: bytes, the code points read from them, and the offset of each.
struct Case {
  const char* name;
  std::string bytes;
  std::u32string codepoints;
  std::vector<std::size_t> offsets;
};

const Case kCases[] = {
    {"every length and its bounds",
     "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     U"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF",
     {0, 1, 3, 5, 8, 11, 15}},
    {"letters", "a\xE2\x82\xAC\xF0\xA0\xAE\x9F", U"a€𠮟", {0, 1, 4}},
    // Cut off: one U+FFFD for the whole beginning of a sequence.
    {"two bytes cut off by the end", "a\xC3", U"a\uFFFD", {0, 1}},
    {"three bytes cut off by the end", "a\xE2\x82", U"a\uFFFD", {0, 1}},
    {"four bytes cut off by the end", "\xF0\x9F\x98", U"\uFFFD", {0}},
    {"cut off by a letter", "\xE2\x82z", U"\uFFFDz", {0, 2}},
    {"cut off by the next sequence", "\xF0\x9F\xE2\x82\xAC", U"\uFFFD€", {0, 2}},
    // Overlong: the lead begins no sequence (C0, C1) or its second byte is
    // out of range (E0, F0), so every byte is its own U+FFFD.
    {"overlong NUL", "\xC0\x80", U"\uFFFD\uFFFD", {0, 1}},
    {"overlong two bytes", "\xC1\xBF", U"\uFFFD\uFFFD", {0, 1}},
    {"overlong three bytes", "\xE0\x9F\xBF", U"\uFFFD\uFFFD\uFFFD", {0, 1, 2}},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD", {0, 1, 2, 3}},
    {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", {0, 1, 2}},
    {"low surrogate", "\xED\xBF\xBFx", U"\uFFFD\uFFFD\uFFFDx", {0, 1, 2, 3}},
    {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", {0, 1, 2, 3}},
    {"no such lead", "\xF5\x80\xFF", U"\uFFFD\uFFFD\uFFFD", {0, 1, 2}},
    {"stray continuation bytes", "\x80\xBFz", U"\uFFFD\uFFFDz", {0, 1, 2}},
    // The worked example of the Unicode standard (chapter 3, "U+FFFD
    // Substitution of Maximal Subparts").
    {"the standard's example",
     "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     U"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd",
     {0, 1, 4, 6, 7, 8, 9, 10, 11, 12}},
};

std::string Utf8Of(const std::u32string& codepoints) {
  std::string out;
  for (const char32_t c : codepoints) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Reading, checking and repairing agree on every case: one U+FFFD per
// maximal ill-formed subpart.
TEST(Utf8, EachMalformedStretchIsOneReplacementCharacter) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::u32string read;
    std::vector<std::size_t> offsets;
    engine::ForEachCodepoint(c.bytes, [&](char32_t cp, std::size_t offset) {
      read += cp;
      offsets.push_back(offset);
    });
    EXPECT_EQ(read, c.codepoints);
    EXPECT_EQ(offsets, c.offsets);
    const bool wellFormed = c.codepoints.find(U'\uFFFD') == std::u32string::npos;
    EXPECT_EQ(engine::IsValidUtf8(c.bytes), wellFormed);
    EXPECT_EQ(engine::RepairUtf8(c.bytes), Utf8Of(c.codepoints));
    // Behind a long ASCII run, which is checked eight bytes at a time.
    const std::string ascii(21, 'x');
    EXPECT_EQ(engine::RepairUtf8(ascii + c.bytes + ascii), ascii + Utf8Of(c.codepoints) + ascii);
    EXPECT_EQ(engine::ValidUtf8Prefix(ascii + c.bytes),
              ascii.size() + (wellFormed ? c.bytes.size() : c.offsets[c.codepoints.find(U'\uFFFD')]));
  }
}

}  // namespace
