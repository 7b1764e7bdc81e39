// SceneRenderer: draws the world's 3-D scene with OpenGL, the way the main
// camera sees it.
//
//   engine::SceneRenderer renderer;           // once, with a context current
//   renderer.Render(engine, width, height);   // every frame, after Frame()
//
// What it draws: every active, enabled MeshRenderer as its shape, batched by
// shape into one instanced draw each (instances outside the view are culled
// on the CPU); lit per pixel by the first enabled spot light (a hand-held lamp
// with a soft cone edge and distance falloff, shadows from a depth map when
// QualitySettings::shadows() is on), up to four enabled point lights, and
// the scene's Environment: the ambient, the sky light, exponential fog into
// the sky's colour at the horizon, the sky itself and the exposure (the
// first enabled Environment of an active object, read each frame; a scene
// without one gets Environment's defaults, a dim misty night). Emissive
// meshes show their full colour. Textures named by MeshRenderer's
// `texture` are made by code when the first view is drawn (see
// CodeTextures.hpp), with their mip levels, on worker threads; a mesh too
// deep in the fog for its texture to show waits for none. The main
// camera's GlitchEffect, when enabled with an intensity above 0, tears the
// finished image in a full-screen pass. Below a render scale of 1
// (QualitySettings' sceneRenderScale, 0.5 to 1) the scene is drawn into a
// smaller image, in steps of 8 pixels, that a full-screen pass stretches
// over the target with bilinear filtering, and the shadow map shrinks with
// it (1024 texels square at 1, at least 512). At scale 1 with no glitch the
// scene is drawn straight into the target and no post pass runs.
//
// Building the scene's shaders can take a software rasteriser a few hundred
// milliseconds on a machine that has never run them. Where the renderer
// allows it (AllowFadeIn) and the main camera asks for it (Camera::fadeIn),
// a first view that would wait for them shows the fog's colour instead, its
// textures already painting; the next frame builds the shaders and the view
// fades in from the fog over the camera's fadeIn seconds.
//
// It does not: draw transparency, more than one spot light, or point-light
// shadows.
#pragma once

#include <memory>

#include "present/Gl.hpp"

namespace engine {

class Engine;

class SceneRenderer {
 public:
  // Makes nothing yet: the meshes, textures and shaders are made by the first
  // Render that has a camera to draw, so a menu never waits for them.
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws the main camera's view of engine.world() into the bound draw
  // framebuffer, `width` x `height` pixels (the viewport is set here); with
  // no main camera the frame is cleared to black. The framebuffer bindings
  // are as they were when it returns. Needs a current GL 3.3 core or GLES
  // 3.0 context, the same every time; throws std::runtime_error naming what
  // could not be made.
  void Render(Engine& engine, int width, int height);

  // Whether a first view may show the fog while its shaders are built (see
  // above); off by default, so every frame shows the whole view.
  void AllowFadeIn(bool allow) { fadeInAllowed_ = allow; }
  // How far the latest Render's view had faded in: 0 showed the fog's colour
  // alone, 1 the whole view.
  float fadedIn() const { return fadedIn_; }

  // Draw calls and triangles of the latest Render, shadow and post passes
  // included.
  const RenderStats& stats() const { return stats_; }
  // The size the latest Render drew the 3-D scene at, before any upscale
  // (0 x 0 when it drew none), and the shadow map's side.
  int sceneWidth() const { return sceneWidth_; }
  int sceneHeight() const { return sceneHeight_; }
  int shadowMapSize() const;
  // How many of the code-made textures are made so far (see Render).
  int texturesMade() const;

 private:
  struct Gpu;
  std::unique_ptr<Gpu> gpu_;
  RenderStats stats_;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  bool fadeInAllowed_ = false;
  float fadedIn_ = 1.0f;
};

}  // namespace engine
