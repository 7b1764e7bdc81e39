// vrakel: reads the command line, picks a backend and runs the frame loop.
//
// Exit status: 0 after a normal run (frame limit, the game quit, the window
// closed, SIGINT or SIGTERM), 2 for a command line, script, scene or asset that
// cannot be used, 1 for anything else that stopped the engine.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Options.hpp"
#include "engine/Engine.hpp"
#include "engine/HeadlessBackend.hpp"
#include "engine/LoadError.hpp"
#include "engine/Log.hpp"
#include "engine/Script.hpp"
#include "game/AutoPlayer.hpp"

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) { gStopSignal = signal; }

// A first Ctrl-C ends the run after the current frame and saves; a second one,
// should shutting down hang, kills the program as usual (SA_RESETHAND).
void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// The --log file: each line goes out in one write() on an O_APPEND file, so a
// process killed at any moment leaves only whole lines behind.
class LogFile {
 public:
  explicit LogFile(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644)) {}
  ~LogFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }

  void Write(engine::LogLevel level, std::string_view text) {
    std::string line = engine::ToString(level);
    line += '\t';
    // A line break inside the text would split the entry for readers going line by line.
    for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    std::string_view rest = line;
    while (!rest.empty()) {
      ssize_t written = ::write(fd_, rest.data(), rest.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;  // a full disk must not take the game down with it
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
  }

 private:
  int fd_;
};

void WriteToConsole(engine::LogLevel level, std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\n", engine::ToString(level), static_cast<int>(text.size()), text.data());
}

// Resident memory of this process in megabytes, or 0 when unknown.
double ResidentMegabytes() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0.0;
  unsigned long size = 0, resident = 0;
  const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
  std::fclose(statm);
  return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6 : 0.0;
}

// One line on standard output per match the built-in player finished.
void ReportMatch(const app::ProgramOptions& options, std::size_t index,
                 const game::AutoPlayer::Outcome& outcome) {
  const std::string ended = game::AutoPlayer::Describe(outcome);
  if (options.matches == 1)
    std::printf("Autoplay: %s.\n", ended.c_str());
  else
    std::printf("Autoplay: match %zu: %s (resident %.1f MB).\n", index + 1, ended.c_str(),
                ResidentMegabytes());
  std::fflush(stdout);
}

int Run(const app::ProgramOptions& options) {
  engine::HeadlessOptions headless;
  headless.realTime = !options.headless;
  if (!options.script.empty()) {
    try {
      headless.script = engine::LoadScript(options.script);
    } catch (const engine::ScriptError& e) {
      engine::Log::Error(e.what());
      return 2;
    }
  }

  engine::EngineOptions engineOptions;
  engineOptions.dataDir = options.dataDir.empty() ? engine::EngineOptions::DefaultDataDir() : options.dataDir;
  engineOptions.seed = options.seed;
  engineOptions.editor = options.editor;
  engineOptions.mobile = options.mobile;
  engineOptions.screenWidth = options.width;
  engineOptions.screenHeight = options.height;

  std::optional<engine::Engine> engine;
  try {
    engine.emplace(engineOptions);
    if (!engine->scenes().HasScene(options.scene)) {
      engine::Log::Error("Unknown scene \"" + options.scene + "\": there is no " +
                         engine->scenes().PathOf(options.scene).string() + ".");
      return 2;
    }
    if (!options.headless) {
      engine::Log::Info("No window backend is built yet: running headless, paced to real time.");
    }
    engine::HeadlessBackend backend(std::move(headless));

    std::optional<game::AutoPlayer> autoplayer;
    if (options.autoplay) autoplayer.emplace(*engine);
    std::size_t reported = 0;  // matches the built-in player finished and we printed

    engine->Boot(options.scene);
    std::uint64_t frames = 0;
    std::string reason = "the frame limit was reached";
    while (!options.frames || frames < *options.frames) {
      const double delta = backend.BeginFrame(*engine);
      if (autoplayer) {
        autoplayer->BeforeFrame();
        const auto& outcomes = autoplayer->outcomes();
        for (; reported < outcomes.size(); ++reported) ReportMatch(options, reported, outcomes[reported]);
        if (reported >= options.matches) {
          reason = options.matches == 1 ? "the match was " + game::AutoPlayer::Describe(outcomes.back())
                                        : std::to_string(reported) + " matches were played";
          break;
        }
      }
      engine->Frame(delta);
      backend.EndFrame(*engine);
      ++frames;
      if (gStopSignal != 0) {
        reason = gStopSignal == SIGINT ? "interrupted" : "terminated";
        break;
      }
      if (engine->quitRequested() || backend.wantsQuit()) {
        reason = "the game quit";
        break;
      }
    }
    engine::Log::Info("Stopped after " + std::to_string(frames) + " frames: " + reason + ".");
    if (autoplayer && !autoplayer->outcome())
      std::printf("Autoplay: the match did not end (%s).\n", reason.c_str());
    engine->Shutdown();
  } catch (const engine::LoadError& e) {
    engine::Log::Error(e.what());
    return 2;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("The engine stopped: ") + e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "vrakel";
  app::ProgramOptions options;
  try {
    options = app::ParseOptions(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const app::UsageError& e) {
    std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), e.what(), app::Usage(program).c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(app::Usage(program).c_str(), stdout);
    return 0;
  }

  std::unique_ptr<LogFile> logFile;
  if (!options.logFile.empty()) {
    logFile = std::make_unique<LogFile>(options.logFile.string());
    if (!logFile->isOpen()) {
      std::fprintf(stderr, "%s: --log: cannot open %s: %s\n", program.c_str(), options.logFile.c_str(),
                   std::strerror(errno));
      return 2;
    }
  }
  const int console = engine::Log::Attach(WriteToConsole);
  const int file = logFile ? engine::Log::Attach([&logFile](engine::LogLevel level, std::string_view text) {
    logFile->Write(level, text);
  })
                           : 0;
  InstallStopHandlers();

  const int status = Run(options);

  if (file != 0) engine::Log::Detach(file);
  engine::Log::Detach(console);
  return status;
}
