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
// A frame's figure runs on the GPU's clock from the frame's start, or from the
// end of the previous frame's work if the GPU was still busy with it then, to
// the moment the GPU finished the frame's last command. On a GPU of its own
// that is the GPU's share of the frame; on a software rasteriser, which
// draws the frame only once it is flushed, it is the whole frame's work,
// the CPU's included, as it should be. A wait for the display's refresh
// comes after the swap, so it is never part of it. Without MarkFrameStart the
// frame starts at Begin.
//
// The GPU's clock is read once a frame (GL_TIMESTAMP); the end is a timestamp
// query. A small ring of queries is collected, oldest first, when each frame
// ends; a frame that finds every query still pending goes untimed rather
// than waiting, and a timer whose results never come gives up. Timestamps
// are core in OpenGL 3.3; in OpenGL ES and WebGL 2 they need the
// disjoint-timer-query extension with a timestamp counter, and a result
// the driver marks disjoint (the GPU's clock jumped) is thrown away. Where
// there are no timestamps latest() stays empty.
//
// Does not: time several contexts, or stretches within a frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace engine {

class GpuTimer {
 public:
  GpuTimer();
  ~GpuTimer();
  GpuTimer(const GpuTimer&) = delete;
  GpuTimer& operator=(const GpuTimer&) = delete;

  // Whether the context can time its frames at all.
  bool available() const { return available_; }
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
  static constexpr int kQueries = 4;
  // Frames in a row that found every query pending before the timer decides
  // results will not come.
  static constexpr int kGiveUpFrames = 120;

  std::int64_t Now() const;  // the GPU's clock, in nanoseconds
  void Collect();
  void GiveUp();

  bool available_ = false;
  bool es_ = false;  // OpenGL ES or WebGL: the extension's rules
  std::array<unsigned, kQueries> queries_{};
  std::array<std::int64_t, kQueries> starts_{};  // each pending frame's start
  int oldest_ = 0;                               // ring index of the oldest pending query
  int pending_ = 0;                              // queries placed and not yet read
  std::optional<std::int64_t> frameStart_;       // of the frame being given
  std::optional<std::int64_t> previousEnd_;      // when the GPU finished the last frame read
  int starved_ = 0;
  std::optional<double> latest_;
};

}  // namespace engine
