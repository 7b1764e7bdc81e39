#include "present/GpuTimer.hpp"

#include <algorithm>
#include <cstring>

#include "present/Gl.hpp"

#ifdef __EMSCRIPTEN__
// WebGL 2 has timestamps only through EXT_disjoint_timer_query_webgl2.
#include <GLES2/gl2ext.h>
#define GPU_TIMER_QUERY_COUNTER glQueryCounterEXT
#define GPU_TIMER_QUERY_RESULT_64 glGetQueryObjectui64vEXT
#else
#define GPU_TIMER_QUERY_COUNTER glQueryCounter
#define GPU_TIMER_QUERY_RESULT_64 glGetQueryObjectui64v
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

// The current context's queries. OpenGL ES and WebGL report jumps of the
// GPU's clock; core OpenGL has no such report.
class GlQueries final : public GpuQueries {
 public:
  explicit GlQueries(bool es) : es_(es) {
    glGenQueries(GpuTimer::kQueries, ids_.data());
    if (es_) Disjoint();  // clears what came before the timer
  }
  ~GlQueries() override { glDeleteQueries(GpuTimer::kQueries, ids_.data()); }
  GlQueries(const GlQueries&) = delete;
  GlQueries& operator=(const GlQueries&) = delete;

  std::int64_t Now() override {
    GLint64 now = 0;
    glGetInteger64v(GL_TIMESTAMP, &now);
    return static_cast<std::int64_t>(now);
  }
  void BeginElapsed(int query) override { glBeginQuery(GL_TIME_ELAPSED, Id(query)); }
  void EndElapsed() override { glEndQuery(GL_TIME_ELAPSED); }
  void Timestamp(int query) override { GPU_TIMER_QUERY_COUNTER(Id(query), GL_TIMESTAMP); }
  bool Ready(int query) override {
    GLuint ready = GL_FALSE;
    glGetQueryObjectuiv(Id(query), GL_QUERY_RESULT_AVAILABLE, &ready);
    return ready != GL_FALSE;
  }
  std::uint64_t Result(int query) override {
    GLuint64 result = 0;
    GPU_TIMER_QUERY_RESULT_64(Id(query), GL_QUERY_RESULT, &result);
    return static_cast<std::uint64_t>(result);
  }
  bool Disjoint() override {
    if (!es_) return false;
    GLint disjoint = 0;
    glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
    return disjoint != 0;
  }

 private:
  GLuint Id(int query) const { return ids_[static_cast<std::size_t>(query)]; }

  bool es_;
  std::array<GLuint, GpuTimer::kQueries> ids_{};
};

}  // namespace

GpuTimer::GpuTimer(Method method) {
  while (glGetError() != GL_NO_ERROR) {
  }
  const bool es = CurrentGlslDialect() == GlslDialect::Es300;
  if (es && !HasExtension("GL_EXT_disjoint_timer_query_webgl2") &&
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
  queries_ = std::make_unique<GlQueries>(es);
  if (glGetError() != GL_NO_ERROR) {
    queries_.reset();
    return;
  }
  available_ = true;
}

GpuTimer::GpuTimer(std::unique_ptr<GpuQueries> queries, Method method)
    : method_(method == Method::Span ? Method::Span : Method::Elapsed),
      available_(queries != nullptr),
      queries_(std::move(queries)) {}

GpuTimer::~GpuTimer() = default;

void GpuTimer::MarkFrameStart() {
  if (available_ && method_ == Method::Span) frameStart_ = queries_->Now();
}

void GpuTimer::Begin() {
  if (!available_ || running_) return;
  if (method_ == Method::Span) {
    if (!frameStart_) frameStart_ = queries_->Now();
    return;
  }
  if (const std::optional<int> slot = FreeSlot()) {
    queries_->BeginElapsed(*slot);
    running_ = true;
  }
}

void GpuTimer::End() {
  if (!available_) return;
  if (method_ == Method::Elapsed) {
    if (!running_) return;
    queries_->EndElapsed();
    running_ = false;
    ++pending_;
    return;
  }
  if (!frameStart_) return;
  const std::int64_t start = *frameStart_;
  frameStart_.reset();
  if (const std::optional<int> slot = FreeSlot()) {
    starts_[static_cast<std::size_t>(*slot)] = start;
    queries_->Timestamp(*slot);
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
    if (!queries_->Ready(oldest_)) break;
    const std::uint64_t result = queries_->Result(oldest_);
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
  if (collected && queries_->Disjoint()) {
    // A jump of the GPU's clock makes every result since the last check suspect.
    latest_.reset();
    previousEnd_.reset();
  }
}

void GpuTimer::GiveUp() {
  if (running_) queries_->EndElapsed();
  running_ = false;
  available_ = false;
  latest_.reset();
  queries_.reset();
}

}  // namespace engine
