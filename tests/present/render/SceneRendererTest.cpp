// The scene renderer on Mesa's software rasteriser, off-screen: small scenes
// built from engine components, frames read back and measured.
#include "present/SceneRenderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Camera.hpp"
#include "engine/CodeTextures.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/Light.hpp"
#include "engine/Localization.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "present/OffscreenContext.hpp"

namespace {

using namespace engine;

constexpr int kWidth = 320, kHeight = 180;

// An engine, an off-screen context of kWidth x kHeight and a renderer, with
// helpers that build scenes from engine components.
class SceneRendererTest : public testing_support::EngineTest {
 protected:
  void Open(GlApi api = GlApi::Core33) {
    std::string error;
    context_ = OffscreenContext::Create(kWidth, kHeight, api, error);
    ASSERT_NE(context_, nullptr) << error;
    renderer_ = std::make_unique<SceneRenderer>();
  }
  void SetUp() override { Open(); }

  // The main camera at `at`, turned by Euler angles in degrees.
  GameObject& Camera(Vector3 at, Vector3 euler = Vector3(0.0f)) {
    GameObject& eye = world().CreateObject("Eye");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition(at);
    eye.transform().SetEulerAngles(euler);
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.nearClip = 0.1f;
    camera.farClip = 150.0f;
    return eye;
  }
  // A mesh at `at` (local to `parent` when there is one).
  MeshRenderer& Mesh(MeshShape shape, Vector3 at, Vector3 size, Color colour = Color(0.7f, 0.7f, 0.7f, 1.0f),
                     GameObject* parent = nullptr) {
    GameObject& object = world().CreateObject("Mesh");
    if (parent != nullptr) object.transform().SetParent(&parent->transform(), false);
    object.transform().SetLocalPosition(at);
    auto& mesh = object.AddComponent<MeshRenderer>();
    mesh.mesh = shape;
    mesh.size = size;
    mesh.color = colour;
    return mesh;
  }
  Light& AddLight(GameObject& on, LightType type, float intensity, float range, Color colour = Color(1.0f)) {
    auto& light = on.AddComponent<Light>();
    light.type = type;
    light.intensity = intensity;
    light.range = range;
    light.spotAngle = 50.0f;
    light.color = colour;
    return light;
  }

  // Runs a frame, renders it and reads it back.
  std::vector<unsigned char> Draw() {
    Frames(1);
    context_->Bind();
    renderer_->Render(engine_, kWidth, kHeight);
    EXPECT_EQ(TakeGlError(), "");
    return ReadFramebuffer(kWidth, kHeight);
  }
  // Writes the frame as render-<name>.png when VRAKEL_KEEP_SCREENSHOTS names a folder.
  static void Keep(const std::vector<unsigned char>& pixels, const std::string& name) {
    const char* folder = std::getenv("VRAKEL_KEEP_SCREENSHOTS");
    if (folder == nullptr) return;
    std::string error;
    EXPECT_TRUE(WritePng(std::string(folder) + "/render-" + name + ".png", kWidth, kHeight, pixels, error))
        << error;
  }
  // Mean brightness (0-255) of a box of pixels, fractions of the frame.
  static double Brightness(const std::vector<unsigned char>& p, double x0, double y0, double x1, double y1) {
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(y0 * kHeight); y < static_cast<int>(y1 * kHeight); ++y)
      for (int x = static_cast<int>(x0 * kWidth); x < static_cast<int>(x1 * kWidth); ++x, ++count) {
        const unsigned char* c = &p[(static_cast<std::size_t>(y) * kWidth + x) * 4];
        sum += (c[0] + c[1] + c[2]) / 3.0;
      }
    return count > 0 ? sum / count : 0;
  }

