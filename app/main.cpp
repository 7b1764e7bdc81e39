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
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "Options.hpp"
#include "engine/Application.hpp"
#include "engine/Audio.hpp"
#include "engine/Clock.hpp"
#include "engine/ContentCache.hpp"
#include "engine/DynamicResolution.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/HeadlessBackend.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/LoadError.hpp"
#include "engine/Localization.hpp"
#include "engine/Log.hpp"
#include "engine/Routine.hpp"
#include "engine/Scenes.hpp"
#include "engine/Script.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/AutoPlayer.hpp"
#include "game/GameManager.hpp"
#include "game/VrakelMan.hpp"
#include "game/VrakelManAI.hpp"
#include "present/DesktopBackend.hpp"
#include "present/FramePresenter.hpp"
#include "present/Gl.hpp"
#include "present/OffscreenContext.hpp"
#include "present/OpenAlOutput.hpp"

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
  // `width` x `height`: what the frames were drawn at (a page's canvas
  // follows its box, whatever the options said).
  void Report(int width, int height, const std::string& renderer) {
    if (times_.empty()) return;
    const double mean =
        std::accumulate(times_.begin(), times_.end(), 0.0) / static_cast<double>(times_.size());
    std::printf(
        "Benchmark: %zu frames at %d x %d on %s: median %.2f ms, mean %.2f ms, 95th percentile %.2f ms; "
        "%lld draw calls and %lld triangles a frame (median).\n",
        times_.size(), width, height, renderer.c_str(), Percentile(times_, 0.5), mean,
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

// --audio-out: the game's sound mixed headless by OpenAL Soft's loopback
// device, as a sound card would play it, frame by frame with the engine's
// fixed clock, so the same seed gives the same file. The WAV (32-bit float
// stereo) grows as the run goes; its header is finished when the run ends.
// Beside it, FILE.timeline says when (seconds into the file) each scene
// was first the active one at the end of a frame (a scene that hands over
// within its first frame never shows) and each page of a match was taken:
//   scene Menu 0.500
//   page 1 18.300
class SoundRecorder {
 public:
  static constexpr int kRate = 48000;

  // Null, after an error, when the loopback device or the files cannot be had.
  static std::unique_ptr<SoundRecorder> Open(const std::filesystem::path& path) {
    std::string error;
    auto output = engine::OpenAlOutput::OpenLoopback(kRate, error);
    if (!output) {
      engine::Log::Error("--audio-out: " + error);
      return nullptr;
    }
    std::unique_ptr<SoundRecorder> recorder(new SoundRecorder(std::move(output)));
    recorder->wav_ = std::fopen(path.c_str(), "wb");
    std::filesystem::path timeline = path;
    timeline += ".timeline";
    recorder->timeline_ = std::fopen(timeline.c_str(), "w");
    if (recorder->wav_ == nullptr || recorder->timeline_ == nullptr) {
      engine::Log::Error("--audio-out: cannot write " + path.string() + ": " + std::strerror(errno));
      return nullptr;
    }
    recorder->WriteHeader();
    return recorder;
  }
  ~SoundRecorder() {
    if (wav_ != nullptr) {
      WriteHeader();
      std::fclose(wav_);
    }
    if (timeline_ != nullptr) std::fclose(timeline_);
  }
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;

  // After each frame: mirrors the engine's sound and mixes the frame's time.
  void AfterFrame(engine::Engine& engine) {
    const double at = static_cast<double>(frames_) / kRate;
    const std::string scene = engine.scenes().activeSceneName();
    if (scene != scene_) {
      scene_ = scene;
      pages_ = 0;
      std::fprintf(timeline_, "scene %s %.3f\n", scene.c_str(), at);
    }
    if (auto* manager = engine.world().FindObjectOfType<game::GameManager>())
      for (; pages_ < manager->pages; ++pages_) std::fprintf(timeline_, "page %d %.3f\n", pages_ + 1, at);
    output_->Update(engine);
    owed_ += static_cast<double>(engine.clock().unscaledDeltaTime()) * kRate;
    const int frames = static_cast<int>(owed_);
    owed_ -= frames;
    if (frames <= 0) return;
    const std::vector<float> samples = output_->Render(frames);
    std::fwrite(samples.data(), sizeof(float), samples.size(), wav_);
    frames_ += static_cast<std::uint64_t>(frames);
  }

 private:
  explicit SoundRecorder(std::unique_ptr<engine::OpenAlOutput> output) : output_(std::move(output)) {}

  void WriteHeader() {
    const auto put32 = [this](std::uint32_t v) { std::fwrite(&v, 4, 1, wav_); };
    const auto put16 = [this](std::uint16_t v) { std::fwrite(&v, 2, 1, wav_); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(frames_ * 2 * sizeof(float));
    std::fseek(wav_, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, wav_);
    put32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, wav_);
    put32(16);
    put16(3);  // IEEE float
    put16(2);
    put32(kRate);
    put32(kRate * 2 * sizeof(float));
    put16(2 * sizeof(float));
    put16(32);
    std::fwrite("data", 1, 4, wav_);
    put32(bytes);
    std::fseek(wav_, 0, SEEK_END);
  }

  std::unique_ptr<engine::OpenAlOutput> output_;
  std::FILE* wav_ = nullptr;
  std::FILE* timeline_ = nullptr;
  std::uint64_t frames_ = 0;
  double owed_ = 0.0;
  std::string scene_;
  int pages_ = 0;
};

// One run of the program: everything the frame loop needs, kept together so
// that the loop can be driven by a plain `while` on a desktop or, in a web
// page, by the browser calling Step once per animation frame.
class Session {
 public:
  explicit Session(const app::ProgramOptions& options) : options_(options) {}

  // Loads the start scene and opens the backend; a status to exit with when
  // the run cannot start.
  std::optional<int> Start() {
    if (!options_.script.empty()) {
      try {
        script_ = engine::LoadScript(options_.script);
      } catch (const engine::ScriptError& e) {
        engine::Log::Error(e.what());
        return 2;
      }
    }
    return Guard([this]() -> std::optional<int> {
      const engine::EngineOptions engineOptions = EngineOptionsOf(options_);
      screenshotFrame_ = options_.screenshotFrame.value_or(app::ProgramOptions::kDefaultScreenshotFrame);
      screenshotCount_ = options_.screenshotCount.value_or(1);
      benchmark_ = options_.benchmarkFrames.has_value();

      engine_.emplace(engineOptions);
      if (auto* standIn = dynamic_cast<engine::StandInAdMediation*>(&engine_->adMediation()))
        standIn->options.faults = options_.adFaults;
      if (!engine_->scenes().HasScene(options_.scene)) {
        engine::Log::Error("Unknown scene \"" + options_.scene + "\": there is no " +
                           engine_->scenes().PathOf(options_.scene).string() + ".");
        return 2;
      }

      if (!options_.headless) OpenWindow(engineOptions.dataDir / "screenshots");
      if (!backend_) OpenHeadless();
      if (!options_.audioOut.empty()) {
        recorder_ = SoundRecorder::Open(options_.audioOut);
        if (!recorder_) return 2;
      }

      if (options_.autoplay)
        autoplayer_.emplace(*engine_, options_.explore ? game::AutoPlayer::Mode::Explore
                                                       : game::AutoPlayer::Mode::AllKnowing);
      engine_->quality().renderScaleOverride = options_.renderScale;
      if (options_.renderScale && !options_.renderScale->automatic)
        engine_->quality().sceneRenderScale = options_.renderScale->fixed;
      runStart_ = engine::SteadySeconds();
      engine_->Boot(options_.scene);
      frameLimit_ = options_.frames;
      if (benchmark_ && (!frameLimit_ || *frameLimit_ > *options_.benchmarkFrames))
        frameLimit_ = options_.benchmarkFrames;
      return std::nullopt;
    });
  }

  // Runs one frame; false once the run should end (then call Finish), or
  // with a status to exit with when the engine stopped.
  bool Step() {
    if (frameLimit_ && frames_ >= *frameLimit_) return false;
    status_ = Guard([this]() -> std::optional<int> {
      stepContinues_ = StepFrame();
      return std::nullopt;
    });
    return status_ ? false : stepContinues_;
  }

  // Reports and shuts down; the status to exit with.
  int Finish() {
    if (status_) return *status_;
    const std::optional<int> status = Guard([this]() -> std::optional<int> {
      engine::Log::Info("Stopped after " + std::to_string(frames_) + " frames: " + reason_ + ".");
      if (benchmark_) {
        if (window_ || drawOffscreen_) {
          frameTimes_.Report(window_ ? engine::Screen::width() : options_.width,
                             window_ ? engine::Screen::height() : options_.height,
                             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
          const engine::RenderScaleChoice choice = engine_->quality().EffectiveRenderScale();
          if (choice.automatic)
            std::printf("Benchmark: render scale %.3f (auto, settled %.1f s into the run).\n",
                        static_cast<double>(dynamicResolution_.scale()), scaleSettledAt_);
          else
            std::printf("Benchmark: render scale %.3f (fixed).\n", static_cast<double>(choice.fixed));
          std::fflush(stdout);
        } else {
          std::printf("Benchmark: no frames were drawn (no window and no off-screen context).\n");
        }
      }
      if (autoplayer_ && !autoplayer_->outcome()) {
        // The explorer tells how far it got: what it found, and what it never saw.
        const auto progress = autoplayer_->progress();
        std::string got;
        if (progress && progress->explored) {
          got = game::AutoPlayer::Describe(*progress);
          got = " after" + got.substr(got.find(" in ") + 3);
        }
        std::printf("Autoplay: the match did not end (%s)%s.\n", reason_.c_str(), got.c_str());
      }
      recorder_.reset();
      engine_->Shutdown();
      // The window and its context go before the engine they drew.
      backend_.reset();
      return std::nullopt;
    });
    return status.value_or(0);
  }

 private:
  // The engine's options for a run of the program with `options`.
  static engine::EngineOptions EngineOptionsOf(const app::ProgramOptions& options) {
    engine::EngineOptions engineOptions;
    engineOptions.dataDir =
        options.dataDir.empty() ? engine::EngineOptions::DefaultDataDir() : options.dataDir;
    engineOptions.cacheDir = engine::ContentCache::DefaultFolder();
    engineOptions.bakeNavMeshOnLoad = true;
    engineOptions.seed = options.seed;
    engineOptions.editor = options.editor;
    engineOptions.mobile = options.mobile;
    engineOptions.screenDpi = options.dpi;
    engineOptions.screenWidth = options.width;
    engineOptions.screenHeight = options.height;
    return engineOptions;
  }

  // The desktop backend, a window, when one opens; the player's own
  // screenshots (F12) go into `screenshots`. Without a display it says so
  // and leaves the backend to OpenHeadless.
  void OpenWindow(const std::filesystem::path& screenshots) {
    engine::DesktopOptions desktop;
    desktop.width = options_.width;
    desktop.height = options_.height;
    desktop.fullscreen = options_.fullscreen;
    desktop.vsync = !benchmark_;
    desktop.script = script_;
    desktop.screenshotPath = options_.screenshot.string();
    desktop.screenshotFrame = screenshotFrame_;
    desktop.screenshotCount = screenshotCount_;
    desktop.screenshotFolder = screenshots;
    desktop.fadeIn = options_.screenshot.empty() && !benchmark_;
    std::string error;
    if (auto opened = engine::DesktopBackend::Create(std::move(desktop), error)) {
      window_ = opened.get();
      backend_ = std::move(opened);
    } else {
      engine::Log::Warning("No window (" + error + "): running headless, paced to real time.");
    }
  }

  // The headless backend, paced to real time when a window was wanted; it
  // draws off-screen when a screenshot or the benchmark needs frames.
  void OpenHeadless() {
    engine::HeadlessOptions headless;
    headless.realTime = !options_.headless && !benchmark_;
    const bool scriptShots = std::any_of(script_.begin(), script_.end(), [](const engine::ScriptAction& a) {
      return a.kind == engine::ScriptAction::Kind::Screenshot;
    });
    headless.script = std::move(script_);
    if (!options_.screenshot.empty() || benchmark_ || scriptShots)
      drawOffscreen_ = offscreen_.Open(options_.width, options_.height);
    if (drawOffscreen_)
      headless.screenshot = [this](const std::string& file) { scriptShots_.push_back(file); };
    backend_ = std::make_unique<engine::HeadlessBackend>(std::move(headless));
  }

  // Runs `body`, turning what escapes it into the status to exit with.
  template <typename Body>
  static std::optional<int> Guard(Body&& body) {
    try {
      return body();
    } catch (const engine::LoadError& e) {
      engine::Log::Error(e.what());
      return 2;
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("The engine stopped: ") + e.what());
      return 1;
    }
  }

  bool StepFrame() {
    const double frameStart = engine::SteadySeconds();
    const double cpuStart = engine::ThreadCpuSeconds();
    if (drawOffscreen_ && benchmark_) offscreen_.presenter->MarkFrameStart();
    const double delta = backend_->BeginFrame(*engine_);
    if (autoplayer_) {
      autoplayer_->BeforeFrame();
      const auto& outcomes = autoplayer_->outcomes();
      for (; reported_ < outcomes.size(); ++reported_) ReportMatch(options_, reported_, outcomes[reported_]);
      if (reported_ >= options_.matches) {
        reason_ = options_.matches == 1 ? "the match was " + game::AutoPlayer::Describe(outcomes.back())
                                        : std::to_string(reported_) + " matches were played";
        return false;
      }
    }
    engine_->Frame(delta);
    const std::uint64_t frame = engine_->clock().frameCount();
    const bool screenshotNow = !options_.screenshot.empty() && frame >= screenshotFrame_ &&
                               frame - screenshotFrame_ < screenshotCount_;
    if (drawOffscreen_ && (benchmark_ || screenshotNow || !scriptShots_.empty())) {
      offscreen_.Draw(*engine_);
      for (const std::string& file : std::exchange(scriptShots_, {}))
        engine::SaveScreenshot(file, options_.width, options_.height);
      if (screenshotNow)
        engine::SaveScreenshot(
            engine::ScreenshotSequencePath(options_.screenshot.string(), frame, screenshotCount_),
            options_.width, options_.height);
    }
    backend_->EndFrame(*engine_);
    if (recorder_) recorder_->AfterFrame(*engine_);
    // The swap (where vsync waits for the display) and, in a benchmark, the
    // wait for the renderer to finish are no part of what the frame cost.
    double waitedCpu = window_ ? window_->swapCpuSeconds() : 0.0;
    // How long a player looks at an empty window (scripts/bench-startup reads it).
    if (frames_ == 0 && window_) {
      char line[96];
      std::snprintf(line, sizeof line, "First frame shown %.1f ms after start.",
                    (engine::SteadySeconds() - gProgramStart) * 1000.0);
      engine::Log::Info(line);
    }
    if (benchmark_ && (window_ || drawOffscreen_)) {
      const double finishStart = engine::ThreadCpuSeconds();
      glFinish();  // the frame counts once the renderer has finished it
      waitedCpu += engine::ThreadCpuSeconds() - finishStart;
      frameTimes_.Add(engine::SteadySeconds() - frameStart,
                      window_ ? window_->stats() : offscreen_.presenter->stats());
    }
    UpdateRenderScale(frameStart, engine::ThreadCpuSeconds() - cpuStart - waitedCpu);
    ++frames_;
    if (gStopSignal != 0) {
      reason_ = gStopSignal == SIGINT ? "interrupted" : "terminated";
      return false;
    }
    if (engine_->quitRequested() || backend_->wantsQuit()) {
      reason_ = "the game quit";
      return false;
    }
    return true;
  }

  // The scale the next frame's scene is drawn at. An automatic scale judges
  // what each drawn frame cost (see engine::DynamicResolution), so it works
  // the same with vsync as without. The main thread's part is its CPU time,
  // which stands still wherever the thread waits for the display or the GPU;
  // the GPU's part comes from the presenter's timer.
  void UpdateRenderScale(double frameStart, double cpuSeconds) {
    const double now = engine::SteadySeconds();
    engine::FrameCost cost;
    cost.seconds = now - (lastFrameEnd_ > 0.0 ? lastFrameEnd_ : frameStart);
    cost.cpuSeconds = std::max(0.0, cpuSeconds);
    lastFrameEnd_ = now;
    engine::QualityState& quality = engine_->quality();
    const engine::RenderScaleChoice choice = quality.EffectiveRenderScale();
    if (!choice.automatic) {
      quality.sceneRenderScale = choice.fixed;
      return;
    }
    if (window_ || drawOffscreen_) {
      cost.gpuSeconds = window_ ? window_->gpuSeconds() : offscreen_.presenter->gpuSeconds();
      const float before = dynamicResolution_.scale();
      dynamicResolution_.AddFrame(cost);
      if (dynamicResolution_.scale() != before) {
        scaleSettledAt_ = now - runStart_;
        char line[96];
        std::snprintf(line, sizeof line, "Render scale %.3f (auto).",
                      static_cast<double>(dynamicResolution_.scale()));
        engine::Log::Info(line);
      }
    }
    quality.sceneRenderScale = dynamicResolution_.scale();
  }

  const app::ProgramOptions& options_;
  std::vector<engine::ScriptAction> script_;
  std::vector<std::string> scriptShots_;  // the script's `screenshot` files for this frame
  std::uint64_t screenshotFrame_ = 0;
  std::uint64_t screenshotCount_ = 1;
  bool benchmark_ = false;
  // The engine outlives the backend and the frames that draw it.
  std::optional<engine::Engine> engine_;
  OffscreenFrames offscreen_;
  bool drawOffscreen_ = false;
  std::unique_ptr<engine::Backend> backend_;
  engine::DesktopBackend* window_ = nullptr;
  std::optional<game::AutoPlayer> autoplayer_;
  std::unique_ptr<SoundRecorder> recorder_;
  std::size_t reported_ = 0;  // matches the built-in player finished and we printed
  FrameTimes frameTimes_;
  engine::DynamicResolution dynamicResolution_;
  double runStart_ = 0.0;
  double scaleSettledAt_ = 0.0;  // seconds into the run of the last change of an automatic scale
  double lastFrameEnd_ = 0.0;
  std::uint64_t frames_ = 0;
  std::optional<std::uint64_t> frameLimit_;
  std::string reason_ = "the frame limit was reached";
  bool stepContinues_ = true;
  std::optional<int> status_;
};

int Run(const app::ProgramOptions& options) {
  Session session(options);
  if (const std::optional<int> status = session.Start()) return *status;
  while (session.Step()) {
  }
  return session.Finish();
}

#ifdef __EMSCRIPTEN__
// In a web page the browser owns the loop: it calls StepInPage once per
// animation frame (or as fast as it can for --benchmark-frames) until the
// run ends. The page hears the log and the frames through Module hooks.

// clang-format off
EM_JS(void, TellPage, (const char* hook, int number, const char* text), {
  const handler = Module[UTF8ToString(hook)];
  if (typeof handler === "function") handler(number, UTF8ToString(text));
});
// clang-format on

// A page can be closed at any moment and no quit follows: changed saved
// data is written soon after the change, at most once a second.
void SaveSoon() {
  static double lastSave = -1.0;
  engine::Engine* running = engine::Engine::TryGet();
  if (running == nullptr || !running->store().dirty()) return;
  const double now = engine::SteadySeconds();
  if (lastSave >= 0.0 && now - lastSave < 1.0) return;
  lastSave = now;
  running->store().Save();
}

void StepInPage(void* data) {
  auto* session = static_cast<Session*>(data);
  static bool firstFrame = true;
  if (session->Step()) {
    if (std::exchange(firstFrame, false)) TellPage("onFirstFrame", 0, "");
    SaveSoon();
    return;
  }
  emscripten_cancel_main_loop();
  const int status = session->Finish();
  TellPage("onEngineExit", status, "");
}

int RunInPage(const app::ProgramOptions& options) {
  // Both live as long as the page: the browser keeps calling into them.
  static const app::ProgramOptions kept = options;
  static Session session(kept);
  if (const std::optional<int> status = session.Start()) return *status;
  emscripten_set_main_loop_arg(StepInPage, &session, 0, false);
  if (options.benchmarkFrames) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// What the page may call. Every text may be anything the page sends.
extern "C" {

// A page-to-scene message, as a portal's SDK sends it (SendMessage in the
// host script); delivered between frames like every page message.
EMSCRIPTEN_KEEPALIVE void vrakel_send_message(const char* object, const char* method, const char* value) {
  if (engine::Engine::TryGet() == nullptr || object == nullptr || method == nullptr) return;
  engine::Application::DeliverMessage(object, method, value != nullptr ? value : "");
}

// The page is going away: what is not saved yet is saved now.
EMSCRIPTEN_KEEPALIVE void vrakel_save() {
  if (engine::Engine* running = engine::Engine::TryGet()) running->store().Save();
}

// `english` in the game's current language, from its caption tables (the
// page's own texts, such as the notice to turn the phone).
EMSCRIPTEN_KEEPALIVE const char* vrakel_translate(const char* english) {
  static std::string text;
  text = english != nullptr ? english : "";
  if (engine::Engine::TryGet() != nullptr) text = engine::Localization::Current().Translate(text);
  return text.c_str();
}

// For the page's tests (the game never calls it): stands the player 1.5 m
// before the first page still in the level and turns the view onto it, as
// the headless tests' LookAt does, so a test can take it by touch. Returns
// the page's number, or 0 with no match or no page left.
EMSCRIPTEN_KEEPALIVE int vrakel_place_page_in_reach() {
  engine::Engine* running = engine::Engine::TryGet();
  if (running == nullptr) return 0;
  engine::World& world = running->world();
  engine::GameObject* player = world.Find("Player");
  engine::FirstPersonLook* look = nullptr;
  for (engine::FirstPersonLook* found : world.FindObjectsOfType<engine::FirstPersonLook>()) look = found;
  if (player == nullptr || look == nullptr) return 0;
  for (int number = 1; number <= 8; ++number) {
    engine::GameObject* page = world.FindWithTag("Page" + std::to_string(number));
    if (page == nullptr || !page->activeInHierarchy()) continue;
    const engine::Vector3 at = page->transform().position();
    engine::Vector3 away = -page->transform().forward();
    away.y = 0.0f;
    const float length = std::hypot(away.x, away.z);
    away = length < 1e-3f ? engine::Vector3(0, 0, -1) : away / length;
    // The eye stands where it stood on the body; the view turns from there.
    const engine::Vector3 eyeOnBody = look->transform().position() - player->transform().position();
    player->transform().SetPosition(engine::Vector3(at.x, 0.92f, at.z) + away * 1.5f);
    const engine::Vector3 to = at - (player->transform().position() + eyeOnBody);
    look->SetView(std::atan2(to.x, to.z) * 57.29578f, std::atan2(to.y, std::hypot(to.x, to.z)) * 57.29578f);
    return number;
  }
  return 0;
}

// For the page's tests (the game never calls it): holds the stalker where it
// stands, so that a test of the controls is not ended by a catch wherever
// the match's stalker happened to be. Returns how many were held.
EMSCRIPTEN_KEEPALIVE int vrakel_hold_stalker() {
  engine::Engine* running = engine::Engine::TryGet();
  if (running == nullptr) return 0;
  int held = 0;
  for (game::VrakelMan* stalker : running->world().FindObjectsOfType<game::VrakelMan>()) {
    stalker->SetEnabled(false);
    ++held;
  }
  for (game::VrakelManAI* stalker : running->world().FindObjectsOfType<game::VrakelManAI>()) {
    stalker->SetEnabled(false);
    ++held;
  }
  return held;
}

// What the page and its tests read of the running game, as JSON.
EMSCRIPTEN_KEEPALIVE const char* vrakel_state() {
  static std::string text;
  engine::Engine* running = engine::Engine::TryGet();
  if (running == nullptr) return "{}";
  nlohmann::json state = {{"scene", running->scenes().activeSceneName()},
                          {"timeScale", engine::Time::timeScale()},
                          {"audioPaused", engine::AudioListener::pause()},
                          {"volume", engine::AudioListener::volume()},
                          {"frame", running->clock().frameCount()},
                          {"width", engine::Screen::width()},
                          {"height", engine::Screen::height()},
                          {"cursorLocked", engine::Cursor::lockState() == engine::CursorLockMode::Locked},
                          {"mobile", engine::Application::isMobilePlatform()},
                          {"time", engine::Time::time()}};
  // The player in a match: where it stands (metres) and where it looks
  // (degrees), and the pages it has taken.
  for (const engine::FirstPersonLook* look : running->world().FindObjectsOfType<engine::FirstPersonLook>()) {
    const engine::Vector3 at = look->transform().position();
    state["player"] = {{"x", at.x}, {"y", at.y}, {"z", at.z}, {"yaw", look->yaw()}, {"pitch", look->pitch()}};
    break;
  }
  for (const game::GameManager* manager : running->world().FindObjectsOfType<game::GameManager>()) {
    state["pages"] = manager->pages;
    break;
  }
  state["touches"] = running->input().touches().size();
  // The texts the interface drew last, where they are in screen pixels (the
  // canvas's pixels), so a page or a test can find a button by its text.
  // Widgets likewise, each by its type and the first rectangle it drew.
  nlohmann::json texts = nlohmann::json::array(), widgets = nlohmann::json::array();
  auto place = [](const engine::Rect& rect) {
    return nlohmann::json{{"x", rect.x}, {"y", rect.y}, {"w", rect.width}, {"h", rect.height}};
  };
  std::set<const engine::Widget*> seen;
  for (const engine::Canvas* canvas : running->world().FindObjectsOfType<engine::Canvas>()) {
    for (const engine::UiDrawCommand& command : canvas->lastDraw()) {
      if (command.kind == engine::UiDrawCommand::Kind::Text && !command.text.empty()) {
        nlohmann::json text = place(command.rect);
        text["text"] = command.text;
        texts.push_back(std::move(text));
      } else if (command.kind == engine::UiDrawCommand::Kind::Rect && command.widget != nullptr &&
                 seen.insert(command.widget).second) {
        nlohmann::json widget = place(command.rect);
        widget["type"] = command.widget->TypeName();
        widgets.push_back(std::move(widget));
      }
    }
  }
  state["texts"] = std::move(texts);
  state["widgets"] = std::move(widgets);
  text = state.dump();
  return text.c_str();
}
}
#endif

// The first line of every log, so a report says which build wrote it.
constexpr const char* kVersionLine = "Vrakel " VRAKEL_VERSION ".";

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
  if (options.version) {
    std::printf("vrakel %s\n", VRAKEL_VERSION);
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
#ifdef __EMSCRIPTEN__
  // The page prints each line at its level (console.info, warn, error).
  engine::Log::Attach([](engine::LogLevel level, std::string_view text) {
    TellPage("onEngineLog", static_cast<int>(level), std::string(text).c_str());
  });
  engine::Log::Info(kVersionLine);
  return RunInPage(options);
#endif
  const int console = engine::Log::Attach(WriteToConsole);
  const int file = logFile ? engine::Log::Attach([&logFile](engine::LogLevel level, std::string_view text) {
    logFile->Write(level, text);
  })
                           : 0;
  InstallStopHandlers();
  engine::Log::Info(kVersionLine);

  const int status = Run(options);

  if (file != 0) engine::Log::Detach(file);
  engine::Log::Detach(console);
  return status;
}
