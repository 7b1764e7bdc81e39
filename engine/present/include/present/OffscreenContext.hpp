// OffscreenContext: an OpenGL context with no window and no X server, drawing
// into a framebuffer object of a fixed size. `--headless` screenshots and the
// rendering tests use it.
//
//   std::string error;
//   auto context = engine::OffscreenContext::Create(1280, 720, engine::GlApi::Core33, error);
//   if (!context) { engine::Log::Warning("No off-screen frames: " + error); return; }
//   ... draw into the bound framebuffer ...
//   std::vector<unsigned char> rgba = engine::ReadFramebuffer(1280, 720);
//
// It goes through Mesa's surfaceless EGL platform (EGL_MESA_platform_surfaceless
// with EGL_KHR_surfaceless_context), so it works wherever Mesa's software
// rasteriser does. One context per thread; it is current from Create() until
// it goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The API of a context: desktop OpenGL 3.3 core, or OpenGL ES 3.0.
enum class GlApi { Core33, Es30 };

class OffscreenContext {
 public:
  // A current context whose framebuffer (RGBA8 colour, 24-bit depth) is bound
  // for drawing and reading; null with `error` saying why when the machine
  // has no such EGL.
  static std::unique_ptr<OffscreenContext> Create(int width, int height, GlApi api, std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The framebuffer object the frames go to; 0 is never used.
  unsigned framebuffer() const { return framebuffer_; }
  // Binds the context's framebuffer again (after code that bound another one).
  void Bind() const;
  // The GL_RENDERER text, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string renderer() const;

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// The pixels of the framebuffer bound for reading, RGBA8, top row first.
std::vector<unsigned char> ReadFramebuffer(int width, int height);

// Writes RGBA8 pixels, top row first, as a PNG; false with `error` set when
// the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
              std::string& error);

}  // namespace engine