  // A clearing at night seen from eye height: textured ground, trees, a wall
  // with a page on it, the tall figure, a red lamp, the flashlight on (the
  // textures are the stand-ins of StandInTextures.cpp).
  GameObject& Clearing() {
    GameObject& eye = Camera({0.0f, 1.6f, 0.0f}, {8.0f, 0.0f, 0.0f});
    GameObject& torch = world().CreateObject("Flashlight");
    torch.transform().SetParent(&eye.transform(), false);
    torch.transform().SetLocalPosition({0.25f, -0.2f, 0.2f});
    AddLight(torch, LightType::Spot, 2.5f, 28.0f, Color(1.0f, 0.95f, 0.85f, 1.0f));
    Mesh(MeshShape::Box, {0.0f, -0.5f, 0.0f}, {80.0f, 1.0f, 80.0f}, Color(0.5f, 0.5f, 0.45f, 1.0f)).texture =
        "earth";
    for (int i = 0; i < 40; ++i) {
      const float angle = i * 2.39996f, distance = 6.0f + static_cast<float>(i % 13) * 2.3f;
      const Vector3 at(std::sin(angle) * distance, 5.0f, std::cos(angle) * distance + 4.0f);
      if (std::abs(at.x) < 2.5f && at.z > 0.0f && at.z < 12.0f) continue;
      MeshRenderer& trunk =
          Mesh(MeshShape::Cylinder, at, {0.7f, 10.0f, 0.7f}, Color(0.45f, 0.36f, 0.28f, 1.0f));
      trunk.texture = "ridged";
      Mesh(MeshShape::Cone, {0.0f, 2.5f, 0.0f}, {4.0f, 7.0f, 4.0f}, Color(0.25f, 0.38f, 0.27f, 1.0f),
           &trunk.gameObject())
          .texture = "speckled";
    }
    Mesh(MeshShape::Box, {-1.5f, 1.5f, 9.0f}, {4.0f, 3.0f, 1.0f}, Color(0.5f, 0.5f, 0.48f, 1.0f)).texture =
        "stone";
    Mesh(MeshShape::Quad, {-1.0f, 1.5f, 8.47f}, {0.3f, 0.4f, 1.0f}, Color(0.92f, 0.9f, 0.82f, 1.0f)).texture =
        "sheet";
    GameObject& figure =
        Mesh(MeshShape::Capsule, {2.2f, 1.45f, 11.0f}, {0.26f, 1.1f, 0.26f}, Color(0.02f, 0.02f, 0.02f, 1.0f))
            .gameObject();
    Mesh(MeshShape::Sphere, {0.0f, 0.95f, 0.0f}, Vector3(0.22f), Color(0.03f, 0.03f, 0.03f, 1.0f), &figure);
    for (const float side : {-1.0f, 1.0f}) {
      Mesh(MeshShape::Capsule, {side * 0.09f, -1.0f, 0.0f}, {0.09f, 1.25f, 0.09f},
           Color(0.02f, 0.02f, 0.02f, 1.0f), &figure);
      Mesh(MeshShape::Capsule, {side * 0.22f, 0.0f, 0.0f}, {0.07f, 1.3f, 0.07f},
           Color(0.02f, 0.02f, 0.02f, 1.0f), &figure);
    }
    GameObject& lamp =
        Mesh(MeshShape::Sphere, {6.0f, 1.2f, 14.0f}, Vector3(0.25f), Color(1.0f, 0.1f, 0.1f, 1.0f))
            .gameObject();
    lamp.GetComponent<MeshRenderer>()->emissive = true;
    AddLight(lamp, LightType::Point, 3.0f, 14.0f, Color(1.0f, 0.05f, 0.05f, 1.0f));
    return eye;
  }

  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<SceneRenderer> renderer_;
};

// Both APIs: every shader compiles and the clearing draws, the flashlight's
// pool brighter than the dark around it.
class SceneRendererApiTest : public SceneRendererTest, public testing::WithParamInterface<GlApi> {
 protected:
  void SetUp() override { Open(GetParam()); }
};

TEST_P(SceneRendererApiTest, DrawsTheClearing) {
  Clearing();
  const std::vector<unsigned char> frame = Draw();
  Keep(frame, GetParam() == GlApi::Es30 ? "clearing-es" : "clearing");
  // The lit wall against the unlit ground in the bottom-left corner.
  EXPECT_GT(Brightness(frame, 0.33, 0.28, 0.5, 0.5), 3 * Brightness(frame, 0.0, 0.85, 0.1, 1.0) + 10);
  const RenderStats stats = renderer_->stats();
  EXPECT_GT(stats.triangles, 0);
  EXPECT_LE(stats.drawCalls, 14) << "one draw per shape and pass";
}

// Below scale 1 the scene is drawn into a smaller image, in steps of 8
// pixels so the automatic scale's small nudges keep its size, with a smaller
// shadow map; scales out of range are held to 0.5 and 1.
TEST_P(SceneRendererApiTest, TheSceneImageAndShadowMapFollowTheScale) {
  struct Case {
    float scale;
    int width, height, shadowMap;
  };
  const Case cases[] = {{1.0f, 320, 180, 1024}, {0.75f, 240, 136, 768}, {0.5f, 160, 88, 512},
                        {0.51f, 160, 88, 512},  {0.3f, 160, 88, 512},   {1.5f, 320, 180, 1024}};
  Clearing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    engine_.quality().sceneRenderScale = c.scale;
    Draw();
    EXPECT_EQ(renderer_->sceneWidth(), c.width);
    EXPECT_EQ(renderer_->sceneHeight(), c.height);
    EXPECT_EQ(renderer_->shadowMapSize(), c.shadowMap);
  }
}

