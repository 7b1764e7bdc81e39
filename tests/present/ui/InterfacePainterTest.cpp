// The interface painter's shapes, textures, frame sizes, GL state and cost,
// off-screen in both APIs: small canvases and GUI passes built in the test,
// painted over a black frame and read back.
#include "present/InterfacePainter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Application.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "present/ui/PaintTest.hpp"

namespace {

using namespace engine;
using testing_support::Frame;
using testing_support::kHeight;
using testing_support::kWidth;

class InterfacePainterTest : public testing_support::PaintTest {};

// Rectangles: `fill` paints only that fraction from the left, a texture shows
// its pixels (the ring texture is open in the middle), a GUI box with a
// background colour fills exactly its rectangle and a button without one
// still shows.
TEST_P(InterfacePainterTest, RectanglesFillWhatTheyShould) {
  const Rect bar{100, 50, 400, 40};
  for (const float fill : {0.5f, 0.25f, 1.0f}) {
    SCOPED_TRACE("fill " + std::to_string(fill));
    Image& image = Add<Image>(bar);
    image.color = Color(1, 0, 0, 1);
    image.fillAmount = fill;
    const Frame frame = Paint();
    const int edge = static_cast<int>(bar.x + bar.width * fill);
    EXPECT_EQ(frame.InkIn(100, 50, edge, 90), (edge - 100) * 40);
    EXPECT_EQ(frame.InkIn(0, 0, kWidth, kHeight), (edge - 100) * 40);
    Remove(image);
  }

  auto ring = std::make_shared<Texture>();
  ring->generator = "ring";
  ring->width = ring->height = 64;
  Image& image = Add<Image>(Rect{600, 50, 128, 128});
  image.texture = ring;
  const Rect boxRect{100, 200, 300, 120}, buttonRect{500, 250, 200, 60};
  GuiStyle boxStyle;
  boxStyle.backgroundColor = Color(0, 0, 1, 1);
  gui_->pass = [&] {
    Gui::Box(boxRect, "", boxStyle);
    Gui::Button(buttonRect, "", GuiStyle{});
  };
  const Frame frame = Paint();
  Keep(frame, "rects");
  EXPECT_EQ(frame.InkIn(100, 200, 400, 320), 300 * 120);
  EXPECT_EQ(frame.At(250, 260)[2], 255);
  EXPECT_GT(frame.InkIn(500, 250, 700, 310), 200 * 60 * 9 / 10);
  EXPECT_FALSE(frame.Ink(664, 114));  // the ring's hole
  EXPECT_GT(frame.InkIn(600, 50, 728, 178), 1000);
  EXPECT_EQ(frame.InkIn(0, 0, kWidth, kHeight),
            300 * 120 + frame.InkIn(500, 250, 700, 310) + frame.InkIn(600, 50, 728, 178));
}

// A texture with a `file` is read from that path, absolute or under a resource
// folder; one whose file is missing paints as its plain colour, said once.
TEST_P(InterfacePainterTest, FileTexturesLoadFromTheirPath) {
  testing_support::TempDir folder;
  std::vector<unsigned char> pixels(4 * 4 * 4, 255);
  for (int i = 0; i < 16; ++i) {
    unsigned char* p = &pixels[static_cast<std::size_t>(i) * 4];
    const bool left = i % 4 < 2;
    p[0] = left ? 255 : 0, p[1] = left ? 0 : 255, p[2] = 0;  // red left, green right
  }
  std::string error;
  std::filesystem::create_directories(folder.path / "Images");
  ASSERT_TRUE(WritePng((folder.path / "Images/halves.png").string(), 4, 4, pixels, error)) << error;
  engine_.assets().AddRoot(folder.path);
  struct Case {
    std::string file;
    bool loads;
  };
  const Case cases[] = {{(folder.path / "Images/halves.png").string(), true},
                        {"Images/halves.png", true},
                        {"Images/missing.png", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto texture = std::make_shared<Texture>();
    texture->file = c.file;
    Image& image = Add<Image>(Rect{100, 100, 200, 100});
    image.color = Color(1, 1, 1, 1);
    image.texture = texture;
    Paint();
    const Frame frame = Paint();
    const unsigned char *left = frame.At(140, 150), *right = frame.At(260, 150);
    if (c.loads) {
      EXPECT_TRUE(left[0] > 240 && left[1] < 16) << "red on the left";
      EXPECT_TRUE(right[1] > 240 && right[0] < 16) << "green on the right";
    } else {
      EXPECT_TRUE(left[0] == 255 && left[1] == 255 && right[1] == 255) << "the image's own white";
      int said = 0;
      for (const auto& line : log_.lines) said += line.text.find("missing.png") != std::string::npos ? 1 : 0;
      EXPECT_EQ(said, 1);
    }
    Remove(image);
  }
}

// Painting leaves the GL state it changes as it found it, so the scene
// renderer and whatever draws next need not set it again.
TEST_P(InterfacePainterTest, LeavesTheGlStateAsItFoundIt) {
  AddText(Rect{10, 10, 200, 50}, "State", 32.0f);
  GLuint vao = 0, texture = 0;
  glGenVertexArrays(1, &vao);
  glGenTextures(1, &texture);
  glBindVertexArray(vao);
  glBindTexture(GL_TEXTURE_2D, texture);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glViewport(5, 6, 70, 80);
  Frames(1);
  painter_->Paint(engine_, kWidth, kHeight);
  EXPECT_GT(painter_->stats().drawCalls, 0);
  GLint boundVao = 0, boundTexture = 0, program = -1, viewport[4] = {};
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundVao);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(static_cast<GLuint>(boundVao), vao);
  EXPECT_EQ(static_cast<GLuint>(boundTexture), texture);
  EXPECT_EQ(program, 0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST) && glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_BLEND) || glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(viewport[0], 5);
  EXPECT_EQ(viewport[3], 80);
  glDeleteTextures(1, &texture);
  glDeleteVertexArrays(1, &vao);
}

