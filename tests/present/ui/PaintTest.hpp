// Shared by the interface painter's tests: an off-screen context of either
// API, an engine with one canvas and one GUI component, and frames painted
// over black and read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Gui.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "present/Gl.hpp"
#include "present/InterfacePainter.hpp"
#include "present/OffscreenContext.hpp"

namespace testing_support {

constexpr int kWidth = 960, kHeight = 540;  // a UiScale of 0.5

// A component whose GUI pass is whatever the test sets.
class GuiScene : public engine::Component {
 public:
  std::function<void()> pass;
  void GuiPass() override {
    if (pass) pass();
  }
};

// RGBA pixels, top row first, with the size they were read at.
struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  // Painted: anything but the black the frame was cleared to.
  bool Ink(int x, int y) const {
    const unsigned char* p = At(x, y);
    return p[0] > 8 || p[1] > 8 || p[2] > 8;
  }
  int InkIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) n += Ink(x, y) ? 1 : 0;
    return n;
  }
  int InkOutside(const engine::Rect& r) const {
    return InkIn(0, 0, width, height) -
           InkIn(static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                 static_cast<int>(std::ceil(r.x + r.width)), static_cast<int>(std::ceil(r.y + r.height)));
  }
};

class PaintTest : public testing_support::EngineTest, public testing::WithParamInterface<engine::GlApi> {
 protected:
  void SetUp() override {
    std::string error;
    context_ = engine::OffscreenContext::Create(kWidth, kHeight, GetParam(), error);
    ASSERT_NE(context_, nullptr) << error;
    painter_ = std::make_unique<engine::InterfacePainter>();
    engine_.application().screenWidth = kWidth;
    engine_.application().screenHeight = kHeight;
    canvas_ = &world().CreateObject("Canvas").AddComponent<engine::Canvas>();
    gui_ = &world().CreateObject("Gui").AddComponent<GuiScene>();
  }

  // A widget on the canvas, its rectangle given in screen pixels.
  template <class T>
  T& Add(const engine::Rect& screen) {
    engine::GameObject& object = world().CreateObject("Widget");
    object.transform().SetParent(&canvas_->transform(), false);
    T& widget = object.AddComponent<T>();
    const float scale = engine::UiScale();
    widget.anchor = widget.pivot = engine::Vector2(0.0f, 0.0f);
    widget.position = engine::Vector2(screen.x, screen.y) / scale;
    widget.size = engine::Vector2(screen.width, screen.height) / scale;
    return widget;
  }
  engine::Text& AddText(const engine::Rect& screen, std::string text, float pixels,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    engine::Text& t = Add<engine::Text>(screen);
    t.text = std::move(text);
    t.fontSize = pixels / engine::UiScale();
    t.alignment = alignment;
    return t;
  }

  // Destroys a widget's object now (destruction waits for the end of a frame).
  void Remove(engine::Component& widget) {
    world().Destroy(widget.gameObject());
    Frames(1);
  }

  // One engine frame, then the painter over a black frame of `width` x `height`.
  Frame Paint(int width = kWidth, int height = kHeight) {
    Frames(1);
    context_->Bind();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    painter_->Paint(engine_, width, height);
    EXPECT_EQ(engine::TakeGlError(), "");
    return Frame{width, height, engine::ReadFramebuffer(width, height)};
  }
  // The whole framebuffer, whatever size was painted.
  Frame ReadAll() const { return Frame{kWidth, kHeight, engine::ReadFramebuffer(kWidth, kHeight)}; }

  // Writes the frame as ui-<name>-<api>.png when VRAKEL_KEEP_SCREENSHOTS names a folder.
  void Keep(const Frame& frame, const std::string& name) const {
    const char* folder = std::getenv("VRAKEL_KEEP_SCREENSHOTS");
    if (folder == nullptr) return;
    std::string error;
    const std::string api = GetParam() == engine::GlApi::Es30 ? "es" : "gl";
    EXPECT_TRUE(engine::WritePng(std::string(folder) + "/ui-" + name + "-" + api + ".png", frame.width,
                                 frame.height, frame.rgba, error))
        << error;
  }

  std::unique_ptr<engine::OffscreenContext> context_;
  std::unique_ptr<engine::InterfacePainter> painter_;
  engine::Canvas* canvas_ = nullptr;
  GuiScene* gui_ = nullptr;
};

// Both APIs, named in the test names.
inline std::string ApiName(const testing::TestParamInfo<engine::GlApi>& info) {
  return info.param == engine::GlApi::Es30 ? "Es30" : "Core33";
}

}  // namespace testing_support
