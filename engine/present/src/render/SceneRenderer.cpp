#include "present/SceneRenderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Camera.hpp"
#include "engine/Clock.hpp"
#include "engine/CodeTextures.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/World.hpp"
#include "render/MeshBuilder.hpp"
#include "render/SceneGather.hpp"
#include "render/SceneShaders.hpp"
#include "render/SceneTextureArray.hpp"

namespace engine {
namespace {

using rendering::FrameView;
using rendering::Instance;
using rendering::kShapeCount;

// How much brighter the sky shows its sky light (a glow about it and its
// disc) than the light it sheds on the scene.
constexpr float kSkyLightGlow = 4.0f;
// The shadow map's side at full render scale, and the least it shrinks to.
constexpr int kShadowMapSize = 1024;
constexpr int kMinShadowMapSize = 512;
// Large enough for a page's lettering to read a metre from the eyes.
constexpr int kTextureSize = 512;
// The scene shader reads a texture only where the fog lets more than this
// much of a surface through; further off its mean brightness stands in.
constexpr float kTexturedVisibility = 0.3f;

// Draw order: the big occluders (tree crowns and trunks) first.
constexpr MeshShape kDrawOrder[kShapeCount] = {MeshShape::Cone,    MeshShape::Cylinder, MeshShape::Box,
                                               MeshShape::Capsule, MeshShape::Sphere,   MeshShape::Quad,
                                               MeshShape::Plane};

void Check(const char* what) {
  const std::string error = TakeGlError();
  if (!error.empty())
    throw std::runtime_error(std::string("SceneRenderer: ") + what + " failed (" + error + ")");
}

// The main camera of this engine's world: the first enabled camera of an
// object tagged "MainCamera", else the first enabled one (as Camera::main()).
Camera* MainCamera(World& world) {
  Camera* first = nullptr;
  for (Camera* camera : world.FindObjectsOfType<Camera>()) {
    if (!camera->enabled()) continue;
    if (camera->gameObject().tag() == "MainCamera") return camera;
    if (first == nullptr) first = camera;
  }
  return first;
}

// The framebuffers the caller had bound, for drawing and for reading.
struct Targets {
  GLuint draw = 0, read = 0;
};

Targets BoundTargets() {
  GLint draw = 0, read = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  return {static_cast<GLuint>(draw), static_cast<GLuint>(read)};
}

// The meshes' state: depth-tested, their back faces culled.
void DepthTestAndCull() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // The unit meshes wind counter-clockwise seen from outside in world space;
  // the mirror into GL's eye space makes that clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
}

// GL as the caller had it after a drawn view: no vertex array or program,
// front faces counter-clockwise, and its framebuffers bound again.
void Restore(const Targets& targets) {
  glBindVertexArray(0);
  glUseProgram(0);
  glFrontFace(GL_CCW);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets.draw);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, targets.read);
}

// Every pixel and channel written, whatever state the code before left:
// no scissor, no blending, colour and depth writes on.
void WriteEverything() {
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
}

// A frame with no camera: the bound target black, `width` x `height`.
void ClearToBlack(int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The longest step a fade takes in one frame: the frame that builds the
// shaders is long, and the fade should not leap past its start for it.
constexpr float kLongestFadeStep = 1.0f / 30.0f;

// A colour in light units as the scene's shaders show it at `exposure`
// (their Display).
Vector3 DisplayColour(const Vector3& light, float exposure, float brightnessPower) {
  Vector3 shown(0.0f);
  for (int i = 0; i < 3; ++i) {
    const float x = light[i] * exposure;
    shown[i] =
        std::pow(std::sqrt(x * (2.43f * x + 0.08f) / (x * (2.43f * x + 0.59f) + 0.14f)), brightnessPower);
  }
  return shown;
}

// The render scale to draw at: 0.5 to 1, full size for nonsense.
float RenderScale(float scale) { return std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.0f) : 1.0f; }

// A side of the scene image for a target side at `scale`: below full size a
// multiple of 8 pixels, so the small steps of the automatic scale mostly
// land on the same size and the image is not made again every frame.
int SceneSide(int side, float scale) {
  if (scale >= 1.0f) return side;
  const int scaled = static_cast<int>(std::lround(static_cast<float>(side) * scale / 8.0f)) * 8;
  return std::clamp(scaled, std::min(side, 8), side);
}

