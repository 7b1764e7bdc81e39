#include "engine/GpuTimer.hpp"

#include <algorithm>
#include <cstring>

#include "engine/Gl.hpp"

#ifdef __EMSCRIPTEN__
// WebGL 2 has timestamps only through EXT_disjoint_timer_query_webgl2.
#include <GLES2/gl2ext.h>
#define VRAKEL_QUERY_COUNTER glQueryCounterEXT
#define VRAKEL_QUERY_RESULT_64 glGetQueryObjectui64vEXT
#else
#define VRAKEL_QUERY_COUNTER glQueryCounter
#define VRAKEL_QUERY_RESULT_64 glGetQueryObjectui64v
#endif

// OpenGL ES names these after the extension that brings them; same values.
#ifndef GL_TIME_ELAPSED
#define GL_TIME_ELAPSED 0x88BF
#endif
#ifndef GL_TIMESTAMP
#define GL_TIMESTAMP 0x8E28
#endif
#ifndef GL_QUERY_COUNTER_BITS
#define GL_QUERY_COUNTER_BITS 0x8864
#endif
#ifndef GL_GPU_DISJOINT_EXT
#define GL_GPU_DISJOINT_EXT 0x8FBB
#endif

namespace engine {
namespace {

bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* extension =
        reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (extension != nullptr && std::strcmp(extension, name) == 0) return true;
  }
  return false;
}

// Whether the renderer draws on the CPU.
bool SoftwareRasteriser() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer == nullptr) return false;
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
    if (std::strstr(renderer, name) != nullptr) return true;
  return false;
}

// Whether the GPU's clock jumped since the last asking (asking clears it).
bool Disjoint() {
  GLint disjoint = 0;
  glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
  return disjoint != 0;
}

}  // namespace

GpuTimer::GpuTimer(Method method) {
  while (glGetError() != GL_NO_ERROR) {
  }
  es_ = CurrentGlslDialect() == GlslDialect::Es300;
  if (es_ && !HasExtension("GL_EXT_disjoint_timer_query_webgl2") &&
      !HasExtension("GL_EXT_disjoint_timer_query"))
    return;
  // A counter of no bits is the extension saying it has no timestamps (as
  // browsers may, against timing attacks).
  GLint bits = 0;
  glGetQueryiv(GL_TIMESTAMP, GL_QUERY_COUNTER_BITS, &bits);
  const bool timestamps = glGetError() == GL_NO_ERROR && bits > 0;
  if (method == Method::Automatic)
    method = SoftwareRasteriser() && timestamps ? Method::Span : Method::Elapsed;
  if (method == Method::Span && !timestamps) return;
  method_ = method;
  glGenQueries(kQueries, queries_.data());
  if (es_) Disjoint();
  if (glGetError() != GL_NO_ERROR) {
    glDeleteQueries(kQueries, queries_.data());
    queries_ = {};
    return;
  }
  available_ = true;
}

GpuTimer::~GpuTimer() {
  if (available_) glDeleteQueries(kQueries, queries_.data());
}

std::int64_t GpuTimer::Now() const {
  GLint64 now = 0;
  glGetInteger64v(GL_TIMESTAMP, &now);
  return static_cast<std::int64_t>(now);
}

void GpuTimer::MarkFrameStart() {
  if (available_ && method_ == Method::Span) frameStart_ = Now();
}

void GpuTimer::Begin() {
  if (!available_ || running_) return;
  if (method_ == Method::Span) {
    if (!frameStart_) frameStart_ = Now();
    return;
  }
  if (const std::optional<int> slot = FreeSlot()) {
    glBeginQuery(GL_TIME_ELAPSED, queries_[static_cast<std::size_t>(*slot)]);
    running_ = true;
  }
}

void GpuTimer::End() {
  if (!available_) return;
  if (method_ == Method::Elapsed) {
    if (!running_) return;
    glEndQuery(GL_TIME_ELAPSED);
    running_ = false;
    ++pending_;
    return;
  }
  if (!frameStart_) return;
  const std::int64_t start = *frameStart_;
  frameStart_.reset();
  if (const std::optional<int> slot = FreeSlot()) {
    starts_[static_cast<std::size_t>(*slot)] = start;
    VRAKEL_QUERY_COUNTER(queries_[static_cast<std::size_t>(*slot)], GL_TIMESTAMP);
    ++pending_;
  }
}

std::optional<int> GpuTimer::FreeSlot() {
  Collect();
  if (!available_) return std::nullopt;
  if (pending_ == kQueries) {
    // Every query still waits for the GPU: this frame goes untimed. If that
    // lasts, results are not coming (a driver that never finishes them).
    if (++starved_ >= kGiveUpFrames) GiveUp();
    return std::nullopt;
  }
  starved_ = 0;
  return (oldest_ + pending_) % kQueries;
}

void GpuTimer::Collect() {
  bool collected = false;
  while (pending_ > 0) {
    const GLuint query = queries_[static_cast<std::size_t>(oldest_)];
    GLuint ready = GL_FALSE;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &ready);
    if (ready == GL_FALSE) break;
    GLuint64 result = 0;
    VRAKEL_QUERY_RESULT_64(query, GL_QUERY_RESULT, &result);
    if (method_ == Method::Elapsed) {
      latest_ = static_cast<double>(result) * 1e-9;
    } else {
      const auto end = static_cast<std::int64_t>(result);
      // Work still going on from the frame before is that frame's, not this one's.
      const std::int64_t start =
          std::max(starts_[static_cast<std::size_t>(oldest_)], previousEnd_.value_or(0));
      if (end >= start) latest_ = static_cast<double>(end - start) * 1e-9;
      previousEnd_ = end;
    }
    collected = true;
    oldest_ = (oldest_ + 1) % kQueries;
    --pending_;
  }
  if (collected && es_ && Disjoint()) {
    // A jump of the GPU's clock makes every result since the last check suspect.
    latest_.reset();
    previousEnd_.reset();
  }
}

void GpuTimer::GiveUp() {
  if (running_) glEndQuery(GL_TIME_ELAPSED);
  running_ = false;
  available_ = false;
  latest_.reset();
  glDeleteQueries(kQueries, queries_.data());
  queries_ = {};
}

}  // namespace engine
