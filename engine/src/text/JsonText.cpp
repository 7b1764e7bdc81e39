#include "engine/JsonText.hpp"

#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// Segments of a long path shown at either end in an error; those between
// are left out (a refused path is kMaxJsonDepth segments long).
constexpr std::size_t kShownHead = 8, kShownTail = 4;

bool IsPlainKey(const std::string& key) {
  if (key.empty()) return false;
  for (const char c : key) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return false;
  }
  return true;
}

// Builds the document with nlohmann's own builder, counting levels on the
// way down and keeping the key or index of each open level for the error.
class DepthLimitedBuilder {
 public:
  explicit DepthLimitedBuilder(json& result) : dom_(result, /*allow_exceptions=*/true) {}

  bool null() { return Value() && dom_.null(); }
  bool boolean(bool value) { return Value() && dom_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return Value() && dom_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Value() && dom_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) {
    return Value() && dom_.number_float(value, text);
  }
  bool string(json::string_t& value) { return Value() && dom_.string(value); }
  bool binary(json::binary_t& value) { return Value() && dom_.binary(value); }
  bool start_object(std::size_t size) { return Open(false) && dom_.start_object(size); }
  bool key(json::string_t& name) {
    levels_.back().key = name;
    return dom_.key(name);
  }
  bool end_object() {
    levels_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t size) { return Open(true) && dom_.start_array(size); }
  bool end_array() {
    levels_.pop_back();
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    return dom_.parse_error(position, token, e);  // throws e
  }

  bool tooDeep() const { return tooDeep_; }

  // Where the refused level begins, as "objects[0].children[3]".
  std::string Path() const {
    std::vector<std::string> segments;
    segments.reserve(levels_.size());
    for (const Level& level : levels_) {
      if (level.array) {
        segments.push_back("[" + std::to_string(level.elements - 1) + "]");
      } else if (IsPlainKey(level.key)) {
        segments.push_back("." + level.key);
      } else {
        segments.push_back("[" + json(level.key).dump(-1, ' ', false, json::error_handler_t::replace) + "]");
      }
    }
    std::string path;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (segments.size() > kShownHead + kShownTail && i == kShownHead) {
        path += "...";
        i = segments.size() - kShownTail;
        if (segments[i][0] == '.') segments[i].erase(0, 1);
      }
      path += segments[i];
    }
    if (!path.empty() && path[0] == '.') path.erase(0, 1);
    return path;
  }

 private:
  struct Level {
    bool array;
    std::size_t elements = 0;  // of an array, so far
    std::string key;           // of an object: its current member
  };

  // A value begins: the next element when its level is an array.
  bool Value() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().elements;
    return true;
  }

  bool Open(bool array) {
    Value();
    if (levels_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      tooDeep_ = true;
      return false;
    }
    levels_.push_back({array, 0, {}});
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Level> levels_;
  bool tooDeep_ = false;
};

}  // namespace

std::string JsonPlace(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  const std::size_t end = offset < text.size() ? offset : text.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

json ParseJson(std::string_view text, bool comments) {
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    throw JsonTextError(JsonPlace(text, nul) + ": JSON text cannot hold a NUL byte");
  json result;
  DepthLimitedBuilder builder(result);
  json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, /*strict=*/true, comments);
  if (builder.tooDeep())
    throw JsonTextError(builder.Path() + ": JSON values nested more than " + std::to_string(kMaxJsonDepth) +
                        " levels deep");
  return result;
}

}  // namespace engine
