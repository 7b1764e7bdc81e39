// vrakel: reads the command line, picks a backend and runs the frame loop.
//
// Exit status: 0 after a normal run (frame limit, the game quit, the window
// closed, SIGINT or SIGTERM), 2 for a command line, script, scene or asset that
// cannot be used, 1 for anything else that stopped the engine.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "Options.hpp"
#include "engine/ContentCache.hpp"
#include "engine/DesktopBackend.hpp"
#include "engine/DynamicResolution.hpp"
#include "engine/Engine.hpp"
#include "engine/FramePresenter.hpp"
#include "engine/Gl.hpp"
#include "engine/HeadlessBackend.hpp"
#include "engine/LoadError.hpp"
#include "engine/Log.hpp"
#include "engine/OffscreenContext.hpp"
#include "engine/Script.hpp"
#include "game/AutoPlayer.hpp"

namespace {

// As near to the process's start as the program can see (static objects are
// made before main); the first frame's log line counts from here.
const double gProgramStart = engine::SteadySeconds();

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

// Frame times of a --benchmark-frames run, reported when it ends.
class FrameTimes {
 public:
  void Add(double seconds, const engine::RenderStats& stats) {
    times_.push_back(seconds * 1000.0);
    drawCalls_.push_back(stats.drawCalls);
    triangles_.push_back(stats.triangles);
  }
  void Report(const app::ProgramOptions& options, const std::string& renderer) {
    if (times_.empty()) return;
    const double mean =
        std::accumulate(times_.begin(), times_.end(), 0.0) / static_cast<double>(times_.size());
    std::printf(
        "Benchmark: %zu frames at %d x %d on %s: median %.2f ms, mean %.2f ms, 95th percentile %.2f ms; "
        "%lld draw calls and %lld triangles a frame (median).\n",
        times_.size(), options.width, options.height, renderer.c_str(), Percentile(times_, 0.5), mean,
        Percentile(times_, 0.95), static_cast<long long>(Percentile(drawCalls_, 0.5)),
        static_cast<long long>(Percentile(triangles_, 0.5)));
    std::fflush(stdout);
  }

 private:
  template <typename T>
  static T Percentile(std::vector<T> values, double fraction) {
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
  }
  std::vector<double> times_;
  std::vector<std::int64_t> drawCalls_;
  std::vector<std::int64_t> triangles_;
};

// Frames drawn without a window, for --headless screenshots and benchmarks.
struct OffscreenFrames {
  std::unique_ptr<engine::OffscreenContext> context;
  std::unique_ptr<engine::FramePresenter> presenter;

  // False, after a warning, when this machine cannot draw off-screen.
  bool Open(int width, int height) {
    std::string error;
    context = engine::OffscreenContext::Create(width, height, engine::GlApi::Core33, error);
    if (!context) {
      engine::Log::Warning("No off-screen frames (" + error + "): no screenshot or benchmark in --headless.");
      return false;
    }
    try {
      presenter = std::make_unique<engine::FramePresenter>();
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("No off-screen frames: ") + e.what());
      context.reset();
      return false;
    }
    return true;
  }
  void Draw(engine::Engine& engine) {
    context->Bind();
    presenter->Draw(engine, context->width(), context->height());
  }
};