// At half scale the frame still fills the target and shows the picture of
// full scale: the lit wall bright against the dark, every pixel close to the
// full-scale one, and smoothly stretched: nearest sampling would repeat every
// other pixel exactly.
TEST_P(SceneRendererApiTest, HalfScaleIsAFilteredUpscaleOfTheSamePicture) {
  Clearing();
  const std::vector<unsigned char> full = Draw();
  const int fullCalls = renderer_->stats().drawCalls;
  engine_.quality().sceneRenderScale = 0.5f;
  const std::vector<unsigned char> half = Draw();
  Keep(half, GetParam() == GlApi::Es30 ? "clearing-half-es" : "clearing-half");
  EXPECT_EQ(renderer_->stats().drawCalls, fullCalls + 1) << "one upscale pass";
  EXPECT_GT(Brightness(half, 0.33, 0.28, 0.5, 0.5), 3 * Brightness(half, 0.0, 0.85, 0.1, 1.0) + 10);
  double difference = 0;
  for (std::size_t i = 0; i < full.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c) difference += std::abs(full[i + c] - half[i + c]);
  difference /= static_cast<double>(full.size() / 4 * 3);
  EXPECT_LT(difference, 4.0) << "mean difference per channel, of 255";

  // Columns 2k and 2k + 1 read the same texel under nearest sampling.
  std::size_t repeats = 0, pairs = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x + 1 < kWidth; x += 2) {
      const unsigned char* p = &half[(static_cast<std::size_t>(y) * kWidth + x) * 4];
      if (p[0] + p[1] + p[2] < 30) continue;  // the near-black night says nothing
      ++pairs;
      repeats += p[0] == p[4] && p[1] == p[5] && p[2] == p[6];
    }
  ASSERT_GT(pairs, 1000u);
  // Nearest sampling repeats them all; a filtered upscale of this clearing
  // about three in five (the sky's smooth gradient repeats either way).
  EXPECT_LT(static_cast<double>(repeats) / static_cast<double>(pairs), 0.75) << repeats << " of " << pairs;
}

INSTANTIATE_TEST_SUITE_P(Apis, SceneRendererApiTest, testing::Values(GlApi::Core33, GlApi::Es30),
                         [](const auto& info) { return info.param == GlApi::Es30 ? "Es30" : "Core33"; });

// A wall 8 m ahead: the flashlight makes its middle bright and the frame's
// corners stay dark; switched off, or on an inactive object, it lights
// nothing. A point light lights the wall in its own colour, only while enabled.
TEST_F(SceneRendererTest, LightsLightOnlyWhileSwitchedOn) {
  GameObject& eye = Camera({0.0f, 0.0f, 0.0f});
  Mesh(MeshShape::Box, {0.0f, 0.0f, 8.5f}, {30.0f, 30.0f, 1.0f});
  GameObject& torch = world().CreateObject("Flashlight");
  torch.transform().SetParent(&eye.transform(), false);
  Light& spot = AddLight(torch, LightType::Spot, 2.5f, 28.0f);
  GameObject& lamp = world().CreateObject("Lamp");
  lamp.transform().SetPosition({-3.0f, 0.0f, 7.0f});
  Light& point = AddLight(lamp, LightType::Point, 3.0f, 10.0f, Color(1.0f, 0.05f, 0.05f, 1.0f));
  point.SetEnabled(false);

  const std::vector<unsigned char> lit = Draw();
  Keep(lit, "flashlight");
  const double centre = Brightness(lit, 0.45, 0.45, 0.55, 0.55);
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.9, 0.0}, {0.0, 0.9}, {0.9, 0.9}})
    EXPECT_GT(centre, 3 * Brightness(lit, x, y, x + 0.1, y + 0.1) + 40) << "corner " << x << ", " << y;

  spot.SetEnabled(false);
  const double off = Brightness(Draw(), 0.45, 0.45, 0.55, 0.55);
  EXPECT_LT(off, centre / 4) << "switched off";
  spot.SetEnabled(true);
  torch.SetActive(false);
  EXPECT_LT(Brightness(Draw(), 0.45, 0.45, 0.55, 0.55), centre / 4) << "on an inactive object";

  point.SetEnabled(true);
  const std::vector<unsigned char> red = Draw();
  Keep(red, "point-light");
  const auto at = [&](double fx, double fy) {
    return &red[(static_cast<std::size_t>(fy * kHeight) * kWidth + static_cast<std::size_t>(fx * kWidth)) *
                4];
  };
  const unsigned char* near = at(0.3, 0.5);  // the wall just behind the lamp, left of the middle
  EXPECT_GT(near[0], 60);
  EXPECT_GT(near[0], 3 * near[1]);
  EXPECT_LT(Brightness(red, 0.9, 0.45, 1.0, 0.55), Brightness(red, 0.25, 0.45, 0.35, 0.55) / 3)
      << "it fades with distance";
}

