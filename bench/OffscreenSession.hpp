// What the drawing benchmarks share: an off-screen OpenGL context at 1280 x
// 720 and an engine of that screen size with the SDK started, as the program
// draws, its log kept quiet. A machine without one skips the benchmark.
//
// A session can stand in for a weaker machine: given a number of cores, the
// benchmark's thread and the software rasteriser's threads (started with the
// context, so they inherit it) are pinned to that many of the cores the
// process may use, and llvmpipe is told to start as many rasteriser threads
// (LP_NUM_THREADS, read when its EGL display is initialised; the display is
// terminated before and after so that it is read afresh). This is the same
// as running the whole process under `LP_NUM_THREADS=N taskset -c ...`.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "present/OffscreenContext.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace bench_support {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 720;

// The surfaceless EGL display is made afresh at the next context, with the
// environment and affinity of that moment.
inline void TerminateSurfacelessDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) return;
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
  if (display != EGL_NO_DISPLAY) eglTerminate(display);
}

class OffscreenSession {
 public:
  // `cores`: 0 for the whole machine, else the number of cores to draw on.
  explicit OffscreenSession(benchmark::State& state, int cores = 0) {
    if (cores > 0 && !PinTo(cores)) {
      state.SkipWithError(("this process may not use " + std::to_string(cores) + " cores").c_str());
      return;
    }
    std::string error;
    context_ = engine::OffscreenContext::Create(kWidth, kHeight, engine::GlApi::Core33, error);
    if (!context_) {
      state.SkipWithError(("no off-screen OpenGL: " + error).c_str());
      return;
    }
    quiet_ = engine::Log::Attach([](engine::LogLevel, std::string_view) {});
    engine::EngineOptions options;
    options.seed = 7;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    engine_.emplace(options);
    zorva::Bootstrap::Initialize();
  }
  ~OffscreenSession() {
    if (engine_) {
      zorva::ZorvaSDK::Shutdown();
      engine_->Shutdown();
      engine_.reset();
      engine::Log::Detach(quiet_);
    }
    context_.reset();
    if (pinned_) Unpin();
  }
  OffscreenSession(const OffscreenSession&) = delete;
  OffscreenSession& operator=(const OffscreenSession&) = delete;

  // False when there is no context: the benchmark has been skipped.
  bool ready() const { return engine_.has_value(); }
  engine::Engine& engine() { return *engine_; }
  engine::OffscreenContext& context() { return *context_; }

 private:
  // Keeps this thread, and the threads it starts, on the last `cores` cores
  // it may use, with as many rasteriser threads.
  bool PinTo(int cores) {
    if (sched_getaffinity(0, sizeof allowed_, &allowed_) != 0 || CPU_COUNT(&allowed_) < cores) return false;
    cpu_set_t few;
    CPU_ZERO(&few);
    for (int cpu = CPU_SETSIZE - 1, left = cores; cpu >= 0 && left > 0; --cpu)
      if (CPU_ISSET(cpu, &allowed_)) {
        CPU_SET(cpu, &few);
        --left;
      }
    if (sched_setaffinity(0, sizeof few, &few) != 0) return false;
    if (const char* threads = std::getenv("LP_NUM_THREADS")) threadsBefore_ = threads;
    setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 1);
    TerminateSurfacelessDisplay();
    pinned_ = true;
    return true;
  }
  void Unpin() {
    TerminateSurfacelessDisplay();
    if (threadsBefore_) {
      setenv("LP_NUM_THREADS", threadsBefore_->c_str(), 1);
    } else {
      unsetenv("LP_NUM_THREADS");
    }
    sched_setaffinity(0, sizeof allowed_, &allowed_);
  }

  std::unique_ptr<engine::OffscreenContext> context_;
  std::optional<engine::Engine> engine_;
  int quiet_ = 0;
  bool pinned_ = false;
  cpu_set_t allowed_{};
  std::optional<std::string> threadsBefore_;
};

}  // namespace bench_support
