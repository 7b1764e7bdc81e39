/*
 * Turns the command-line arguments into a ProgramOptions and prints the option list, both from one
 * static table. ParseOptions looks an argument up by name, works out where its value comes from
 * and hands that text to the row's apply function, which checks it and stores it in the result.
 * Rules that involve two options wait until the whole line has been read. Bad input surfaces as
 * UsageError, which main turns into a message, the usage text and exit status 2.
 */
#include "Options.hpp"

#include <charconv>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/Scenes.hpp"

namespace app {
namespace {

// One row of the table. The views point at string literals, so a row owns no text and stays valid
// for the life of the program.
struct Option {
  std::string_view name;
  std::string_view value;  // what the value is called in the usage; empty for a switch
  std::string_view help;
  // Gets an empty view for a switch or an omitted optional value, and throws UsageError when the
  // text does not fit.
  std::function<void(ProgramOptions&, std::string_view)> apply;
  // The value may be left out; then the next argument is the value only when
  // it is not an option itself.
  bool valueOptional = false;
};

// Number is deduced when both bounds have one type, as for --width. Callers that mix a plain 0
// with kAnyNumber must name it, since int and uint64_t would conflict.
template <typename Number>
Number ParseNumber(std::string_view option, std::string_view text, Number least, Number most) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be compared too: "12x"
  // parses as 12 but leaves "x" and is refused. A value too big for Number sets error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least ||
      value > most) {
    std::ostringstream what;
    what << option << ": '" << text << "' is not a whole number from " << least << " to " << most;
    throw UsageError(what.str());
  }
  return value;
}

// An empty path in ProgramOptions means the option was not given, so "--log=" has to be refused
// here or it would be silently ignored. Whether the file can be opened is found out later.
std::filesystem::path ParsePath(std::string_view option, std::string_view text) {
  if (text.empty()) throw UsageError(std::string(option) + ": the file name is empty");
  return std::filesystem::path(text);
}

constexpr int kLargestScreen = 16384;
// As an upper bound this leaves the range test nothing to reject; larger input already fails in
// from_chars.
constexpr std::uint64_t kAnyNumber = std::numeric_limits<std::uint64_t>::max();

