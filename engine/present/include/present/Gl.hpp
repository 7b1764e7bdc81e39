// Gl: the OpenGL entry points and the few helpers every GL part of the
// presentation shares.
//
//   engine::GlProgram program = engine::GlProgram::Build("sky", vertexBody, fragmentBody);
//   glUseProgram(program.id());
//
// Shaders are written once, in the common ground of GLSL 3.30 core and GLSL
// ES 3.00: the helpers put the right `#version` line (and, on ES, default
// precisions) in front of a body, so the same text runs on a desktop context
// and on a phone's or a browser's. A body must not start with `#version`.
//
// Functions come from glvnd's libOpenGL, so a context must be current before
// any GL call: a GLFW window's or an OffscreenContext's.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2, as OpenGL ES 3.0
#else
#include <GL/glcorearb.h>
#endif

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class ContentCache;

// What a frame cost the GPU side: draw calls issued and triangles submitted.
struct RenderStats {
  int drawCalls = 0;
  std::int64_t triangles = 0;

  void Add(const RenderStats& other) {
    drawCalls += other.drawCalls;
    triangles += other.triangles;
  }
  // One draw call of `count` triangles (instances included).
  void Draw(std::int64_t count) {
    ++drawCalls;
    triangles += count;
  }
};

// The shading language the current context speaks.
enum class GlslDialect { Core330, Es300 };

// Core330 for a desktop context, Es300 for an OpenGL ES one (read from the
// current context's GL_VERSION).
GlslDialect CurrentGlslDialect();

// Whether the current context can swizzle texture channels (WebGL cannot).
bool GlHasTextureSwizzle();

// Whether the current context can allocate a texture's levels at once with
// glTexStorage* (OpenGL ES 3.0, WebGL 2, OpenGL 4.2 or ARB_texture_storage).
bool GlHasTextureStorage();

// The header a shader body needs in `dialect`: the version line, and on ES
// high float and medium int precision.
std::string GlslHeader(GlslDialect dialect);

// A linked vertex-and-fragment program; moves, does not copy; deletes the
// program when it goes.
//
// Linking is much of a cold start on a software renderer, so where the driver
// can hand out program binaries the linked program is kept in the content
// cache (the current engine's, or the one given), keyed by the whole source
// text and the driver's vendor, renderer and version: a later start loads the
// binary instead of compiling. A binary the driver refuses (a new driver, a
// damaged file) is compiled afresh and stored over the old one.
class GlProgram {
 public:
  GlProgram() = default;
  // Compiles both bodies for the current context and links them; throws
  // std::runtime_error naming `name`, the stage and the driver's log.
  static GlProgram Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody);
  // As Build, for an explicit dialect (tests compile every shader both ways)
  // and cache (null: the current engine's, if there is one).
  static GlProgram Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                         GlslDialect dialect, ContentCache* cache = nullptr);
  // What a cached binary of this program is kept under in the current
  // context: the cache entry's name and its key.
  static std::string CacheEntry(std::string_view name, GlslDialect dialect);
  static std::string CacheKey(std::string_view vertexBody, std::string_view fragmentBody,
                              GlslDialect dialect);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept : id_(other.id_), fromCache_(other.fromCache_) { other.id_ = 0; }
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return id_; }
  // Whether the program was loaded from a cached binary, not compiled.
  bool fromCache() const { return fromCache_; }
  // The location of a uniform, -1 when the program has none of that name.
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  explicit GlProgram(GLuint id, bool fromCache = false) : id_(id), fromCache_(fromCache) {}
  GLuint id_ = 0;
  bool fromCache_ = false;
};

// The first GL error since the last call, as text ("GL_INVALID_ENUM"), or
// empty when there is none; clears every pending error.
std::string TakeGlError();

}  // namespace engine
