#include "engine/HeadlessBackend.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"
#include "engine/World.hpp"

namespace {

using engine::Input;
using engine::Key;
using testing_support::EngineTest;

// Writes down, in its Update, what the game sees of E, Space and the pointer
// in each frame: D down, H held, U up; p/r pointer pressed/released; the mouse motion.
class InputProbe : public engine::Component {
 public:
  // Adds one line per frame in the form E|Space|pointer|mouse, where an empty field means nothing
  // happened. A key counts as held in the frame it goes down, so a press reads "DH". The position
  // is added only to a press or release, and coordinates are cut to whole numbers to keep the
  // expected text simple.
  void Update() override {
    auto keys = [](Key key) {
      return std::string(Input::GetKeyDown(key) ? "D" : "") + (Input::GetKey(key) ? "H" : "") +
             (Input::GetKeyUp(key) ? "U" : "");
    };
    std::string pointer =
        std::string(Input::pointerDownThisFrame() ? "p" : "") + (Input::pointerUpThisFrame() ? "r" : "");
    if (!pointer.empty()) {
      pointer += "@" + std::to_string(static_cast<int>(Input::pointerPosition().x)) + "," +
                 std::to_string(static_cast<int>(Input::pointerPosition().y));
    }
    const engine::Vector2 motion = Input::mouseDelta();
    std::string mouse = motion == engine::Vector2(0.0f) ? ""
                                                        : std::to_string(static_cast<int>(motion.x)) + "," +
                                                              std::to_string(static_cast<int>(motion.y));
    seen.push_back(keys(Key::E) + "|" + keys(Key::Space) + "|" + pointer + "|" + mouse);
  }
  std::vector<std::string> seen;
};

// Receives page messages.
class ScriptMailbox : public engine::Component {
 public:
  void Receive(std::string value) { received.push_back(std::move(value)); }
  std::vector<std::string> received;
};

ENGINE_REGISTER_COMPONENT(InputProbe) {}
// Registering the method under its name is what lets the script's "message Mailbox Receive ..."
// find it.
ENGINE_REGISTER_COMPONENT(ScriptMailbox) { type.Method("Receive", &ScriptMailbox::Receive); }

class HeadlessBackendTest : public EngineTest {
 protected:
  static engine::HeadlessOptions Scripted(std::string_view script) {
    engine::HeadlessOptions options;
    options.script = engine::ParseScript(script, "test.txt");
    return options;
  }
  // One frame as the program runs it.
  void Frame(engine::HeadlessBackend& backend) {
    const double delta = backend.BeginFrame(engine_);
    engine_.Frame(delta);
    backend.EndFrame(engine_);
  }
};

TEST_F(HeadlessBackendTest, ScriptedInputReachesTheFramesItNames) {
  // Added before the first frame, so that seen[i] is what frame i showed.
  auto& probe = world().CreateObject("probe").AddComponent<InputProbe>();
  engine::HeadlessBackend backend(
      Scripted("0 key_down E\n"
               "2 key_up E\n"
               "3 key_down Space\n"
               "3 key_up Space\n"  // up in the frame it went down: a tap, let go in the next frame
               "5 click 10 20\n"
               "6 mouse_move 3 -4\n"));
  for (int i = 0; i < 8; ++i) Frame(backend);

  const std::vector<std::string> expected = {
      "DH|||",           // 0: the very first frame sees the press
      "H|||",            // 1
      "U|||",            // 2
      "|DH||",           // 3
      "|U||",            // 4
      "||p@10,20|",      // 5: a click presses here...
      "||r@10,20|3,-4",  // 6: ...and lets go in the next frame
      "|||",             // 7
  };
  EXPECT_EQ(probe.seen, expected);
}

TEST_F(HeadlessBackendTest, ScriptedSystemEventsAndQuit) {
  auto& mailbox = world().CreateObject("Mailbox").AddComponent<ScriptMailbox>();
  // The label of gui_click runs to the end of its line, so "Watch ad" is one click, and the two
  // spaces inside the message text must survive parsing.
  engine::HeadlessBackend backend(
      Scripted("1 focus false\n"
               "2 focus true\n"
               "2 pause true\n"
               "3 gui_click Watch ad\n"
               "3 message Mailbox Receive hello  there\n"
               "3 resize 640 480\n"
               "4 quit\n"));
  const engine::ApplicationState& app = engine_.application();

  struct Expected {
    bool focus, paused;
    std::size_t guiClicks, messages;
    bool quit;
  };
  // One row per frame, compared after BeginFrame and before the engine's Frame. The click count is
  // back to 0 in frame 4 because the engine's Frame empties the queue, while the message count
  // stays at 1 because the mailbox keeps what it received.
  const Expected frames[] = {
      {true, false, 0, 0, false}, {false, false, 0, 0, false}, {true, true, 0, 0, false},
      {true, true, 1, 1, false},  {true, true, 0, 1, true},
  };
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // The quit is scripted for frame 4, so the flag must still be false here in all five rounds
    // and turn true only inside the last BeginFrame.
    ASSERT_FALSE(backend.wantsQuit());
    backend.BeginFrame(engine_);
    EXPECT_EQ(app.hasFocus, frames[i].focus);
    EXPECT_EQ(app.paused, frames[i].paused);
    EXPECT_EQ(engine_.input().pendingGuiClicks().size(), frames[i].guiClicks);
    EXPECT_EQ(mailbox.received.size(), frames[i].messages);
    EXPECT_EQ(backend.wantsQuit(), frames[i].quit);
    EXPECT_EQ(engine_.quitRequested(), frames[i].quit);
    engine_.Frame(kStep);
    backend.EndFrame(engine_);
  }
  // No button took the click in its frame: it was dropped, and said so.
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "GUI click \"Watch ad\": no button"));
  EXPECT_EQ(mailbox.received, std::vector<std::string>{"hello  there"});
  EXPECT_EQ(engine::Screen::width(), 640);
  EXPECT_EQ(engine::Screen::height(), 480);
}