int Run(const app::ProgramOptions& options) {
  std::vector<engine::ScriptAction> script;
  if (!options.script.empty()) {
    try {
      script = engine::LoadScript(options.script);
    } catch (const engine::ScriptError& e) {
      engine::Log::Error(e.what());
      return 2;
    }
  }

  engine::EngineOptions engineOptions;
  engineOptions.dataDir = options.dataDir.empty() ? engine::EngineOptions::DefaultDataDir() : options.dataDir;
  engineOptions.cacheDir = engine::ContentCache::DefaultFolder();
  engineOptions.bakeNavMeshOnLoad = true;
  engineOptions.seed = options.seed;
  engineOptions.editor = options.editor;
  engineOptions.mobile = options.mobile;
  engineOptions.screenWidth = options.width;
  engineOptions.screenHeight = options.height;
  const std::uint64_t screenshotFrame =
      options.screenshotFrame.value_or(app::ProgramOptions::kDefaultScreenshotFrame);
  const bool benchmark = options.benchmarkFrames.has_value();

  std::optional<engine::Engine> engine;
  try {
    engine.emplace(engineOptions);
    if (!engine->scenes().HasScene(options.scene)) {
      engine::Log::Error("Unknown scene \"" + options.scene + "\": there is no " +
                         engine->scenes().PathOf(options.scene).string() + ".");
      return 2;
    }

    std::unique_ptr<engine::Backend> backend;
    engine::DesktopBackend* window = nullptr;
    if (!options.headless) {
      engine::DesktopOptions desktop;
      desktop.width = options.width;
      desktop.height = options.height;
      desktop.fullscreen = options.fullscreen;
      desktop.vsync = !benchmark;
      desktop.script = script;
      desktop.screenshotPath = options.screenshot.string();
      desktop.screenshotFrame = screenshotFrame;
      desktop.screenshotFolder = engineOptions.dataDir / "screenshots";
      std::string error;
      if (auto opened = engine::DesktopBackend::Create(std::move(desktop), error)) {
        window = opened.get();
        backend = std::move(opened);
      } else {
        engine::Log::Warning("No window (" + error + "): running headless, paced to real time.");
      }
    }
    OffscreenFrames offscreen;
    bool drawOffscreen = false;
    if (!backend) {
      engine::HeadlessOptions headless;
      headless.realTime = !options.headless && !benchmark;
      headless.script = std::move(script);
      backend = std::make_unique<engine::HeadlessBackend>(std::move(headless));
      if (!options.screenshot.empty() || benchmark)
        drawOffscreen = offscreen.Open(options.width, options.height);
    }

    std::optional<game::AutoPlayer> autoplayer;
    if (options.autoplay) autoplayer.emplace(*engine);
    std::size_t reported = 0;  // matches the built-in player finished and we printed
    FrameTimes frameTimes;

    engine->quality().renderScaleOverride = options.renderScale;
    if (options.renderScale && !options.renderScale->automatic)
      engine->quality().sceneRenderScale = options.renderScale->fixed;
    engine::DynamicResolution dynamicResolution;
    double scaleSettledAt = 0.0;  // seconds into the run of the last change of an automatic scale
    const double runStart = engine::SteadySeconds();
    engine->Boot(options.scene);
    std::uint64_t frames = 0;
    std::optional<std::uint64_t> frameLimit = options.frames;
    if (benchmark && (!frameLimit || *frameLimit > *options.benchmarkFrames))
      frameLimit = options.benchmarkFrames;
    std::string reason = "the frame limit was reached";
    while (!frameLimit || frames < *frameLimit) {
      const double frameStart = engine::SteadySeconds();
      const double delta = backend->BeginFrame(*engine);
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
      const bool screenshotNow =
          !options.screenshot.empty() && engine->clock().frameCount() == screenshotFrame;
      if (drawOffscreen && (benchmark || screenshotNow)) {
        offscreen.Draw(*engine);
        if (screenshotNow) engine::SaveScreenshot(options.screenshot.string(), options.width, options.height);
      }
      backend->EndFrame(*engine);
      // How long a player looks at an empty window (scripts/bench-startup reads it).
      if (frames == 0 && window) {
        char line[96];
        std::snprintf(line, sizeof line, "First frame shown %.1f ms after start.",
                      (engine::SteadySeconds() - gProgramStart) * 1000.0);
        engine::Log::Info(line);
      }
      if (benchmark && (window || drawOffscreen)) {
        glFinish();  // the frame counts once the renderer has finished it
        frameTimes.Add(engine::SteadySeconds() - frameStart,
                       window ? window->stats() : offscreen.presenter->stats());
      }
      // An automatic scale judges frames that do not wait for the display:
      // under vsync every frame looks as long as the refresh interval, so the
      // scale holds where it is until the frame's own cost can be measured.
      if (benchmark && engine->quality().EffectiveRenderScale().automatic) {
        const float before = dynamicResolution.scale();
        dynamicResolution.AddFrame(engine::SteadySeconds() - frameStart);
        if (dynamicResolution.scale() != before) scaleSettledAt = engine::SteadySeconds() - runStart;
      }
      engine->quality().sceneRenderScale = engine->quality().EffectiveRenderScale().automatic
                                               ? dynamicResolution.scale()
                                               : engine->quality().EffectiveRenderScale().fixed;
      ++frames;
      if (gStopSignal != 0) {
        reason = gStopSignal == SIGINT ? "interrupted" : "terminated";
        break;
      }
      if (engine->quitRequested() || backend->wantsQuit()) {
        reason = "the game quit";
        break;
      }
    }
    engine::Log::Info("Stopped after " + std::to_string(frames) + " frames: " + reason + ".");
    if (benchmark) {
      if (window || drawOffscreen) {
        frameTimes.Report(options, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        const engine::RenderScaleChoice choice = engine->quality().EffectiveRenderScale();
        if (choice.automatic)
          std::printf("Benchmark: render scale %.3f (auto, settled %.1f s into the run).\n",
                      static_cast<double>(dynamicResolution.scale()), scaleSettledAt);
        else
          std::printf("Benchmark: render scale %.3f (fixed).\n", static_cast<double>(choice.fixed));
        std::fflush(stdout);
      } else {
        std::printf("Benchmark: no frames were drawn (no window and no off-screen context).\n");
      }
    }
    if (autoplayer && !autoplayer->outcome())
      std::printf("Autoplay: the match did not end (%s).\n", reason.c_str());
    engine->Shutdown();
    // The window and its context go before the engine they drew.
    backend.reset();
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