// A box between the flashlight and a wall: with shadows on, the wall behind
// it goes dark; with shadows off, or the box not casting, it stays lit.
TEST_F(SceneRendererTest, TheFlashlightCastsShadowsOnlyWhenTheyAreOn) {
  struct Case {
    const char* name;
    bool shadows, casts, dark;
  };
  const Case cases[] = {{"shadows on", true, true, true},
                        {"shadows off", false, true, false},
                        {"a box that casts none", true, false, false}};
  Camera({0.0f, 0.0f, 0.0f});
  Mesh(MeshShape::Box, {0.0f, 0.0f, 8.5f}, {30.0f, 30.0f, 1.0f});
  // The light stands to the right and shines at the wall's middle past the
  // box, so the camera sees the shadow beside the box.
  GameObject& torch = world().CreateObject("Flashlight");
  torch.transform().SetPosition({3.0f, 0.0f, 0.0f});
  torch.transform().LookAt({0.0f, 0.0f, 8.0f});
  AddLight(torch, LightType::Spot, 2.5f, 28.0f);
  MeshRenderer& box = Mesh(MeshShape::Box, {1.5f, 0.0f, 4.0f}, Vector3(0.8f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.quality().shadows = c.shadows;
    box.castShadows = c.casts;
    const std::vector<unsigned char> frame = Draw();
    Keep(frame, std::string("shadow-") + (c.shadows ? "on" : "off") + (c.casts ? "" : "-nocast"));
    const double behind = Brightness(frame, 0.47, 0.45, 0.53, 0.55);
    const double beside = Brightness(frame, 0.47, 0.25, 0.53, 0.32);
    if (c.dark) {
      EXPECT_LT(behind, beside / 2);
    } else {
      EXPECT_GT(behind, beside);
    }
  }
}

// The glitch at full intensity tears the frame; at 0, or switched off, the
// frame is exactly the one without the effect and no post pass runs.
TEST_F(SceneRendererTest, TheGlitchChangesTheFrameOnlyAboveZero) {
  GameObject& eye = Clearing();
  const std::vector<unsigned char> plain = Draw();
  const int plainCalls = renderer_->stats().drawCalls;
  auto& glitch = eye.AddComponent<GlitchEffect>();
  glitch.SetIntensity(0.0f);
  EXPECT_EQ(Draw(), plain) << "intensity 0";
  EXPECT_EQ(renderer_->stats().drawCalls, plainCalls);

  glitch.SetIntensity(1.0f);
  const std::vector<unsigned char> torn = Draw();
  Keep(torn, "glitch");
  std::size_t changed = 0;
  for (std::size_t i = 0; i < torn.size(); i += 4)
    if (std::abs(torn[i] - plain[i]) + std::abs(torn[i + 1] - plain[i + 1]) +
            std::abs(torn[i + 2] - plain[i + 2]) >
        12)
      ++changed;
  EXPECT_GT(changed, torn.size() / 4 / 3) << "a third of the pixels or more change";
  EXPECT_EQ(renderer_->stats().drawCalls, plainCalls + 1);

  glitch.SetEnabled(false);
  EXPECT_EQ(Draw(), plain) << "switched off";
}

// With reduceFlashing the glitch at full still tears and splits the colours
// but adds no static: the frame keeps the brightness of the plain one, where
// the full effect lifts it far above.
TEST_F(SceneRendererTest, TheGlitchWithoutFlashesKeepsTheFramesBrightness) {
  GameObject& eye = Clearing();
  const std::vector<unsigned char> plain = Draw();
  auto& glitch = eye.AddComponent<GlitchEffect>();
  glitch.SetIntensity(1.0f);
  const double calm = Brightness(plain, 0, 0, 1, 1), full = Brightness(Draw(), 0, 0, 1, 1);
  glitch.SetReduceFlashing(true);
  const std::vector<unsigned char> steady = Draw();
  Keep(steady, "glitch-steady");
  EXPECT_GT(full, calm + 25.0) << "the static lifts the frame";
  EXPECT_NEAR(Brightness(steady, 0, 0, 1, 1), calm, 4.0);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < steady.size(); i += 4)
    changed += std::abs(steady[i] - plain[i]) + std::abs(steady[i + 2] - plain[i + 2]) > 12;
  EXPECT_GT(changed, steady.size() / 4 / 20) << "still torn and split";
}

