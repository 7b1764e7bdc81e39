// GpuTimer: how long each frame kept the GPU, read a few frames later so the
// CPU never waits for it.
//
//   engine::GpuTimer timer;        // a GL context must be current
//   timer.MarkFrameStart();        // as the frame begins, after the last swap
//   ... the frame's logic, then its drawing ...
//   timer.Begin();                 // before the first draw
//   ... draw ...
//   timer.End();                   // after the last
//   if (std::optional<double> seconds = timer.latest()) use(*seconds);
//
// Two ways of timing, picked for the driver:
//   - Elapsed: a GL_TIME_ELAPSED query around the drawing, the GPU's own
//     time for it, whatever the CPU waited for meanwhile. For GPUs.
//   - Span: on the GPU's clock, from the frame's start (or the end of the
//     previous frame's work, if the GPU was still busy with it then) to the
//     moment the GPU finished the frame's last command, a timestamp query.
//     For software rasterisers (llvmpipe), which draw a frame on the CPU once
//     it is flushed, so the span is the whole frame's work, the CPU's
//     included; their elapsed-time queries are not to be trusted (llvmpipe
//     reports a fraction of the drawing). Without MarkFrameStart a frame
//     starts at Begin.
// A wait for the display's refresh comes after the swap, outside both.
//
// A small ring of queries is collected, oldest first, as each frame's timing
// starts; a frame that finds every query still pending goes untimed rather
// than waiting, and a timer whose results never come gives up. The queries
// are core in OpenGL 3.3; OpenGL ES and WebGL 2 need the disjoint timer query
// extension (and, for Span, a timestamp counter), and a result the driver
// marks disjoint (the GPU's clock jumped) is thrown away. Without them
// latest() stays empty.
//
// Does not: time several contexts, or stretches within a frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

// What the timer asks of the GPU, one call each: the current GL context's
// queries, or a stand-in on a clock of one's own (the timer's tests use one).
// Queries are numbered 0 to GpuTimer::kQueries - 1.
class GpuQueries {
 public:
  virtual ~GpuQueries() = default;
  // The GPU's clock now, in nanoseconds.
  virtual std::int64_t Now() = 0;
  // An elapsed-time query opens around the commands given after it; closes.
  virtual void BeginElapsed(int query) = 0;
  virtual void EndElapsed() = 0;
  // A timestamp query: the GPU's clock when it reaches this point.
  virtual void Timestamp(int query) = 0;
  // Whether the query's result is in, without waiting for it; the result, in nanoseconds.
  virtual bool Ready(int query) = 0;
  virtual std::uint64_t Result(int query) = 0;
  // Whether the GPU's clock jumped since the last asking (asking clears it).
  virtual bool Disjoint() = 0;
};

class GpuTimer {
 public:
  enum class Method { Automatic, Elapsed, Span };
  static constexpr int kQueries = 4;

  // On the current GL context. Automatic picks Span for a software
  // rasteriser, Elapsed otherwise.
  explicit GpuTimer(Method method = Method::Automatic);
  // On the given queries (Automatic is Elapsed); available at once.
  GpuTimer(std::unique_ptr<GpuQueries> queries, Method method);
  ~GpuTimer();
  GpuTimer(const GpuTimer&) = delete;
  GpuTimer& operator=(const GpuTimer&) = delete;

  // Whether the context can time its frames at all.
  bool available() const { return available_; }
  // How it times them (Elapsed or Span).
  Method method() const { return method_; }
  // The frame begins: its figure counts from here.
  void MarkFrameStart();
  // The frame's drawing begins; its start, if MarkFrameStart did not mark one.
  void Begin();
  // The frame's last command has been given.
  void End();
  // The newest frame's figure collected so far, in seconds; none before the
  // first arrives, or when the timer has given up.
  std::optional<double> latest() const { return latest_; }

 private:
  // Frames in a row that found every query pending before the timer decides
  // results will not come.
  static constexpr int kGiveUpFrames = 120;

  void Collect();
  // A free query for this frame, or none (every one pending).
  std::optional<int> FreeSlot();
  void GiveUp();

  Method method_ = Method::Elapsed;
  bool available_ = false;
  bool running_ = false;                         // an elapsed-time query is open
  std::unique_ptr<GpuQueries> queries_;          // none once the timer gave up
  std::array<std::int64_t, kQueries> starts_{};  // each pending frame's start
  int oldest_ = 0;                               // ring index of the oldest pending query
  int pending_ = 0;                              // queries placed and not yet read
  std::optional<std::int64_t> frameStart_;       // of the frame being given
  std::optional<std::int64_t> previousEnd_;      // when the GPU finished the last frame read
  int starved_ = 0;
  std::optional<double> latest_;
};

}  // namespace engine
