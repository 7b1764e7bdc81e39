/*
 * Checks when routines and delayed calls run, counted in frames. Tests start a routine or an
 * Invoke on the shared host, advance the engine with Frames, then read a Trace, a step counter or
 * the host's call count. A routine's first step runs inside StartRoutine, and later steps run as
 * frames pass. Sixty frames make one second of real time, and the time scale stretches or stops
 * the scaled waits.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/EngineFixture.hpp"
#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"
#include "engine/Routine.hpp"
#include "engine/Scheduler.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"

namespace {

using engine::Component;
using engine::Routine;
using testing_support::EngineTest;

class Host : public Component {
 public:
  int calls = 0;
  void Ping() { ++calls; }
};
// Invoke finds methods by name, so Ping has to be registered here before a test can schedule it.
ENGINE_REGISTER_COMPONENT(Host) { type.Method("Ping", &Host::Ping); }

// Counts the frames on which each step of a routine ran.
struct Trace {
  std::vector<std::uint64_t> frames;
  bool finished = false;
  bool destroyed = false;
};

// Marks the trace when the coroutine frame is destroyed with its locals.
struct Sentinel {
  Trace* trace;
  ~Sentinel() { trace->destroyed = true; }
};

// Records the frame before and after a single wait. The wait is held in a variant, so exactly one
// of the three branches suspends. The Trace is kept by reference and must outlive the routine,
// because the Sentinel writes to it when the coroutine's locals are destroyed, whether the routine
// ran to its end or was stopped while suspended.
Routine WaitThenMark(Trace& t, engine::Routine::Wait wait) {
  Sentinel s{&t};
  t.frames.push_back(engine::Time::frameCount());
  if (auto* w = std::get_if<engine::WaitSeconds>(&wait)) co_await *w;
  if (auto* w = std::get_if<engine::WaitRealSeconds>(&wait)) co_await *w;
  if (std::get_if<engine::NextFrame>(&wait)) co_await engine::NextFrame{};
  t.frames.push_back(engine::Time::frameCount());
  t.finished = true;
}

class SchedulerTest : public EngineTest {
 protected:
  // This initializer runs after the EngineTest base is built, so world() is ready for it.
  Host& host = world().CreateObject("host").AddComponent<Host>();
};

TEST_F(SchedulerTest, TimeScaleZeroStopsScaledWaitsOnly) {
  Trace scaled, real;
  Frames(1);
  engine::Time::SetTimeScale(0.0f);
  host.StartRoutine(WaitThenMark(scaled, engine::WaitSeconds{1.0f}));
  host.StartRoutine(WaitThenMark(real, engine::WaitRealSeconds{1.0f}));
  Frames(60);
  EXPECT_TRUE(real.finished);
  EXPECT_EQ(real.frames.back(), 60u);  // started in frame 0, one second later
  EXPECT_FALSE(scaled.finished);
  Frames(600);
  EXPECT_FALSE(scaled.finished);

  // At half speed one scaled second takes 120 frames: after 119 the wait is still short, and the
  // next frame completes it. The 660 frames at scale zero added nothing.
  engine::Time::SetTimeScale(0.5f);
  Frames(119);
  EXPECT_FALSE(scaled.finished);
  Frames(1);
  EXPECT_TRUE(scaled.finished);
}

TEST_F(SchedulerTest, ZeroWaitResumesOnTheNextFrameNotAtOnce) {
  for (engine::Routine::Wait wait :
       {engine::Routine::Wait{engine::WaitSeconds{0.0f}},
        engine::Routine::Wait{engine::WaitRealSeconds{0.0f}}, engine::Routine::Wait{engine::NextFrame{}}}) {
    Trace t;
    Frames(1);
    host.StartRoutine(WaitThenMark(t, std::move(wait)));
    EXPECT_EQ(t.frames.size(), 1u) << "the first step runs within StartRoutine";
    EXPECT_FALSE(t.finished);
    Frames(1);
    ASSERT_TRUE(t.finished);
    EXPECT_EQ(t.frames[1], t.frames[0] + 1);
    EXPECT_TRUE(t.destroyed);
  }
}

TEST_F(SchedulerTest, RoutinesStartedBeforeTheFirstFrameResumeInIt) {
  // Start-up code and scene loading run before frame 0.
  Trace t;
  host.StartRoutine(WaitThenMark(t, engine::NextFrame{}));
  host.Invoke("Ping", 0.0f);
  Frames(1);
  EXPECT_TRUE(t.finished);
  // The frame count is 0 both before and during the first frame, so the two steps record the same
  // number.
  EXPECT_EQ(t.frames, (std::vector<std::uint64_t>{0, 0}));
  EXPECT_EQ(host.calls, 1);
}

TEST_F(SchedulerTest, StoppedOrOrphanedRoutinesNeverResume) {
  Trace stopped, orphaned;
  auto handle = host.StartRoutine(WaitThenMark(stopped, engine::WaitSeconds{1.0f}));
  auto& other = world().CreateObject("other").AddComponent<Host>();
  other.StartRoutine(WaitThenMark(orphaned, engine::WaitSeconds{1.0f}));
  // Ten frames leave both one-second waits pending, so stopping and destroying hit suspended
  // routines. The 120 frames that follow run well past the time when either would have resumed.
  Frames(10);
  host.StopRoutine(handle);
  EXPECT_TRUE(stopped.destroyed);
  world().Destroy(other.gameObject());
  Frames(120);
  EXPECT_FALSE(stopped.finished);
  EXPECT_FALSE(orphaned.finished);
  EXPECT_TRUE(orphaned.destroyed);
  EXPECT_EQ(engine_.scheduler().routineCount(), 0u);
  host.StopRoutine(handle);  // already ended: nothing happens
}

// The handle comes in by pointer because it exists only once StartRoutine has returned. It is read
// after the first suspension, when the caller has already stored it. Stopping does not cut the
// current step short; the routine ends at its next co_await, so the third increment is not reached
// and steps stays at 2.
Routine StopSelf(Host& host, engine::RoutineHandle* self, int* steps) {
  ++*steps;
  co_await engine::NextFrame{};
  ++*steps;
  host.StopRoutine(*self);
  co_await engine::NextFrame{};
  ++*steps;
}

TEST_F(SchedulerTest, RoutineCanStopItself) {
  int steps = 0;
  engine::RoutineHandle handle;
  handle = host.StartRoutine(StopSelf(host, &handle, &steps));
  Frames(5);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(engine_.scheduler().IsRunning(handle));
}

Routine Countdown(int* value) {
  co_await engine::WaitUntil{[value] { return *value >= 3; }};
  *value = 100;
}

Routine Outer(std::vector<std::string>* steps) {
  steps->push_back("outer begins");
  // Awaiting a Routine runs it as a sub-routine: its first step happens at once, and the outer one
  // continues only after the inner one has ended.
  co_await [](std::vector<std::string>* s) -> Routine {
    s->push_back("inner begins");
    co_await engine::NextFrame{};
    s->push_back("inner ends");
  }(steps);
  steps->push_back("outer ends");
}

TEST_F(SchedulerTest, WaitUntilAndSubRoutines) {
  int value = 0;
  host.StartRoutine(Countdown(&value));
  std::vector<std::string> steps;
  host.StartRoutine(Outer(&steps));
  EXPECT_EQ(steps, (std::vector<std::string>{"outer begins", "inner begins"}));
  // The value grows after each frame, so the condition sees 0, 1 and 2 here and does not hold. The
  // extra frame below sees 3 and lets Countdown write 100.
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    ++value;
  }
  Frames(1);
  EXPECT_EQ(value, 100);
  EXPECT_EQ(steps, (std::vector<std::string>{"outer begins", "inner begins", "inner ends", "outer ends"}));
}

Routine Explode() {
  // Suspending first makes the exception leave a later resume by the scheduler, not the
  // StartRoutine call.
  co_await engine::NextFrame{};
  throw std::runtime_error("routine failed");
}

TEST_F(SchedulerTest, ExceptionEndsOnlyThatRoutine) {
  Trace survivor;
  host.StartRoutine(Explode());
  host.StartRoutine(WaitThenMark(survivor, engine::WaitSeconds{0.1f}));
  Frames(10);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "routine failed"));
  EXPECT_TRUE(survivor.finished);
  EXPECT_EQ(engine_.scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, InvokeCallsByNameAfterScaledDelay) {
  Frames(1);
  host.Invoke("Ping", 1.0f);
  host.Invoke("Ping", 2.0f);
  // Both delays count from the same moment: the first call comes on frame 60, not 59. The second
  // still needs 60 frames when time stops, and gets them after the scale returns to 1.
  Frames(59);
  EXPECT_EQ(host.calls, 0);
  Frames(1);
  EXPECT_EQ(host.calls, 1);
  engine::Time::SetTimeScale(0.0f);
  Frames(600);
  EXPECT_EQ(host.calls, 1);
  engine::Time::SetTimeScale(1.0f);
  Frames(60);
  EXPECT_EQ(host.calls, 2);

  // An unknown name is reported at the Invoke call itself, before a frame runs, and nothing is
  // queued.
  host.Invoke("NoSuchMethod", 0.0f);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "NoSuchMethod"));
  EXPECT_EQ(engine_.scheduler().invokeCount(), 0u);
}

TEST_F(SchedulerTest, InvokeOfDestroyedComponentIsDropped) {
  host.Invoke("Ping", 0.5f);
  world().Destroy(host.gameObject());
  // Sixty frames pass the half-second delay, so the call has come due by then. The host reference
  // is not used again, as its object was destroyed.
  Frames(60);
  EXPECT_EQ(engine_.scheduler().invokeCount(), 0u);
}

}  // namespace