// Two white glowing boxes, one 5 m and one 125 m away: the far one is all
// but the fog's colour (the sky along the horizon beside it), the near one is
// nearly white.
TEST_F(SceneRendererTest, FogSwallowsTheDistance) {
  Camera({0.0f, 0.0f, 0.0f});
  MeshRenderer& near = Mesh(MeshShape::Box, {-1.5f, 0.0f, 5.0f}, Vector3(1.0f), Color(1.0f));
  MeshRenderer& far = Mesh(MeshShape::Box, {37.5f, 0.0f, 125.0f}, Vector3(25.0f), Color(1.0f));
  near.emissive = far.emissive = true;
  const std::vector<unsigned char> frame = Draw();
  Keep(frame, "fog");
  const double sky = Brightness(frame, 0.93, 0.48, 0.98, 0.52);
  const double nearLight = Brightness(frame, 0.28, 0.48, 0.3, 0.52),
               farLight = Brightness(frame, 0.64, 0.48, 0.66, 0.52);
  EXPECT_GT(nearLight, 150);
  EXPECT_GT(farLight, sky) << "still there";
  EXPECT_LT(farLight - sky, (nearLight - sky) / 3);
}

// The sky and the fog are drawn as the scene's first enabled Environment
// says: with a red fog the horizon and a glowing box far in the distance are
// red where the default night's are a dim blue-grey; a disabled Environment,
// or one on an inactive object, changes nothing.
TEST_F(SceneRendererTest, TheScenesEnvironmentColoursTheSkyAndTheFog) {
  const std::string red =
      R"({"type": "Environment", "fogColor": [0.3, 0.0, 0.0], "zenithColor": [0.1, 0.0, 0.0]})";
  const std::string disabledRed =
      R"({"type": "Environment", "enabled": false, "fogColor": [0.3, 0.0, 0.0], "zenithColor": [0.1, 0.0, 0.0]})";
  const auto frameWith = [&](const std::string& objects) {
    world().Clear();
    engine_.scenes().LoadSceneFromText("Sky", R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "near": 0.1, "far": 150}]},
      {"name": "Far", "position": [37.5, 0, 125], "components": [{"type": "MeshRenderer", "mesh": "Box",
        "size": [25, 25, 25], "color": [1, 1, 1], "emissive": true}]})" +
                                                  objects + "]}");
    return Draw();
  };
  // Mean red and blue (0-255) along the horizon at the right edge, and over the far box.
  const auto channel = [](const std::vector<unsigned char>& p, int c, double x0, double x1) {
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(0.48 * kHeight); y < static_cast<int>(0.52 * kHeight); ++y)
      for (int x = static_cast<int>(x0 * kWidth); x < static_cast<int>(x1 * kWidth); ++x, ++count)
        sum += p[(static_cast<std::size_t>(y) * kWidth + x) * 4 + c];
    return sum / count;
  };
  const std::vector<unsigned char> night = frameWith("");
  Keep(night, "environment-none");
  for (const double x0 : {0.93, 0.64}) {
    SCOPED_TRACE(x0);
    EXPECT_GT(channel(night, 2, x0, x0 + 0.02), channel(night, 0, x0, x0 + 0.02)) << "the night is bluish";
    EXPECT_LT(channel(night, 0, x0, x0 + 0.02), 100);
  }

  struct Case {
    const char* what;
    std::string objects;
    bool reddened;
  };
  const Case cases[] = {
      {"enabled", R"(, {"name": "Sky", "components": [)" + red + "]}", true},
      {"disabled", R"(, {"name": "Sky", "components": [)" + disabledRed + "]}", false},
      {"on an inactive object", R"(, {"name": "Sky", "active": false, "components": [)" + red + "]}", false},
      {"the first enabled",
       R"(, {"name": "Off", "components": [)" + disabledRed + R"(]}, {"name": "On", "components": [)" + red +
           "]}",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<unsigned char> frame = frameWith(c.objects);
    if (!c.reddened) {
      EXPECT_EQ(frame, night) << "drawn as with no Environment";
      continue;
    }
    Keep(frame, "environment-red");
    for (const double x0 : {0.93, 0.64}) {  // the horizon, the far box
      SCOPED_TRACE(x0);
      const double r = channel(frame, 0, x0, x0 + 0.02), b = channel(frame, 2, x0, x0 + 0.02);
      EXPECT_GT(r, 150);
      EXPECT_LT(b, r / 4);
    }
  }
}

