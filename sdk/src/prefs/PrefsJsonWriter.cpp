// The container writer: a PrefsDictionary to its stored text in one pass
// over a string reserved up front.
#include <string>

#include "PrefsText.hpp"
#include "zorva/prefs/SerializationTools.hpp"

namespace zorva::SerializationTools {
namespace {

// Enough room for the text of `value` in most cases (escapes may add more).
std::size_t RoomFor(const PrefsValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return text->size() + 2;
  if (const auto* raw = std::get_if<RawJson>(&value)) return raw->json.size();
  return 24;
}

void AppendValue(std::string& out, const PrefsValue& value) {
  switch (value.index()) {
    case 0: out.append(*std::get_if<bool>(&value) ? "true" : "false"); break;
    case 1: prefs_text::AppendInteger(out, *std::get_if<std::int32_t>(&value)); break;
    case 2: prefs_text::AppendInteger(out, *std::get_if<std::int64_t>(&value)); break;
    case 3: prefs_text::AppendJsonNumber(out, *std::get_if<float>(&value)); break;
    case 4: prefs_text::AppendJsonNumber(out, *std::get_if<double>(&value)); break;
    case 5: prefs_text::AppendJsonString(out, *std::get_if<std::string>(&value)); break;
    case 6: out.append(std::get_if<RawJson>(&value)->json); break;
    default: out.append("null"); break;  // valueless after a failed assignment
  }
}

}  // namespace

std::string EncodeJSON(const PrefsDictionary& input) {
  std::size_t room = 2;
  for (const auto& [key, value] : input) room += key.size() + 4 + RoomFor(value);
  std::string out;
  out.reserve(room);
  out.push_back('{');
  bool first = true;
  for (const auto& [key, value] : input) {
    if (!first) out.push_back(',');
    first = false;
    prefs_text::AppendJsonString(out, key);
    out.push_back(':');
    AppendValue(out, value);
  }
  out.push_back('}');
  return out;
}

}  // namespace zorva::SerializationTools