// "RotateTexture" turns a texture about its centre: the ring, whose opacity
// grows going round, turned by half a turn shows each pixel where its mirror
// through the centre was.
TEST_P(InterfacePainterTest, RotateTextureTurnsAboutTheCentre) {
  auto ring = std::make_shared<Texture>();
  ring->generator = "ring";
  ring->width = ring->height = 128;
  Material material;
  material.shader = "RotateTexture";
  const Rect at{200, 100, 256, 256};
  gui_->pass = [&] { Gui::DrawTexture(at, ring, &material); };
  material.SetFloat("_RotationAngle", 0.0f);
  const Frame still = Paint();
  material.SetFloat("_RotationAngle", std::numbers::pi_v<float>);
  const Frame turned = Paint();
  Keep(turned, "rotated");
  int compared = 0, matching = 0, changed = 0;
  for (int dy = -120; dy <= 120; dy += 6)
    for (int dx = -120; dx <= 120; dx += 6) {
      const int x = 328 + dx, y = 228 + dy;
      const int a = still.At(x, y)[0], b = turned.At(328 - dx - 1, 228 - dy - 1)[0];
      if (a < 16 && b < 16) continue;
      ++compared;
      matching += std::abs(a - b) <= 24 ? 1 : 0;
      changed += std::abs(a - turned.At(x, y)[0]) > 40 ? 1 : 0;
    }
  ASSERT_GT(compared, 100);
  EXPECT_GT(matching, compared * 9 / 10);
  EXPECT_GT(changed, compared / 4);
}

