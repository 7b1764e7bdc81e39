/*
 * Parses a text of timed actions into a list ordered by frame. LoadScript reads a file and passes
 * its text to ParseScript, which cuts it into lines, drops comments and gives each remaining line
 * to a LineParser. A line is a frame number, an action name and that action's arguments. The first
 * bad line throws a ScriptError with file and line number, so a caller gets the whole list or
 * none. Parsing works on views into the text; the finished actions hold their own strings.
 */
#include "engine/Script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

// '\r' counts as blank, so lines ending in CRLF parse like the others. '\n' is not needed, because
// ParseScript has already split on it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A '#' at the start of a line or after a blank begins a comment; one inside a
// word ("C#") is kept, so message values may still carry it.
std::string_view StripComment(std::string_view line) {
  // "5 quit # done" is cut to "5 quit ". A text argument cannot begin with '#' either: "5
  // gui_click #1" loses its "#1" and fails as missing an argument.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// Splits off the first word of `rest`, leaving what follows it (blanks before
// the next word removed).
std::string_view NextWord(std::string_view& rest) {
  // From "12  click 3 4" this returns "12" and leaves "click 3 4". An empty `rest` gives an empty
  // word, which callers use as the sign that nothing is left.
  rest = Trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

// Takes its view by value, so the caller's `rest` is not consumed.
std::vector<std::string_view> Words(std::string_view rest) {
  std::vector<std::string_view> words;
  while (!(rest = Trim(rest)).empty()) words.push_back(NextWord(rest));
  return words;
}

// Made afresh for each line and holds only the place to name in errors. `fileName` is a view, so
// its text must outlive the parser.
struct LineParser {
  std::string_view fileName;
  int line;

  [[noreturn]] void Fail(const std::string& what) const {
    std::ostringstream text;
    text << fileName << ':' << line << ": " << what;
    throw ScriptError(text.str());
  }

  // Must come before args is indexed. Parse also calls it with an empty list to raise the usual
  // "is missing arguments" error for actions that take the rest of the line.
  void ExpectCount(std::string_view action, const std::vector<std::string_view>& args, std::size_t count,
                   std::string_view usage) const {
    if (args.size() == count) return;
    std::ostringstream text;
    text << action << (args.size() < count ? " is missing arguments" : " has too many arguments")
         << " (expected " << action << (usage.empty() ? "" : " ") << usage << ")";
    Fail(text.str());
  }

  std::uint64_t Frame(std::string_view word) const {
    std::uint64_t frame = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), frame);
    // The end check refuses trailing characters, as in "12x". A sign or a value too large for 64
    // bits makes from_chars itself fail.
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) {
      Fail("bad frame number '" + std::string(word) + "' (expected a whole number from 0)");
    }
    return frame;
  }

  float Number(std::string_view word) const {
    float value = 0.0f;
    // from_chars does not take a leading '+'; people write one for motion.
    std::string_view digits = word.starts_with('+') ? word.substr(1) : word;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The sign comparison refuses "+-5": once '+' is removed the digits start with '-', but the
    // word did not. The finite check is needed because from_chars accepts "inf" and "nan".
    if (digits.empty() || digits.starts_with('-') != word.starts_with('-') || error != std::errc() ||
        end != digits.data() + digits.size() || !std::isfinite(value)) {
      Fail("bad number '" + std::string(word) + "'");
    }
    return value;
  }

  Key KeyNamed(std::string_view word) const {
    std::optional<Key> key = KeyFromName(word);
    if (!key) Fail("unknown key name '" + std::string(word) + "'");
    return *key;
  }

  // Only these exact lower-case words are accepted. Fail does not return, so the function needs no
  // value at its end.
  bool Flag(std::string_view word) const {
    if (word == "true") return true;
    if (word == "false") return false;
    Fail("bad flag '" + std::string(word) + "' (expected true or false)");
  }

  ScriptAction Parse(std::string_view content) const {
    std::string_view rest = content;
    ScriptAction action;
    action.line = line;
    // Each NextWord call shortens `rest`, so frame, name and arguments must be taken in this
    // order.
    action.frame = Frame(NextWord(rest));
    std::string_view name = NextWord(rest);
    if (name.empty()) Fail("missing action after the frame number");

    using Kind = ScriptAction::Kind;
    if (name == "key_down" || name == "key_up") {
      auto args = Words(rest);
      ExpectCount(name, args, 1, "KEY");
      action.kind = name == "key_down" ? Kind::KeyDown : Kind::KeyUp;
      action.key = KeyNamed(args[0]);
    } else if (name == "mouse_move" || name == "click") {
      auto args = Words(rest);
      ExpectCount(name, args, 2, name == "click" ? "X Y" : "DX DY");
      action.kind = name == "click" ? Kind::Click : Kind::MouseMove;
      action.vector = Vector2(Number(args[0]), Number(args[1]));
    } else if (name == "gui_click") {
      // Button texts may hold spaces ("Watch ad"): the text is the rest of the line.
      if (rest.empty()) ExpectCount(name, {}, 1, "TEXT");
      action.kind = Kind::GuiClick;
      action.text = std::string(rest);
    } else if (name == "focus" || name == "pause") {
      auto args = Words(rest);
      ExpectCount(name, args, 1, "true|false");
      action.kind = name == "focus" ? Kind::Focus : Kind::Pause;
      action.flag = Flag(args[0]);
    } else if (name == "message") {
      action.kind = Kind::Message;
      action.object = std::string(NextWord(rest));
      action.method = std::string(NextWord(rest));
      // One test covers both words, since a missing object leaves the method empty too.
      if (action.method.empty()) ExpectCount(name, {}, 2, "OBJECT METHOD [VALUE]");
      // The value is optional and may hold spaces: "30 message Player Hit 5 left" gives object
      // "Player", method "Hit" and text "5 left".
      action.text = std::string(rest);
    } else if (name == "resize") {
      auto args = Words(rest);
      ExpectCount(name, args, 2, "WIDTH HEIGHT");
      action.kind = Kind::Resize;
      action.vector = Vector2(Number(args[0]), Number(args[1]));
      // Number accepts fractions, so 800.5 passes the range test and is refused by the floor
      // comparison.
      if (action.vector.x < 1 || action.vector.y < 1 || action.vector.x > 16384 || action.vector.y > 16384 ||
          action.vector.x != std::floor(action.vector.x) || action.vector.y != std::floor(action.vector.y))
        Fail("resize needs whole numbers of pixels from 1 to 16384");
    } else if (name == "screenshot") {
      // The file's name is the rest of the line, so it may hold spaces.
      if (rest.empty()) ExpectCount(name, {}, 1, "FILE");
      action.kind = Kind::Screenshot;
      action.text = std::string(rest);
    } else if (name == "quit") {
      ExpectCount(name, Words(rest), 0, "");
      action.kind = Kind::Quit;
    } else {
      Fail("unknown action '" + std::string(name) + "'");
    }
    return action;
  }
};

}  // namespace

std::vector<ScriptAction> ParseScript(std::string_view text, std::string_view fileName) {
  std::vector<ScriptAction> actions;
  int line = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // Without a newline this was the last line, and emptying `text` ends the loop. A newline at
    // the very end adds no extra line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so error messages match the line numbers
    // of the file.
    ++line;
    std::string_view content = Trim(StripComment(raw));
    if (content.empty()) continue;
    actions.push_back(LineParser{fileName, line}.Parse(content));
  }
  // The sort must be stable: actions of the same frame keep their order in the script, such as a
  // mouse_move written before a click.
  std::stable_sort(actions.begin(), actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
  return actions;
}

std::vector<ScriptAction> LoadScript(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptError(file.string() + ": cannot open the script");
  std::ostringstream content;
  content << in.rdbuf();
  // An empty file is not an error and gives an empty list.
  if (in.bad()) throw ScriptError(file.string() + ": cannot read the script");
  // The temporary string lives until ParseScript returns, which is long enough for the views taken
  // into it.
  return ParseScript(content.str(), file.string());
}

}  // namespace engine