// A page from scene data wears the texture its "texture" field names: ink
// on paper where the plain quad is one even colour; a name no texture has is
// drawn in the plain colour, with a warning.
TEST_F(SceneRendererTest, TheTextureFieldNamesACodeMadeTexture) {
  const auto frameWith = [&](const std::string& texture) {
    world().Clear();
    engine_.scenes().LoadSceneFromText("Page", R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "near": 0.1}]},
      {"name": "Page", "position": [0, 0, 0.5], "components": [{"type": "MeshRenderer", "mesh": "Quad",
        "size": [0.3, 0.4, 1], "color": [1, 1, 1], "emissive": true, "texture": ")" +
                                                   texture + R"("}]}]})");
    const std::vector<unsigned char> frame = Draw();
    int darkest = 255, lightest = 0;
    for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y)
      for (int x = kWidth * 2 / 5; x < kWidth * 3 / 5; ++x) {
        const int g = frame[(static_cast<std::size_t>(y) * kWidth + x) * 4 + 1];
        darkest = std::min(darkest, g);
        lightest = std::max(lightest, g);
      }
    return std::pair{darkest, lightest};
  };
  const auto [inkOnPage, paper] = frameWith("sheet");
  EXPECT_GT(paper, 200);
  EXPECT_LT(inkOnPage, 120);
  const auto [plainDark, plainLight] = frameWith("");
  EXPECT_GT(plainDark, 240);
  EXPECT_EQ(plainDark, plainLight);
  EXPECT_EQ(frameWith("no such texture"), std::pair(plainDark, plainLight));
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "no such texture"));
}

// A texture is laid on its mesh as its registration says: "earth", planar in
// world metres, repeats across a 30 m floor and shows its grain; the same
// pixels laid once across the mesh ("earth-once") are stretched smooth.
TEST_F(SceneRendererTest, ATextureIsLaidOnItsMeshAsItsRegistrationSays) {
  const auto grain = [&](const std::string& texture) {
    world().Clear();
    Camera({0.0f, 1.6f, 0.0f}, {25.0f, 0.0f, 0.0f});
    MeshRenderer& floor = Mesh(MeshShape::Box, {0.0f, -0.5f, 8.0f}, {30.0f, 1.0f, 30.0f}, Color(1.0f));
    floor.texture = texture;
    floor.emissive = true;
    const std::vector<unsigned char> frame = Draw();
    double change = 0;
    int count = 0;
    for (int y = kHeight / 2; y < kHeight; ++y)
      for (int x = 0; x + 1 < kWidth; ++x, ++count) {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        change += std::abs(frame[i + 1] - frame[i + 5]);
      }
    return change / count;
  };
  const double planar = grain("earth"), once = grain("earth-once");
  EXPECT_GT(planar, 2 * once) << planar << " against " << once;
}