// The shadow map's side at `scale`, in steps of 64 texels.
int ShadowMapSide(float scale) {
  return std::max(kMinShadowMapSize, static_cast<int>(std::lround(kShadowMapSize * scale / 64.0f)) * 64);
}

std::unordered_map<std::string, int> TextureLayers() {
  std::unordered_map<std::string, int> layers;
  const std::vector<std::string> names = CodeTextures::Names();
  for (std::size_t i = 0; i < names.size(); ++i) layers[names[i]] = static_cast<int>(i);
  return layers;
}

}  // namespace

struct SceneRenderer::Gpu {
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    std::int64_t triangles = 0;
  };

  GlProgram scene, sky, shadow, glitch, upscale;
  std::array<Mesh, kShapeCount> meshes;
  GLuint instances = 0;
  GLsizeiptr instanceCapacity = 0;
  std::unique_ptr<rendering::SceneTextureArray> textures;
  std::array<bool, 32> needed{};  // by layer: this frame samples it
  // A first view showed the fog while the shaders were not built; the
  // view has faded in this far since (1: wholly).
  bool fading = false;
  float fadedIn = 1.0f;
  bool drawnOnce = false;  // a view has been drawn: what it did not need is made ahead
  GLuint shadowMap = 0, shadowFramebuffer = 0;
  int shadowSize = 0;
  GLuint postVao = 0;
  GLuint sceneFramebuffer = 0, sceneColour = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0;
  rendering::SceneGather gather{TextureLayers()};
  FrameView frame;
  std::vector<Instance> staging;

  ~Gpu() {
    for (Mesh& m : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vertices);
      glDeleteBuffers(1, &m.indices);
    }
    glDeleteBuffers(1, &instances);
    glDeleteTextures(1, &shadowMap);
    glDeleteFramebuffers(1, &shadowFramebuffer);
    glDeleteVertexArrays(1, &postVao);
    glDeleteFramebuffers(1, &sceneFramebuffer);
    glDeleteTextures(1, &sceneColour);
    glDeleteRenderbuffers(1, &sceneDepth);
  }

  void MakeMeshes() {
    glGenBuffers(1, &instances);
    for (int s = 0; s < kShapeCount; ++s) {
      const rendering::MeshData data = rendering::BuildMesh(static_cast<MeshShape>(s));
      Mesh& m = meshes[static_cast<std::size_t>(s)];
      glGenVertexArrays(1, &m.vao);
      glBindVertexArray(m.vao);
      glGenBuffers(1, &m.vertices);
      glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.vertices.size() * sizeof(rendering::MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
      glGenBuffers(1, &m.indices);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
                   GL_STATIC_DRAW);
      const auto stride = static_cast<GLsizei>(sizeof(rendering::MeshVertex));
      glEnableVertexAttribArray(rendering::kPositionAttribute);
      glVertexAttribPointer(rendering::kPositionAttribute, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
      glEnableVertexAttribArray(rendering::kNormalAttribute);
      glVertexAttribPointer(rendering::kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(rendering::MeshVertex, nx)));
      glEnableVertexAttribArray(rendering::kUvAttribute);
      glVertexAttribPointer(rendering::kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(rendering::MeshVertex, u)));
      for (GLuint a = rendering::kModelAttribute; a <= rendering::kParamsAttribute; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      m.indexCount = static_cast<GLsizei>(data.indices.size());
      m.triangles = data.triangles();
    }
    glBindVertexArray(0);
    glGenVertexArrays(1, &postVao);
    Check("making the meshes");
  }

  void MakeShadowMap() {
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    SizeShadowMap(kShadowMapSize);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw std::runtime_error("SceneRenderer: the shadow map's framebuffer is incomplete");
    Check("making the shadow map");
  }

  // The bound shadow map's storage, `side` texels square.
  void SizeShadowMap(int side) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    shadowSize = side;
  }
  // The shadow map made again at `side` when that is not its size.
  void PrepareShadowMap(int side) {
    if (side == shadowSize) return;
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    SizeShadowMap(side);
  }

  // What every view of a scene draws with, made for the first one: a frame
  // with no camera needs none of it. The textures come layer by layer, as
  // frames draw them (BeginTextures, RequireTextures).
  void Prepare() {
    if (scene.id() != 0) return;
    scene = GlProgram::Build("scene", rendering::kSceneVertex, rendering::kSceneFragment);
    sky = GlProgram::Build("sky", rendering::kSkyVertex, rendering::kSkyFragment);
    MakeMeshes();
    MakeShadowMap();
    glUseProgram(scene.id());
    glUniform1i(scene.Uniform("uTextures"), 0);
    glUniform1i(scene.Uniform("uShadowMap"), 1);
    Check("setting up the shaders");
  }

  // Starts painting the texture layers this frame's meshes sample that are
  // not made yet, so they paint while the shaders build. A mesh whose every
  // point lies deeper in the fog than the shader reads textures needs none.
  void BeginTextures() {
    if (!textures) {
      TakeGlError();  // errors left by earlier code are not ours to report
      textures = std::make_unique<rendering::SceneTextureArray>(kTextureSize);
      Check("making the textures");
    }
    // The distance at which the fog lets kTexturedVisibility through, and a
    // metre more against rounding (no fog: everywhere).
    const float reach = std::log(1.0f / kTexturedVisibility) / frame.environment.fogDensity + 1.0f;
    needed.fill(false);
    for (const auto& batch : frame.visible)
      for (const Instance& instance : batch) {
        const int layer = static_cast<int>(instance.params[1]);
        if (layer < 0 || layer >= static_cast<int>(needed.size()) || needed[layer]) continue;
        // The unit meshes fit in a unit cube about their origin: no point of
        // this one is further from its centre than the cube's scaled diagonal.
        const float* m = instance.model;
        const float radius = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2] + m[4] * m[4] + m[5] * m[5] +
                                       m[6] * m[6] + m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
        const Vector3 centre(m[12], m[13], m[14]);
        if (glm::length(centre - frame.camera) - radius > reach) continue;
        needed[layer] = true;
        textures->Begin(layer);
      }
  }
  // Waits for those layers; then takes in what the workers finished and,
  // after the first frame, begins the rest in the background.
  void RequireTextures() {
    for (std::size_t layer = 0; layer < needed.size(); ++layer)
      if (needed[layer]) textures->Require(static_cast<int>(layer));
    textures->Update(drawnOnce);
  }

  // The programs a frame may need but the first one did not, made one a frame
  // after it, so the first time the spot light casts shadows or the glitch
  // shows does not wait for a compile.
  void BuildAhead() {
    if (!drawnOnce) return;
    if (shadow.id() == 0) {
      Shadow();
    } else if (glitch.id() == 0) {
      Post(glitch, "glitch", rendering::kGlitchFragment);
    } else if (upscale.id() == 0) {
      Post(upscale, "upscale", rendering::kUpscaleFragment);
    }
  }

  const GlProgram& Shadow() {
    if (shadow.id() == 0)
      shadow = GlProgram::Build("shadow", rendering::kShadowVertex, rendering::kShadowFragment);
    return shadow;
  }
  // A post pass's program, made the first time it is needed; it reads the
  // scene image from texture unit 0.
  static const GlProgram& Post(GlProgram& program, const char* name, const char* fragment) {
    if (program.id() == 0) {
      program = GlProgram::Build(name, rendering::kPostVertex, fragment);
      glUseProgram(program.id());
      glUniform1i(program.Uniform("uScene"), 0);
    }
    return program;
  }

  // The off-screen image the post pass reads, made or resized on demand.
  // Read pixel for pixel it is sampled nearest (one texel read a sample);
  // smaller than the target, bilinear, so the upscale is smooth.
  void PrepareSceneImage(int width, int height, bool filtered) {
    const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
    if (sceneFramebuffer != 0 && sceneWidth == width && sceneHeight == height) {
      glBindTexture(GL_TEXTURE_2D, sceneColour);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      return;
    }
    if (sceneFramebuffer == 0) {
      glGenFramebuffers(1, &sceneFramebuffer);
      glGenTextures(1, &sceneColour);
      glGenRenderbuffers(1, &sceneDepth);
    }
    glBindTexture(GL_TEXTURE_2D, sceneColour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);  // torn rows wrap round
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    sceneWidth = width;
    sceneHeight = height;
  }

  // One instanced draw of `count` instances starting at instance `first` of
  // the frame's instance buffer.
  void Draw(MeshShape shape, std::size_t first, std::size_t count, RenderStats& stats) {
    if (count == 0) return;
    const Mesh& m = meshes[static_cast<std::size_t>(shape)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    const auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(rendering::kModelAttribute + i, 4, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(Instance, model) + i * 16));
    for (GLuint i = 0; i < 3; ++i)
      glVertexAttribPointer(rendering::kNormalMatrixAttribute + i, 3, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(Instance, normal) + i * 12));
    glVertexAttribPointer(rendering::kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, color)));
    glVertexAttribPointer(rendering::kParamsAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, params)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(count));
    stats.Draw(m.triangles * static_cast<std::int64_t>(count));
  }

  // Copies every batch into the instance buffer in one update; `offsets`
  // gets where each batch starts (visible batches, then casters).
  void Upload(std::array<std::size_t, 2 * kShapeCount>& offsets) {
    staging.clear();
    for (int s = 0; s < kShapeCount; ++s) {
      offsets[static_cast<std::size_t>(s)] = staging.size();
      const auto& batch = frame.visible[static_cast<std::size_t>(s)];
      staging.insert(staging.end(), batch.begin(), batch.end());
    }
    for (int s = 0; s < kShapeCount; ++s) {
      offsets[static_cast<std::size_t>(kShapeCount + s)] = staging.size();
      const auto& batch = frame.casters[static_cast<std::size_t>(s)];
      staging.insert(staging.end(), batch.begin(), batch.end());
    }
    const auto bytes = static_cast<GLsizeiptr>(staging.size() * sizeof(Instance));
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // A fresh store each frame, so the driver never waits on last frame's draws.
    if (bytes > instanceCapacity)
      instanceCapacity = bytes + bytes / 2 + static_cast<GLsizeiptr>(sizeof(Instance));
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging.data());
  }

  // The first frame of a view that fades in, before the shaders are built:
  // the fog's colour over the whole target.
  void ClearToFog(const Targets& targets, int width, int height, float brightnessPower) const {
    const rendering::EnvironmentView& environment = frame.environment;
    const Vector3 fog = DisplayColour(environment.fogColor, environment.exposure, brightnessPower);
    glBindFramebuffer(GL_FRAMEBUFFER, targets.draw);
    glViewport(0, 0, width, height);
    glClearColor(fog.x, fog.y, fog.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets.read);
  }

  // The fade of a view coming in, `seconds` of real time on; the frame that
  // builds the shaders shows the first step of the fade.
  void StepFade(float fadeIn, float seconds) {
    if (fadedIn >= 1.0f) return;
    const bool building = scene.id() == 0;
    const float step = building ? 0.0f : std::min(seconds, kLongestFadeStep);
    fadedIn = fadeIn > 0.0f ? std::min(1.0f, fadedIn + step / fadeIn) : 1.0f;
  }

  // The spot light's depth from its own point of view, `side` texels square,
  // of the batches from `offsets` on.
  void DrawShadowMap(int side, const std::array<std::size_t, 2 * kShapeCount>& offsets, RenderStats& stats) {
    PrepareShadowMap(side);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // planes have one side
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    const GlProgram& program = Shadow();
    glUseProgram(program.id());
    glUniformMatrix4fv(program.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       &frame.spot.viewProjection[0][0]);
    for (const MeshShape shape : kDrawOrder) {
      const auto s = static_cast<std::size_t>(shape);
      Draw(shape, offsets[kShapeCount + s], frame.casters[s].size(), stats);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Binds what the scene is drawn into, `width` x `height`, and clears it:
  // the scene image when a post pass reads it (`scaledUp` when that pass
  // scales it up to the target), else `target`.
  void BeginScene(bool toImage, bool scaledUp, GLuint target, int width, int height) {
    if (toImage) {
      PrepareSceneImage(width, height, scaledUp);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, target);
    }
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // The scene program in use, with this frame's camera, lights and fog.
  void UseSceneProgram(float brightnessPower, bool shadowed) {
    const rendering::EnvironmentView& environment = frame.environment;
    glUseProgram(scene.id());
    glUniformMatrix4fv(scene.Uniform("uViewProjection"), 1, GL_FALSE, &frame.viewProjection[0][0]);
    glUniformMatrix4fv(scene.Uniform("uLightViewProjection"), 1, GL_FALSE, &frame.spot.viewProjection[0][0]);
    glUniform3fv(scene.Uniform("uCamera"), 1, &frame.camera[0]);
    glUniform3fv(scene.Uniform("uAmbientSky"), 1, &environment.ambientSky[0]);
    glUniform3fv(scene.Uniform("uAmbientGround"), 1, &environment.ambientGround[0]);
    glUniform3fv(scene.Uniform("uSkyLightDirection"), 1, &environment.skyLightDirection[0]);
    glUniform3fv(scene.Uniform("uSkyLightColor"), 1, &environment.skyLightColor[0]);
    glUniform3fv(scene.Uniform("uFogColor"), 1, &environment.fogColor[0]);
    glUniform1f(scene.Uniform("uFogDensity"), environment.fogDensity);
    glUniform1f(scene.Uniform("uExposure"), environment.exposure);
    glUniform1f(scene.Uniform("uBrightnessPower"), brightnessPower);
    glUniform1f(scene.Uniform("uFadedIn"), fadedIn);
    const rendering::SpotLightView& spot = frame.spot;
    const Vector3 spotColour = spot.on ? spot.color * environment.spotGain : Vector3(0.0f);
    glUniform3fv(scene.Uniform("uSpotPosition"), 1, &spot.position[0]);
    glUniform3fv(scene.Uniform("uSpotDirection"), 1, &spot.direction[0]);
    glUniform3fv(scene.Uniform("uSpotColor"), 1, &spotColour[0]);
    glUniform4f(scene.Uniform("uSpotShape"), spot.cosOuter, spot.cosInner, spot.inverseRange, spot.cosHot);
    glUniform1f(scene.Uniform("uShadows"), shadowed ? 1.0f : 0.0f);
    SetPointLights();
  }

  // The frame's point lights into the scene program in use.
  void SetPointLights() {
    const auto pointCount = static_cast<GLint>(frame.points.size());
    glUniform1i(scene.Uniform("uPointCount"), pointCount);
    std::array<float, 4 * rendering::kMaxPointLights> pointPositions{};
    std::array<float, 3 * rendering::kMaxPointLights> pointColours{};
    for (std::size_t i = 0; i < frame.points.size(); ++i) {
      const rendering::PointLightView& p = frame.points[i];
      pointPositions[i * 4 + 0] = p.position.x;
      pointPositions[i * 4 + 1] = p.position.y;
      pointPositions[i * 4 + 2] = p.position.z;
      pointPositions[i * 4 + 3] = p.inverseRange;
      pointColours[i * 3 + 0] = p.color.x;
      pointColours[i * 3 + 1] = p.color.y;
      pointColours[i * 3 + 2] = p.color.z;
    }
    glUniform4fv(scene.Uniform("uPointPosition"), rendering::kMaxPointLights, pointPositions.data());
    glUniform3fv(scene.Uniform("uPointColor"), rendering::kMaxPointLights, pointColours.data());
  }

  // The visible batches, from `offsets` on, with their textures and the
  // spot light's shadow map.
  void DrawMeshes(const std::array<std::size_t, 2 * kShapeCount>& offsets, RenderStats& stats) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures->texture());
    for (const MeshShape shape : kDrawOrder) {
      const auto s = static_cast<std::size_t>(shape);
      Draw(shape, offsets[s], frame.visible[s].size(), stats);
    }
  }

  // The sky last, only where no mesh stands: the depth test spares its work
  // everywhere else.
  void DrawSky(float brightnessPower, RenderStats& stats) {
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(sky.id());
    const glm::mat4 inverse = glm::inverse(frame.viewProjection);
    glUniformMatrix4fv(sky.Uniform("uInverseViewProjection"), 1, GL_FALSE, &inverse[0][0]);
    const rendering::EnvironmentView& environment = frame.environment;
    glUniform3fv(sky.Uniform("uFogColor"), 1, &environment.fogColor[0]);
    glUniform3fv(sky.Uniform("uZenithColor"), 1, &environment.zenithColor[0]);
    glUniform3fv(sky.Uniform("uCloudColor"), 1, &environment.cloudColor[0]);
    glUniform3fv(sky.Uniform("uSkyLightDirection"), 1, &environment.skyLightDirection[0]);
    const Vector3 glow = environment.skyLightColor * kSkyLightGlow;
    glUniform3fv(sky.Uniform("uSkyLightColor"), 1, &glow[0]);
    glUniform1f(sky.Uniform("uExposure"), environment.exposure);
    glUniform1f(sky.Uniform("uBrightnessPower"), brightnessPower);
    glUniform1f(sky.Uniform("uFadedIn"), fadedIn);
    glBindVertexArray(postVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.Draw(1);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
  }

  // The scene image drawn into the bound target, `width` x `height`: torn
  // by `effect` when there is one, else only scaled up.
  void DrawPostPass(const GlitchEffect* effect, float time, int width, int height, RenderStats& stats) {
    if (effect != nullptr) {
      const GlProgram& post = Post(glitch, "glitch", rendering::kGlitchFragment);
      glUseProgram(post.id());
      glUniform1f(post.Uniform("uIntensity"), effect->intensity);
      glUniform1f(post.Uniform("uSteady"), effect->reduceFlashing ? 1.0f : 0.0f);
      glUniform1f(post.Uniform("uTime"), time);
      glUniform2f(post.Uniform("uResolution"), static_cast<float>(width), static_cast<float>(height));
    } else {
      glUseProgram(Post(upscale, "upscale", rendering::kUpscaleFragment).id());
    }
    glBindTexture(GL_TEXTURE_2D, sceneColour);
    glBindVertexArray(postVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.Draw(1);
  }
};

SceneRenderer::SceneRenderer() : gpu_(std::make_unique<Gpu>()) {}

SceneRenderer::~SceneRenderer() = default;

int SceneRenderer::shadowMapSize() const { return gpu_->shadowSize; }

int SceneRenderer::texturesMade() const { return gpu_->textures ? gpu_->textures->made() : 0; }

void SceneRenderer::Render(Engine& engine, int width, int height) {
  stats_ = {};
  fadedIn_ = 1.0f;
  sceneWidth_ = sceneHeight_ = 0;
  if (width <= 0 || height <= 0) return;
  Gpu& gpu = *gpu_;
  const float scale = RenderScale(engine.quality().sceneRenderScale);
  const int sceneWidth = SceneSide(width, scale), sceneHeight = SceneSide(height, scale);
  const bool scaled = sceneWidth != width || sceneHeight != height;
  const Targets targets = BoundTargets();
  WriteEverything();

  Camera* camera = MainCamera(engine.world());
  if (camera == nullptr) {
    ClearToBlack(width, height);
    return;
  }
  FrameView& frame = gpu.frame;
  const bool shadows = engine.quality().shadows;
  const float brightnessPower = QualitySettings::BrightnessPower();
  gpu.gather.Gather(engine.world(), *camera, static_cast<float>(width) / static_cast<float>(height), shadows,
                    frame);
  gpu.BeginTextures();
  if (gpu.scene.id() == 0 && fadeInAllowed_ && camera->fadeIn > 0.0f && !gpu.fading) {
    // The fog alone this frame, the textures painting meanwhile; the next
    // builds the shaders and begins the fade.
    gpu.fading = true;
    gpu.fadedIn = 0.0f;
    fadedIn_ = 0.0f;
    gpu.ClearToFog(targets, width, height, brightnessPower);
    return;
  }
  gpu.StepFade(camera->fadeIn, engine.clock().unscaledDeltaTime());
  fadedIn_ = gpu.fadedIn;
  gpu.Prepare();
  gpu.BuildAhead();
  gpu.RequireTextures();
  std::array<std::size_t, 2 * kShapeCount> offsets{};
  gpu.Upload(offsets);

  DepthTestAndCull();
  const bool shadowPass = shadows && frame.spot.on;
  if (shadowPass) gpu.DrawShadowMap(ShadowMapSide(scale), offsets, stats_);

  // The glitch, and the upscale of a scene drawn smaller than the target,
  // read the finished scene from an image of its own; otherwise the scene is
  // drawn straight into the target.
  const auto* glitch = camera->GetComponent<GlitchEffect>();
  const bool glitching = glitch != nullptr && glitch->enabled() && glitch->intensity > 0.0f;
  const bool postPass = glitching || scaled;
  gpu.BeginScene(postPass, scaled, targets.draw, sceneWidth, sceneHeight);
  sceneWidth_ = sceneWidth;
  sceneHeight_ = sceneHeight;
  glEnable(GL_CULL_FACE);
  gpu.UseSceneProgram(brightnessPower, shadowPass);
  gpu.DrawMeshes(offsets, stats_);
  gpu.DrawSky(brightnessPower, stats_);

  glDisable(GL_DEPTH_TEST);
  if (postPass) {
    glBindFramebuffer(GL_FRAMEBUFFER, targets.draw);
    glViewport(0, 0, width, height);
    gpu.DrawPostPass(glitching ? glitch : nullptr, static_cast<float>(engine.clock().unscaledTime()), width,
                     height, stats_);
  }
  gpu.drawnOnce = true;
  Restore(targets);
}

}  // namespace engine
