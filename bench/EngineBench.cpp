// Frame cost of the engine core and scene loading.
#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Localization.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "engine/Scheduler.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

class Spinner final : public engine::Component {
 public:
  float speed = 90.0f;
  float angle = 0.0f;
  void Update() override { angle += speed * engine::Time::deltaTime(); }
};

class Waiter final : public engine::Component {
 public:
  void Start() override { StartRoutine(Wait()); }
  engine::Routine Wait() {
    for (;;) co_await engine::WaitSeconds{1000.0f};
  }
};

ENGINE_REGISTER_COMPONENT(Spinner) { type.Field("speed", &Spinner::speed); }
ENGINE_REGISTER_COMPONENT(Waiter) {}

// One frame of 1,000 components updating and 1,000 routines waiting.
void BM_Frame(benchmark::State& state) {
  const int quiet = engine::Log::Attach([](engine::LogLevel, std::string_view) {});
  {
    engine::Engine eng;
    for (int i = 0; i < 1000; ++i) eng.world().CreateObject("spinner").AddComponent<Spinner>();
    for (int i = 0; i < 1000; ++i) eng.world().CreateObject("waiter").AddComponent<Waiter>();
    eng.Frame(1.0 / 60.0);  // everything starts
    for (auto _ : state) eng.Frame(1.0 / 60.0);
    state.counters["routines"] = static_cast<double>(eng.scheduler().routineCount());
  }
  engine::Log::Detach(quiet);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

std::string MakeScene(int objects) {
  std::ostringstream s;
  s << "{\"objects\": [";
  for (int i = 0; i < objects; ++i) {
    if (i) s << ",";
    s << "{\"id\": \"o" << i << "\", \"tag\": \"Tree\", \"position\": [" << i % 100 << ", 0, " << i / 100
      << "], \"rotation\": [0, " << (i * 37) % 360
      << ", 0], \"components\": [{\"type\": \"Spinner\", \"speed\": " << i % 50 << "}]}";
  }
  s << "]}";
  return s.str();
}

// Loading a 5,000-object scene from its text (parse, build, replace the old one).
void BM_LoadScene(benchmark::State& state) {
  const int quiet = engine::Log::Attach([](engine::LogLevel, std::string_view) {});
  {
    engine::Engine eng;
    const std::string text = MakeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) eng.scenes().LoadSceneFromText("Bench", text);
    state.counters["objects"] = static_cast<double>(eng.world().objects().size());
  }
  engine::Log::Detach(quiet);
}
BENCHMARK(BM_LoadScene)->Arg(5000)->Unit(benchmark::kMillisecond);

// One frame of a canvas of 40 captions (the menus' own, each drawn by a Text
// or a Button) laid out and recorded, in English (Arg 0) or in Russian
// (Arg 1), so each caption is looked up in the caption tables as it draws.
void BM_CanvasFrame(benchmark::State& state) {
  const int quiet = engine::Log::Attach([](engine::LogLevel, std::string_view) {});
  {
    engine::Engine eng;
    const auto folder = eng.options().assetsDir / "Localization";
    eng.localization().Load(folder / "Phrases.json");
    eng.localization().LoadCaptions(folder / "Interface");
    eng.localization().SetLanguage(state.range(0) == 0 ? "English" : "Russian");
    static const char* const kCaptions[] = {
        "Play", "Settings", "Pages",   "More games",       "Quit",
        "Back", "Sound",    "Shadows", "Look sensitivity", "Render scale"};
    auto& canvas = eng.world().CreateObject("Canvas").AddComponent<engine::Canvas>();
    for (int i = 0; i < 40; ++i) {
      engine::GameObject& o = eng.world().CreateObject("Widget");
      o.transform().SetParent(&canvas.transform(), false);
      const char* caption = kCaptions[i % std::size(kCaptions)];
      if (i % 2 == 0)
        o.AddComponent<engine::Button>().text = caption;
      else
        o.AddComponent<engine::Text>().text = caption;
    }
    eng.Frame(1.0 / 60.0);
    for (auto _ : state) eng.Frame(1.0 / 60.0);
    state.counters["drawn"] = static_cast<double>(canvas.lastDraw().size());
  }
  engine::Log::Detach(quiet);
}
BENCHMARK(BM_CanvasFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