// Textures are made when a frame first draws them, and that frame already
// wears them: it is the frame a renderer that has had every texture for a
// while draws, whether the page is in view from the start, comes into view
// later, or is lettered again in a new language.
TEST_F(SceneRendererTest, ATextureMadeWhenFirstDrawnIsInItsFirstFrame) {
  engine_.localization().LoadFromText(
      R"({"languages": ["English", "German"],
          "phrases": {"Sheet": {"English": "Not alone", "German": "Nicht allein"}}})",
      "phrases");
  const auto scene = [&](bool page) {
    world().Clear();
    Camera({0.0f, 1.0f, 0.0f}, {10.0f, 0.0f, 0.0f});
    Mesh(MeshShape::Box, {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}).texture = "earth";
    if (!page) return;
    MeshRenderer& quad = Mesh(MeshShape::Quad, {0.0f, 0.9f, 0.6f}, {0.3f, 0.4f, 1.0f}, Color(1.0f));
    quad.texture = "sheet";
    quad.emissive = true;
  };
  // What a renderer shows once it has made every texture.
  const auto settled = [&](const std::string& language) {
    engine_.localization().SetLanguage(language);
    renderer_ = std::make_unique<SceneRenderer>();
    scene(true);
    for (int i = 0; i < 40; ++i) Draw();
    return Draw();
  };
  const std::vector<unsigned char> english = settled("English"), german = settled("German");
  ASSERT_NE(english, german) << "the page is lettered in the language";

  struct Case {
    const char* what;
    int framesBefore;      // drawn before the frame that is checked
    bool pageBefore;       // the page is in view in those frames
    const char* language;  // of the frame that is checked
  };
  for (const Case& c : {Case{"in view in the first frame", 0, true, "English"},
                        Case{"in view from a later frame", 2, false, "English"},
                        Case{"lettered again in a new language", 2, true, "German"}}) {
    SCOPED_TRACE(c.what);
    engine_.localization().SetLanguage("English");
    renderer_ = std::make_unique<SceneRenderer>();
    scene(c.pageBefore);
    for (int i = 0; i < c.framesBefore; ++i) Draw();
    engine_.localization().SetLanguage(c.language);
    scene(true);
    EXPECT_EQ(Draw(), std::string(c.language) == "German" ? german : english);
  }
}

// A mesh deeper in the fog than the shader reads textures at does not wait
// for its texture, and looks the same as when the texture is in; close up,
// its texture is made for the frame that first shows it there.
TEST_F(SceneRendererTest, AMeshDeepInTheFogDoesNotWaitForItsTexture) {
  const auto page = [&](float distance) {
    world().Clear();
    Camera({0.0f, 1.0f, 0.0f});
    MeshRenderer& quad = Mesh(MeshShape::Quad, {0.0f, 1.0f, distance},
                              Vector3(distance * 0.1f, distance * 0.13f, 1.0f), Color(1.0f));
    quad.texture = "sheet";
    quad.emissive = true;
  };
  const auto settled = [&](float distance) {
    renderer_ = std::make_unique<SceneRenderer>();
    page(distance);
    const int all = static_cast<int>(engine::CodeTextures::Names().size());
    for (int i = 0; i < 2000 && renderer_->texturesMade() < all; ++i) Draw();
    EXPECT_EQ(renderer_->texturesMade(), all);
    return Draw();
  };
  const std::vector<unsigned char> far = settled(60.0f), near = settled(1.0f);

  renderer_ = std::make_unique<SceneRenderer>();
  page(60.0f);
  EXPECT_EQ(Draw(), far);
  EXPECT_EQ(renderer_->texturesMade(), 0);
  page(1.0f);
  EXPECT_EQ(Draw(), near);
  EXPECT_GE(renderer_->texturesMade(), 1);
}

// Every shape is one instanced draw however many renderers use it, and what
// is inactive, disabled or behind the camera costs nothing; without a camera
// the frame is black.
TEST_F(SceneRendererTest, DrawCallsDoNotGrowWithInstances) {
  const auto run = [&](int boxes) {
    world().Clear();
    Camera({0.0f, 30.0f, -40.0f}, {30.0f, 0.0f, 0.0f});
    GameObject& hidden = world().CreateObject("Hidden");
    hidden.SetActive(false);
    for (int i = 0; i < boxes; ++i) {
      const Vector3 at(static_cast<float>(i % 25) * 2.0f - 25.0f, 0.0f, static_cast<float>(i / 25) * 2.0f);
      Mesh(MeshShape::Box, at, Vector3(1.0f));
      Mesh(MeshShape::Cylinder, at + Vector3(0, 2, 0), Vector3(0.5f, 2.0f, 0.5f));
      Mesh(MeshShape::Cone, at + Vector3(0, 4, 0), Vector3(1.0f, 2.0f, 1.0f));
      Mesh(MeshShape::Sphere, at, Vector3(1.0f), Color(1.0f), &hidden);   // inactive
      Mesh(MeshShape::Capsule, at, Vector3(1.0f)).SetEnabled(false);      // disabled
      Mesh(MeshShape::Quad, {at.x, at.y, -60.0f - at.z}, Vector3(1.0f));  // behind the camera
    }
    Draw();
    return renderer_->stats();
  };
  const RenderStats few = run(10), many = run(500);
  EXPECT_EQ(few.drawCalls, 3 + 1) << "three shapes and the sky";
  EXPECT_EQ(many.drawCalls, few.drawCalls);
  EXPECT_EQ(many.triangles - 1, (few.triangles - 1) * 50) << "the sky is one triangle";

  world().Clear();
  const std::vector<unsigned char> black = Draw();
  EXPECT_EQ(renderer_->stats().drawCalls, 0);
  EXPECT_EQ(Brightness(black, 0, 0, 1, 1), 0.0);
}

}  // namespace

