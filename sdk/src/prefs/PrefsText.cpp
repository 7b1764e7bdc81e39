#include "PrefsText.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/Utf8.hpp"

namespace zorva::prefs_text {
namespace {

// For each byte: 0 when it goes into a JSON string as it is, otherwise the
// letter after the backslash ('u' for the \u00XX form).
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> table{};
  // The general form is set first and the short letters replace it: byte 0x0A ends as 'n', while
  // 0x01 keeps 'u'.
  for (int c = 0; c < 0x20; ++c) table[c] = 'u';
  table['\b'] = 'b';
  table['\f'] = 'f';
  table['\n'] = 'n';
  table['\r'] = 'r';
  table['\t'] = 't';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

template <class Floating>
void AppendShortestOf(std::string& out, Floating value) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

template <class Floating>
void AppendJsonNumberOf(std::string& out, Floating value) {
  // NaN and infinity must leave early: to_chars writes them as nan and inf, and the last step
  // would make nan.0 and inf.0 of them.
  if (std::isnan(value)) {
    out.append("\"NaN\"");
    return;
  }
  if (std::isinf(value)) {
    out.append(value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    return;
  }
  // Earlier text in out may hold a point or an e of its own, so the search starts here. 5.0 is
  // written as 5 and gets ".0"; 1e+20 stays as it is.
  const std::size_t start = out.size();
  AppendShortestOf(out, value);
  // Without a point or an exponent the number would read back as a whole one.
  if (out.find_first_of(".e", start) == std::string::npos) out.append(".0");
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  // A key or text set through the API may hold bytes that are not UTF-8;
  // written as they are, the container would not be JSON (and the store
  // refuses it, so nothing more of it would be saved).
  if (!engine::IsValidUtf8(text)) {
    AppendJsonString(out, engine::RepairUtf8(std::string(text)));
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  const char* run = text.data();
  const char* const end = text.data() + text.size();
  for (const char* p = run; p != end; ++p) {
    const char escape = kEscapes[static_cast<unsigned char>(*p)];
    if (escape == 0) continue;
    out.append(run, p);
    out.push_back('\\');
    out.push_back(escape);
    if (escape == 'u') {
      const auto byte = static_cast<unsigned char>(*p);
      out.append("00");
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
    run = p + 1;
  }
  out.append(run, end);
  out.push_back('"');
}

void AppendInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendShortest(std::string& out, float value) { AppendShortestOf(out, value); }
void AppendShortest(std::string& out, double value) { AppendShortestOf(out, value); }
void AppendJsonNumber(std::string& out, float value) { AppendJsonNumberOf(out, value); }
void AppendJsonNumber(std::string& out, double value) { AppendJsonNumberOf(out, value); }

std::string Quote(std::string_view value) {
  // The limit counts bytes: 64 stay whole, while 65 become the first 64 and "...".
  constexpr std::size_t kLongest = 64;
  std::string quoted = "\"";
  quoted.append(value.substr(0, kLongest));
  if (value.size() > kLongest) quoted.append("...");
  quoted.push_back('"');
  return quoted;
}

}  // namespace zorva::prefs_text
