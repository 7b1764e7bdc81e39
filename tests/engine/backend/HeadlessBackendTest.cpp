#include "engine/HeadlessBackend.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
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
  const Expected frames[] = {
      {true, false, 0, 0, false}, {false, false, 0, 0, false}, {true, true, 0, 0, false},
      {true, true, 1, 1, false},  {true, true, 0, 1, true},
  };
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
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
  EXPECT_FALSE(engine_.application().urlOpener);  // the engine would start xdg-open
  Frame(backend);
  ASSERT_TRUE(engine_.application().urlOpener);
  engine::Application::OpenURL("https://example.com/page");
  EXPECT_EQ(engine_.application().openedUrls, std::vector<std::string>{"https://example.com/page"});
}

TEST_F(HeadlessBackendTest, PacesToRealTimeOnlyWhenAsked) {
  using Clock = std::chrono::steady_clock;
  struct Case {
    bool realTime;
    double step;
    double atLeast, below;  // seconds for five frames
  };
  const Case cases[] = {{true, 0.01, 0.045, 10.0}, {false, 0.2, 0.0, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.realTime ? "real time" : "fast");
    engine::HeadlessOptions options;
    options.realTime = c.realTime;
    options.step = c.step;
    engine::HeadlessBackend backend(options);
    const auto start = Clock::now();
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(backend.BeginFrame(engine_), c.step);
      engine_.Frame(c.step);
      backend.EndFrame(engine_);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(seconds, c.atLeast);
    EXPECT_LT(seconds, c.below);
  }
}

}  // namespace
