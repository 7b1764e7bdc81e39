/*
 * Drives the dispatcher that passes engine frame, GUI, focus and pause events to registered
 * handlers, and runs delayed actions and coroutines. The tests register methods of a counter,
 * advance the engine by whole frames and compare the counts. Order matters: start handlers have to
 * be in place before the first frame, and handlers of one event run in the order they were added.
 */
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/kernel/LifecycleProxy.hpp"

#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scenes.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"

namespace {

using zorva::Handler;

// Counts the dispatcher's events.
struct Counter {
  int starts = 0, lateFrames = 0, guiPasses = 0;
  // The values are kept, not just counted, so a wrong flag or a repeated event shows.
  std::vector<bool> focus, pause;
  void OnStart() { ++starts; }
  void OnLateFrame() { ++lateFrames; }
  void OnGuiPass() { ++guiPasses; }
  void OnFocus(bool f) { focus.push_back(f); }
  void OnPause(bool p) { pause.push_back(p); }
};

class EventDispatcherTest : public testing_support::EngineTest {
 protected:
  // Static because it runs to make the base constructor's argument, before the fixture object
  // exists.
  static engine::EngineOptions TwoGuiPasses() {
    auto options = DefaultOptions();
    options.guiPassesPerFrame = 2;
    return options;
  }
  EventDispatcherTest() : EngineTest(TwoGuiPasses()) {}

  zorva::EventDispatcher dispatcher;
  Counter counter;
};

TEST_F(EventDispatcherTest, TheProxyIsAHiddenKeptObject) {
  engine::GameObject* object = world().Find("LifecycleProxy");
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->hidden());
  EXPECT_TRUE(object->persistent());
  EXPECT_EQ(object->GetComponent<zorva::LifecycleProxy>(), dispatcher.proxy());
}

TEST_F(EventDispatcherTest, FrameEventsReachTheirHandlers) {
  dispatcher.Start().Add(Handler<>::Of<&Counter::OnStart>(counter));
  dispatcher.LateFrame().Add(Handler<>::Of<&Counter::OnLateFrame>(counter));
  dispatcher.LateFrame().Add(Handler<>::Of<&Counter::OnLateFrame>(counter));
  dispatcher.GuiPass().Add(Handler<>::Of<&Counter::OnGuiPass>(counter));
  dispatcher.OnApplicationFocus().Add(Handler<bool>::Of<&Counter::OnFocus>(counter));
  dispatcher.OnApplicationPause().Add(Handler<bool>::Of<&Counter::OnPause>(counter));
  Frames(2);
  // Focus and pause reach their handlers inside these calls; no frame runs before the checks.
  engine_.SetFocus(false);
  engine_.SetPaused(true);
  EXPECT_EQ(counter.starts, 1);
  EXPECT_EQ(counter.lateFrames, 4);  // added twice: runs twice
  EXPECT_EQ(counter.guiPasses, 4);   // two passes a frame
  EXPECT_EQ(counter.focus, std::vector<bool>{false});
  EXPECT_EQ(counter.pause, std::vector<bool>{true});

  // Removes one of the two equal entries, so the next frame adds one: 4 + 1 = 5. A handler matches
  // by its object as well as its method, so the one bound to another counter removes nothing.
  dispatcher.LateFrame().Remove(Handler<>::Of<&Counter::OnLateFrame>(counter));
  Counter other;
  dispatcher.LateFrame().Remove(Handler<>::Of<&Counter::OnLateFrame>(other));  // not there: nothing
  Frames(1);
  EXPECT_EQ(counter.lateFrames, 5);
}

TEST_F(EventDispatcherTest, AStartHandlerAddedAfterTheFirstFrameNeverRuns) {
  Frames(1);
  dispatcher.Start().Add(Handler<>::Of<&Counter::OnStart>(counter));
  Frames(3);
  EXPECT_EQ(counter.starts, 0);
}

TEST_F(EventDispatcherTest, DelayedActionsCountRealTimeAndNeverRunWithinTheCall) {
  int now = 0, later = 0, cancelled = 0;
  // Game time stands still at scale 0, so the delays can run out only by real time.
  engine::Time::SetTimeScale(0.0f);
  dispatcher.StartWithDelay([&] { ++now; }, 0.0f);
  dispatcher.StartWithDelay([&] { ++later; }, 2.0f);
  auto handle = dispatcher.StartWithDelay([&] { ++cancelled; }, 1.0f);
  dispatcher.StartWithDelay(nullptr, 0.0f);  // an empty action is skipped
  EXPECT_EQ(now, 0);
  Frames(1);
  EXPECT_EQ(now, 1);
  dispatcher.StopRoutine(handle);
  dispatcher.StopRoutine(handle);  // already stopped: ignored
  Frames(60, 1.0 / 60);            // one second
  EXPECT_EQ(later, 0);
  // With the 60 frames before, this makes 121 frames of 1/60 second, about 2.02 seconds: past the
  // 2 second delay, and well past the 1 second one that was stopped.
  Frames(61, 1.0 / 60);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(EventDispatcherTest, HandlersAndRoutinesOutliveSceneLoads) {
  int ticks = 0;
  // The counter is a parameter because the coroutine keeps its parameters in its own frame; a
  // capture would live in the lambda object and last no longer than that.
  auto counting = [](int& n) -> engine::Routine {
    for (;;) {
      ++n;
      co_await engine::NextFrame{};
    }
  };
  dispatcher.StartRoutine(counting(ticks));
  dispatcher.LateFrame().Add(Handler<>::Of<&Counter::OnLateFrame>(counter));
  engine_.scenes().LoadSceneFromText("Other", "{\"objects\": []}");
  Frames(3);
  EXPECT_EQ(counter.lateFrames, 3);
  // One more than the frames: the routine runs to its first co_await when started, then resumes
  // once in each of the three frames.
  EXPECT_EQ(ticks, 4);
}

TEST_F(EventDispatcherTest, AFailingHandlerSkipsTheRestOfThatRaiseAndTheFrameGoesOn) {
  struct Failing {
    void OnLateFrame() { throw std::runtime_error("late frame failed"); }
  } failing;
  dispatcher.LateFrame().Add(Handler<>::Of<&Failing::OnLateFrame>(failing));
  dispatcher.LateFrame().Add(Handler<>::Of<&Counter::OnLateFrame>(counter));
  Frames(2);
  // The failing handler stands first and stays registered: had it been dropped after the first
  // frame, the second would have counted 1.
  EXPECT_EQ(counter.lateFrames, 0);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "late frame failed"));
}

}  // namespace