// The same scene, painted at different sizes in turn, stays inside each one:
// widgets anchored to the corners and edges, a GUI box wider than the screen.
TEST_P(InterfacePainterTest, ResizedFramesKeepEverythingInside) {
  auto corner = [&](Vector2 anchor, const char* caption) {
    GameObject& object = world().CreateObject("Corner");
    object.transform().SetParent(&canvas_->transform(), false);
    auto& button = object.AddComponent<Button>();
    button.anchor = button.pivot = anchor;
    button.size = Vector2(420, 160);
    button.text = caption;
    button.fontSize = 64;
    button.color = Color(0.2f, 0.6f, 0.2f, 1.0f);
  };
  corner({0, 0}, "Top left");
  corner({1, 0}, "Top right");
  corner({0, 1}, "Bottom left");
  corner({1, 1}, "Bottom right");
  corner({0.5f, 0.5f}, "Centre, with a caption too long for its button");
  GuiStyle style;
  style.backgroundColor = Color(0.1f, 0.1f, 0.1f, 0.8f);
  style.fontSize = 20;
  gui_->pass = [&] {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Gui::Box(Rect{-50, h - 40, w + 100, 80}, "A notice across the bottom edge", style);
  };
  const std::pair<int, int> sizes[] = {{960, 540}, {480, 400}, {800, 200}, {960, 540}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    engine_.application().screenWidth = w;
    engine_.application().screenHeight = h;
    const Frame painted = Paint(w, h);
    Keep(painted, "size-" + std::to_string(w) + "x" + std::to_string(h));
    // The painted part is read bottom-up from GL's origin: the rest of the
    // framebuffer, above and to the right of it, must stay black.
    const Frame all = ReadAll();
    EXPECT_EQ(all.InkIn(0, 0, kWidth, kHeight), painted.InkIn(0, 0, w, h));
    EXPECT_TRUE(painted.Ink(3, 3)) << "top-left button";
    EXPECT_TRUE(painted.Ink(w - 4, h - 4)) << "the notice over the bottom-right corner";
    EXPECT_TRUE(painted.Ink(w - 4, 3)) << "top-right button";
  }
}

