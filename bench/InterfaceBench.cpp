// The cost of painting a menu's interface at 1280 x 720 off-screen, without
// the world behind it: the game's own Menu scene, and a text-heavy menu of
// fifty commands (twelve buttons with hints on a canvas, fourteen GUI buttons
// and labels) in one language each. Glyphs are baked before timing starts,
// so this is what the text path costs a steady frame. Compare the CPU column:
// the real time is mostly the software rasteriser's threads.
#include <benchmark/benchmark.h>

#include <string>

#include "OffscreenSession.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Gui.hpp"
#include "engine/Log.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "present/InterfacePainter.hpp"
#include "present/OffscreenContext.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace {

using bench_support::kHeight;
using bench_support::kWidth;

// A component whose GUI pass draws the menu's GUI commands.
class MenuGui : public engine::Component {
 public:
  std::string button, label;
  void GuiPass() override {
    engine::GuiStyle style;
    for (int i = 0; i < 10; ++i)
      engine::Gui::Button(engine::Rect{10, 10.0f + i * 40.0f, 160, 32}, button + " " + std::to_string(i),
                          style);
    for (int i = 0; i < 4; ++i)
      engine::Gui::Label(engine::Rect{1000, 10.0f + i * 40.0f, 260, 32}, label, style);
  }
};

struct Phrases {
  const char* button;
  const char* hint;
  const char* label;
};
constexpr Phrases kLanguages[] = {
    {"Settings", "Collect all eight pages", "Loading ads"},
    {"Настройки", "Соберите все восемь страниц", "Загрузка рекламы"},
    {"設定", "ページを八枚集めてください", "広告を読み込み中"},
    {"सेटिंग्स", "सभी आठ पन्ने इकट्ठा करें", "विज्ञापन लोड हो रहा है"},
};

void PaintLoop(benchmark::State& state, engine::Engine& engine, engine::OffscreenContext& context) {
  for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60.0);
  context.Bind();
  engine::InterfacePainter painter;
  painter.Paint(engine, kWidth, kHeight);  // the glyphs baked once
  for (auto _ : state) {
    painter.Paint(engine, kWidth, kHeight);
    glFinish();
  }
  state.counters["draw_calls"] = painter.stats().drawCalls;
  state.counters["triangles"] = static_cast<double>(painter.stats().triangles);
}

// Arg: 0 English, 1 Russian, 2 Japanese, 3 Hindi; -1 the game's Menu scene.
void BM_PaintMenu(benchmark::State& state) {
  bench_support::OffscreenSession session(state);
  if (!session.ready()) return;
  engine::Engine& engine = session.engine();
  if (state.range(0) < 0) {
    engine.scenes().LoadSceneNow("Menu");
  } else {
    const Phrases& phrases = kLanguages[state.range(0)];
    engine::World& world = engine.world();
    auto& canvas = world.CreateObject("Canvas").AddComponent<engine::Canvas>();
    const float scale = engine::UiScale();
    for (int i = 0; i < 12; ++i) {
      const float x = 80.0f + (i % 2) * 560.0f, y = 40.0f + (i / 2) * 100.0f;
      auto place = [&](engine::Widget& w, float wx, float wy, float width, float height) {
        w.anchor = w.pivot = engine::Vector2(0.0f, 0.0f);
        w.position = engine::Vector2(wx, wy) / scale;
        w.size = engine::Vector2(width, height) / scale;
      };
      engine::GameObject& b = world.CreateObject("Button");
      b.transform().SetParent(&canvas.transform(), false);
      auto& button = b.AddComponent<engine::Button>();
      place(button, x, y, 520, 70);
      button.text = std::string(phrases.button) + " " + std::to_string(i);
      button.fontSize = 48 / scale;
      engine::GameObject& h = world.CreateObject("Hint");
      h.transform().SetParent(&canvas.transform(), false);
      auto& hint = h.AddComponent<engine::Text>();
      place(hint, x, y + 72, 520, 24);
      hint.text = phrases.hint;
      hint.fontSize = 20 / scale;
    }
    auto& gui = world.CreateObject("Gui").AddComponent<MenuGui>();
    gui.button = phrases.button;
    gui.label = phrases.label;
  }
  PaintLoop(state, engine, session.context());
}
BENCHMARK(BM_PaintMenu)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace
