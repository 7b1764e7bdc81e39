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

// Whether the GPU's clock jumped since the last asking (asking clears it).
bool Disjoint() {
  GLint disjoint = 0;
  glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
  return disjoint != 0;
}

}  // namespace

GpuTimer::GpuTimer() {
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
  if (glGetError() != GL_NO_ERROR || bits <= 0) return;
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
  if (available_) frameStart_ = Now();
}

void GpuTimer::Begin() {
  if (available_ && !frameStart_) frameStart_ = Now();
}

void GpuTimer::End() {
  if (!available_ || !frameStart_) return;
  const std::int64_t start = *frameStart_;
  frameStart_.reset();
  Collect();
  if (!available_) return;
  if (pending_ == kQueries) {
    // Every query still waits for the GPU: this frame goes untimed. If that
    // lasts, results are not coming (a driver that never finishes them).
    if (++starved_ >= kGiveUpFrames) GiveUp();
    return;
  }
  starved_ = 0;
  const int slot = (oldest_ + pending_) % kQueries;
  starts_[static_cast<std::size_t>(slot)] = start;
  VRAKEL_QUERY_COUNTER(queries_[static_cast<std::size_t>(slot)], GL_TIMESTAMP);
  ++pending_;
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
    const auto end = static_cast<std::int64_t>(result);
    // Work still going on from the frame before is that frame's, not this one's.
    const std::int64_t start = std::max(starts_[static_cast<std::size_t>(oldest_)], previousEnd_.value_or(0));
    if (end >= start) latest_ = static_cast<double>(end - start) * 1e-9;
    previousEnd_ = end;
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
  available_ = false;
  latest_.reset();
  glDeleteQueries(kQueries, queries_.data());
  queries_ = {};
}

}  // namespace engine