// A menu of about fifty commands paints in a handful of draw calls (ImGui
// merges everything that shares a texture and a clip rectangle).
TEST_P(InterfacePainterTest, AMenuTakesFewDrawCalls) {
  for (int i = 0; i < 12; ++i) {
    Button& button = Add<Button>(Rect{80.0f + (i % 2) * 420.0f, 40.0f + (i / 2) * 80.0f, 380, 60});
    button.text = "Button " + std::to_string(i);
    button.fontSize = 48;
    button.color = Color(0.15f, 0.15f, 0.15f, 0.9f);
    button.textColor = Color(0.9f, 0.9f, 0.9f, 1);
    AddText(Rect{80.0f + (i % 2) * 420.0f, 100.0f + (i / 2) * 80.0f, 380, 20}, "hint text", 14.0f);
  }
  GuiStyle style;
  gui_->pass = [&] {
    for (int i = 0; i < 10; ++i)
      Gui::Button(Rect{10, 10.0f + i * 30.0f, 60, 24}, "B" + std::to_string(i), style);
    for (int i = 0; i < 4; ++i) Gui::Label(Rect{800, 10.0f + i * 30.0f, 100, 24}, "Label", style);
  };
  // A fresh painter: fonts read, then the atlas built in its first paint.
  const auto made = std::chrono::steady_clock::now();
  painter_ = std::make_unique<InterfacePainter>();
  const auto built = std::chrono::steady_clock::now();
  Paint();
  const auto firstPaint = std::chrono::steady_clock::now();
  const int frames = 30;
  double seconds = 0;
  for (int i = 0; i < frames; ++i) {
    Frames(1);
    context_->Bind();
    glClear(GL_COLOR_BUFFER_BIT);
    const auto start = std::chrono::steady_clock::now();
    painter_->Paint(engine_, kWidth, kHeight);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const Frame frame = Frame{kWidth, kHeight, ReadFramebuffer(kWidth, kHeight)};
  Keep(frame, "menu");
  EXPECT_EQ(canvas_->lastDraw().size() + engine_.gui().lastPass().size(), 50u);
  EXPECT_LE(painter_->stats().drawCalls, 3);
  EXPECT_GT(painter_->stats().triangles, 1000);
  std::printf("menu of 50 commands: %d draw calls, %lld triangles, %.3f ms a paint (CPU and GL submission)\n",
              painter_->stats().drawCalls, static_cast<long long>(painter_->stats().triangles),
              1000.0 * seconds / frames);
  std::printf("start: %.1f ms to make the painter, %.1f ms for its first paint\n",
              1000.0 * std::chrono::duration<double>(built - made).count(),
              1000.0 * std::chrono::duration<double>(firstPaint - built).count());
}

// A check box reads at a glance: off, an empty frame (light edges, a dark
// middle); on, a light box with a dark tick through it.
TEST_P(InterfacePainterTest, ACheckBoxIsAnEmptyFrameOffAndATickedBoxOn) {
  const Rect offRect{100, 100, 120, 120}, onRect{300, 100, 120, 120};
  Add<Toggle>(offRect).SetIsOn(false);
  Add<Toggle>(onRect).SetIsOn(true);
  const Frame frame = Paint();
  Keep(frame, "checkbox");
  // Luma at a point of a box, in box fractions.
  const auto luma = [&](const Rect& r, float fx, float fy) {
    const unsigned char* p =
        frame.At(static_cast<int>(r.x + r.width * fx), static_cast<int>(r.y + r.height * fy));
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
  };
  // The mean luma, and the dark pixels (luma under 80), of a box's inner
  // square (between fractions 0.15 and 0.85).
  struct Inside {
    double mean = 0;
    int dark = 0;
  };
  const auto inside = [&](const Rect& r) {
    Inside in;
    int n = 0;
    for (int y = static_cast<int>(r.y + r.height * 0.15f); y < r.y + r.height * 0.85f; ++y)
      for (int x = static_cast<int>(r.x + r.width * 0.15f); x < r.x + r.width * 0.85f; ++x, ++n) {
        const unsigned char* p = frame.At(x, y);
        const double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        in.mean += l;
        in.dark += l < 80 ? 1 : 0;
      }
    in.mean /= n;
    return in;
  };
  const int inner = 84 * 84;

  // Off: the middle is dark and the edge light, all around.
  const Inside off = inside(offRect);
  EXPECT_LT(off.mean, 60);
  EXPECT_GT(off.dark, inner * 9 / 10);
  for (const auto& [fx, fy] : {std::pair{0.5f, 0.02f}, {0.5f, 0.98f}, {0.02f, 0.5f}, {0.98f, 0.5f}})
    EXPECT_GT(luma(offRect, fx, fy), 180) << fx << ", " << fy;

  // On: a light box, dark along the tick's two strokes, which take a fair
  // part of the box but far from all of it.
  const Inside on = inside(onRect);
  EXPECT_GT(on.mean, 150);
  EXPECT_GT(on.dark, inner / 10);
  EXPECT_LT(on.dark, inner / 3);
  for (const auto& [fx, fy] : {std::pair{0.2f, 0.2f}, {0.8f, 0.8f}, {0.2f, 0.8f}, {0.5f, 0.2f}})
    EXPECT_GT(luma(onRect, fx, fy), 180) << fx << ", " << fy;
  for (const auto& [fx, fy] : {std::pair{0.3f, 0.6f}, {0.42f, 0.72f}, {0.61f, 0.51f}, {0.76f, 0.35f}})
    EXPECT_LT(luma(onRect, fx, fy), 80) << fx << ", " << fy;
  // Nothing of either box spills out of its rectangle.
  EXPECT_EQ(frame.InkIn(0, 0, kWidth, kHeight),
            frame.InkIn(100, 100, 220, 220) + frame.InkIn(300, 100, 420, 220));
}

INSTANTIATE_TEST_SUITE_P(Apis, InterfacePainterTest, testing::Values(GlApi::Core33, GlApi::Es30),
                         testing_support::ApiName);

}  // namespace
