// What the drawing benchmarks share: an off-screen OpenGL context at 1280 x
// 720 and an engine of that screen size with the SDK started, as the program
// draws, its log kept quiet. A machine without one skips the benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/OffscreenContext.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace bench_support {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 720;

class OffscreenSession {
 public:
  explicit OffscreenSession(benchmark::State& state) {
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
    if (!engine_) return;
    zorva::ZorvaSDK::Shutdown();
    engine_->Shutdown();
    engine_.reset();
    engine::Log::Detach(quiet_);
  }
  OffscreenSession(const OffscreenSession&) = delete;
  OffscreenSession& operator=(const OffscreenSession&) = delete;

  // False when there is no context: the benchmark has been skipped.
  bool ready() const { return engine_.has_value(); }
  engine::Engine& engine() { return *engine_; }
  engine::OffscreenContext& context() { return *context_; }

 private:
  std::unique_ptr<engine::OffscreenContext> context_;
  std::optional<engine::Engine> engine_;
  int quiet_ = 0;
};

}  // namespace bench_support