namespace {

// Every pixel the same colour as the first, within `tolerance` per channel.
bool Uniform(const std::vector<unsigned char>& p, int tolerance) {
  for (std::size_t i = 0; i < p.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(p[i + c] - p[c]) > tolerance) return false;
  return true;
}

}  // namespace

// A first view that may fade in shows the fog's colour at once and draws
// nothing; the next frame builds the shaders and shows the same colour, so
// nothing jumps; then the view comes up through the fog over the camera's
// fadeIn and ends as the picture drawn with no fade at all.
TEST_F(SceneRendererTest, AFirstViewFadesInFromTheFog) {
  GameObject& eye = Clearing();
  eye.GetComponent<engine::Camera>()->fadeIn = 0.3f;
  renderer_->AllowFadeIn(true);

  const std::vector<unsigned char> first = Draw();
  EXPECT_EQ(renderer_->fadedIn(), 0.0f);
  EXPECT_EQ(renderer_->stats().drawCalls, 0);
  EXPECT_EQ(renderer_->sceneWidth(), 0);
  ASSERT_TRUE(Uniform(first, 0));
  EXPECT_GT(first[0] + first[1] + first[2], 0) << "the fog's glow, not black";

  const std::vector<unsigned char> building = Draw();
  EXPECT_EQ(renderer_->fadedIn(), 0.0f);
  EXPECT_EQ(renderer_->sceneWidth(), kWidth) << "the shaders are built and the view drawn";
  EXPECT_TRUE(Uniform(building, 1));
  EXPECT_LE(std::abs(building[0] - first[0]) + std::abs(building[2] - first[2]), 2);

  // 1/60 s frames: half way after 9 of them, and done by 18.
  std::vector<unsigned char> frame;
  for (int i = 0; i < 9; ++i) frame = Draw();
  EXPECT_NEAR(renderer_->fadedIn(), 0.5f, 0.01f);
  const double fogWall = Brightness(first, 0.33, 0.28, 0.5, 0.5);
  const double halfWall = Brightness(frame, 0.33, 0.28, 0.5, 0.5);
  for (int i = 0; i < 12; ++i) frame = Draw();
  EXPECT_EQ(renderer_->fadedIn(), 1.0f);
  Keep(frame, "faded-in");

  SceneRenderer plain;  // never fades
  Frames(1);
  context_->Bind();
  plain.Render(engine_, kWidth, kHeight);
  const std::vector<unsigned char> whole = ReadFramebuffer(kWidth, kHeight);
  const double wholeWall = Brightness(whole, 0.33, 0.28, 0.5, 0.5);
  EXPECT_GT(halfWall, fogWall + 5);
  EXPECT_LT(halfWall, wholeWall - 5);
  EXPECT_NEAR(Brightness(frame, 0.0, 0.0, 1.0, 1.0), Brightness(whole, 0.0, 0.0, 1.0, 1.0), 0.5);
}

// No fade where it is not asked for or not needed: a camera without fadeIn,
// a renderer that does not allow it, and a renderer whose shaders are built.
TEST_F(SceneRendererTest, AViewDrawsAtOnceWhenNoFadeIsDue) {
  GameObject& eye = Clearing();
  auto* camera = eye.GetComponent<engine::Camera>();
  struct Case {
    const char* what;
    float fadeIn;
    bool allowed, builtBefore;
  };
  const Case cases[] = {{"no fadeIn", 0.0f, true, false},
                        {"not allowed", 0.3f, false, false},
                        {"shaders built", 0.3f, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    renderer_ = std::make_unique<SceneRenderer>();
    if (c.builtBefore) {
      camera->fadeIn = 0.0f;
      Draw();
    }
    camera->fadeIn = c.fadeIn;
    renderer_->AllowFadeIn(c.allowed);
    Draw();
    EXPECT_EQ(renderer_->fadedIn(), 1.0f);
    EXPECT_EQ(renderer_->sceneWidth(), kWidth);
  }
}