// Built on the first call and never changed, so ParseOptions may keep a pointer to a row. The
// order here is the order in the usage text.
const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--help", "", "print this list and exit", [](ProgramOptions& o, auto) { o.help = true; }},
      {"--version", "", "print the version and exit", [](ProgramOptions& o, auto) { o.version = true; }},
      {"--headless", "", "run without a window, as fast as the machine goes",
       [](ProgramOptions& o, auto) { o.headless = true; }},
      {"--frames", "N", "stop after N frames",
       [](ProgramOptions& o, std::string_view v) {
         // Zero is allowed: the scene is still booted, but Session::Step stops before the first
         // frame.
         o.frames = ParseNumber<std::uint64_t>("--frames", v, 0, kAnyNumber);
       }},
      {"--scene", "NAME", "start in scene NAME (default Startup)",
       [](ProgramOptions& o, std::string_view v) {
         // Only the form of the name is checked here; Session::Start looks for the scene itself
         // once the engine exists.
         if (!engine::IsValidSceneName(v)) {
           throw UsageError("--scene: '" + std::string(v) + "' is not a scene name");
         }
         o.scene = std::string(v);
       }},
      {"--seed", "N", "seed the random source with N (default: from the clock)",
       [](ProgramOptions& o, std::string_view v) {
         o.seed = ParseNumber<std::uint64_t>("--seed", v, 0, kAnyNumber);
       }},
      {"--editor", "", "behave as inside the editor", [](ProgramOptions& o, auto) { o.editor = true; }},
      {"--mobile", "", "behave as an Android phone", [](ProgramOptions& o, auto) { o.mobile = true; }},
      {"--dpi", "N", "the screen has N pixels per inch (touch controls are sized by it)",
       [](ProgramOptions& o, std::string_view v) {
         // The lower bound keeps 0 out, because a dpi of 0 stands for the screen's own value.
         o.dpi = static_cast<float>(ParseNumber<int>("--dpi", v, 50, 2000));
       }},
      {"--autoplay", "[explore]",
       "let the built-in player play one match and report how it ended; 'explore': one who knows only "
       "what it sees",
       [](ProgramOptions& o, std::string_view v) {
         if (!v.empty() && v != "explore")
           throw UsageError("--autoplay: '" + std::string(v) +
                            "' is not a player (the one choice is explore)");
         o.autoplay = true;
         // Assigned rather than only set to true, so in "--autoplay explore --autoplay" the last
         // one wins and explore ends up false.
         o.explore = v == "explore";
       },
       true},
      {"--matches", "N", "with --autoplay: play N matches in a row (default 1)",
       [](ProgramOptions& o, std::string_view v) {
         // With 0 the frame loop's test reported_ >= matches would hold before a match had been
         // played.
         o.matches = ParseNumber<std::uint64_t>("--matches", v, 1, kAnyNumber);
       }},
      {"--script", "FILE", "play timed input and messages from FILE",
       [](ProgramOptions& o, std::string_view v) { o.script = ParsePath("--script", v); }},
      {"--data-dir", "DIR", "keep saved data in DIR (default $XDG_DATA_HOME/vrakel)",
       [](ProgramOptions& o, std::string_view v) { o.dataDir = ParsePath("--data-dir", v); }},
      {"--log", "FILE", "also write every log line to FILE as LEVEL<TAB>TEXT",
       [](ProgramOptions& o, std::string_view v) { o.logFile = ParsePath("--log", v); }},
      {"--width", "W", "screen width in pixels (default 1280)",
       [](ProgramOptions& o, std::string_view v) { o.width = ParseNumber("--width", v, 1, kLargestScreen); }},
      {"--height", "H", "screen height in pixels (default 720)",
       [](ProgramOptions& o, std::string_view v) {
         o.height = ParseNumber("--height", v, 1, kLargestScreen);
       }},
      {"--fullscreen", "", "open the window full screen (F11 or Alt+Enter toggles it)",
       [](ProgramOptions& o, auto) { o.fullscreen = true; }},
      {"--audio-out", "FILE",
       "with --headless: mix the sound as a 48 kHz stereo device would (OpenAL Soft's loopback) into FILE "
       "as WAV, and write FILE.timeline with when each scene started and each page was taken",
       [](ProgramOptions& o, std::string_view v) { o.audioOut = ParsePath("--audio-out", v); }},
      {"--screenshot", "FILE", "write a frame to FILE as PNG (see --screenshot-frame) and go on",
       [](ProgramOptions& o, std::string_view v) { o.screenshot = ParsePath("--screenshot", v); }},
      {"--screenshot-frame", "N", "the frame --screenshot writes, 0 for the first (default 60)",
       [](ProgramOptions& o, std::string_view v) {
         o.screenshotFrame = ParseNumber<std::uint64_t>("--screenshot-frame", v, 0, kAnyNumber);
       }},
      {"--screenshot-count", "N",
       "write N frames in a row from --screenshot-frame, each FILE's name with its frame number "
       "(shot-0060.png)",
       [](ProgramOptions& o, std::string_view v) {
         o.screenshotCount = ParseNumber<std::uint64_t>("--screenshot-count", v, 1, kAnyNumber);
       }},
      {"--render-scale", "auto|S",
       "draw the 3-D scene at S (0.5 to 1) of the window, or auto to hold 60 frames a second; "
       "overrides the saved setting for this run",
       [](ProgramOptions& o, std::string_view v) {
         o.renderScale = engine::RenderScaleChoice::Parse(v);
         // No result must be an error, since an empty renderScale means the saved setting is used.
         if (!o.renderScale)
           throw UsageError("--render-scale: '" + std::string(v) +
                            "' is neither auto nor a scale from 0.5 to 1");
       }},
      {"--benchmark-frames", "N", "draw N frames as fast as possible, report frame times, then stop",
       [](ProgramOptions& o, std::string_view v) {
         o.benchmarkFrames = ParseNumber<std::uint64_t>("--benchmark-frames", v, 1, kAnyNumber);
       }},
      {"--ad-faults", "LIST", "make the stand-in ad plugin misbehave: comma-separated names, see README",
       [](ProgramOptions& o, std::string_view v) {
         // main catches only UsageError around ParseOptions, so the parser's invalid_argument is
         // converted, keeping its text.
         try {
           o.adFaults = engine::StandInAdMediation::ParseFaults(v);
         } catch (const std::invalid_argument& e) {
           throw UsageError(std::string("--ad-faults: ") + e.what());
         }
       }},
  };
  return options;
}

}  // namespace