TEST_F(HeadlessBackendTest, RecordsUrlsInsteadOfStartingABrowser) {
  engine::HeadlessBackend backend({});
  // Constructing the backend does not touch the engine; the recording opener is in place only once
  // a frame has been run with it.
  EXPECT_FALSE(engine_.application().urlOpener);  // the engine would start xdg-open
  Frame(backend);
  ASSERT_TRUE(engine_.application().urlOpener);
  engine::Application::OpenURL("https://example.com/page");
  EXPECT_EQ(engine_.application().openedUrls, std::vector<std::string>{"https://example.com/page"});
}

// Paced on a clock of the test's own: each frame's work takes the time given,
// and the backend's sleeps move the clock on.
TEST_F(HeadlessBackendTest, PacesToRealTimeOnlyWhenAsked) {
  struct Case {
    const char* name;
    bool realTime;
    std::vector<double> work, slept;  // seconds, a frame each
  };
  const Case cases[] = {
      {"fast", false, {0.004, 0.05, 0.004}, {0, 0, 0}},
      // Up to each frame's deadline, counted from the first frame's start, so
      // a late frame is made up by the next; after a stall of over a frame
      // the deadlines start again from then, with no rush to catch up.
      {"real time", true, {0.004, 0.013, 0.002, 0.05, 0.004}, {0.006, 0, 0.005, 0, 0.006}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double now = 100.0, slept = 0.0;
    engine::HeadlessOptions options;
    options.realTime = c.realTime;
    options.step = 0.01;
    options.clock = [&] { return now; };
    options.sleep = [&](double seconds) {
      slept += seconds;
      now += seconds;
    };
    engine::HeadlessBackend backend(options);
    for (std::size_t i = 0; i < c.work.size(); ++i) {
      slept = 0.0;
      EXPECT_EQ(backend.BeginFrame(engine_), 0.01);
      engine_.Frame(0.01);
      now += c.work[i];
      backend.EndFrame(engine_);
      EXPECT_NEAR(slept, c.slept[i], 1e-9) << "frame " << i;
    }
  }
}

// The program's own pacing sleeps on the steady clock: five frames of 10 ms
// take at least 45 ms (the first starts the clock).
TEST_F(HeadlessBackendTest, RealTimeSleepsOnTheSteadyClock) {
  engine::HeadlessOptions options;
  options.realTime = true;
  options.step = 0.01;
  engine::HeadlessBackend backend(options);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) {
    backend.BeginFrame(engine_);
    backend.EndFrame(engine_);
  }
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.045);
}

}  // namespace