ProgramOptions ParseOptions(const std::vector<std::string_view>& args) {
  ProgramOptions result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Splits at the first '=', so "--script=a=b" gives the value "a=b". Without '=', find returns
    // npos and substr keeps the whole argument.
    std::string_view name = arg.substr(0, arg.find('='));
    const Option* option = nullptr;
    for (const Option& candidate : Options()) {
      if (candidate.name == name) option = &candidate;
    }
    if (option == nullptr) throw UsageError("unknown option '" + std::string(arg) + "'");

    std::string_view value;
    // A shorter name means there was an '='. "--frames=" therefore passes an empty value on to
    // apply, and "--help=" is refused even though nothing follows.
    if (name.size() < arg.size()) {
      if (option->value.empty()) throw UsageError(std::string(name) + " takes no value");
      value = arg.substr(name.size() + 1);
    } else if (option->valueOptional) {
      // "--autoplay --seed 5" leaves --seed for the next round, while "--autoplay explore"
      // consumes both arguments.
      if (i + 1 < args.size() && !args[i + 1].starts_with("-")) value = args[++i];
    } else if (!option->value.empty()) {
      if (i + 1 == args.size()) {
        throw UsageError(std::string(name) + " needs a value (" + std::string(option->value) + ")");
      }
      // A required value is taken even with a leading dash, so "--script -moves" names a file.
      // Advancing i keeps the loop from reading the value as an option.
      value = args[++i];
    }
    // Runs in command-line order and overwrites, so "--seed 1 --seed 2" leaves 2.
    option->apply(result, value);
  }
  // The built-in player uses the keyboard and the mouse; on a phone's touch
  // controls it would stand still.
  if (result.autoplay && result.mobile)
    throw UsageError("--autoplay plays with keyboard and mouse: not with --mobile");
  // Tested after the loop so that --headless may come before or after --audio-out.
  if (!result.audioOut.empty() && !result.headless) throw UsageError("--audio-out needs --headless");
  // Tests whether a number was given, not its value, so "--screenshot-frame 0" also needs a file.
  if (result.screenshotFrame && result.screenshot.empty())
    throw UsageError("--screenshot-frame needs --screenshot FILE");
  if (result.screenshotCount && result.screenshot.empty())
    throw UsageError("--screenshot-count needs --screenshot FILE");
  return result;
}

std::string Usage(std::string_view program) {
  std::ostringstream text;
  text << "Usage: " << program << " [OPTION]...\n"
       << "Runs Vrakel from its start-up scene.\n\n";
  for (const Option& option : Options()) {
    std::string left = std::string(option.name);
    if (!option.value.empty()) left += " " + std::string(option.value);
    // Pads the left part to 24 characters: "--frames N" has 10 and gets 14 spaces. At 24 or more a
    // single space is used, because the unsigned subtraction would wrap around for longer names.
    text << "  " << left << std::string(left.size() < 24 ? 24 - left.size() : 1, ' ') << option.help << '\n';
  }
  return text.str();
}

}  // namespace app
