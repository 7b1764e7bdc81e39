// Scripts: timed input for the headless backend, one action a line.
//
//   # comment
//   FRAME ACTION ARGS
//   0   key_down E
//   30  key_up E
//   40  mouse_move 12 -3
//   50  click 640 360
//   60  gui_click Play
//   70  focus false
//   80  pause true
//   90  message JSCallbacks OnWebDocumentPause True
//   95  resize 800 600
//   100 quit
//
// FRAME is the index of the frame (0 for the first) at whose start the action
// applies. A message's VALUE is the rest of the line after the method (it may
// hold spaces, or be empty).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.hpp"
#include "engine/Math.hpp"

namespace engine {

struct ScriptAction {
  enum class Kind {
    KeyDown,
    KeyUp,
    MouseMove,
    Click,
    GuiClick,
    Focus,
    Pause,
    Message,
    Resize,
    Screenshot,
    Quit
  };

  std::uint64_t frame = 0;
  Kind kind = Kind::Quit;
  Key key = Key::A;      // KeyDown, KeyUp
  Vector2 vector{0.0f};  // MouseMove (dx, dy), Click (x, y), Resize (width, height)
  bool flag = false;     // Focus, Pause
  std::string text;      // GuiClick: button text; Message: value; Screenshot: the file
  std::string object;    // Message
  std::string method;    // Message
  int line = 0;          // where it was written
};

// A script line that does not parse: "FILE:LINE: what is wrong".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The actions of a script, sorted by frame (stable: same-frame actions keep
// their order). Throws ScriptError.
std::vector<ScriptAction> ParseScript(std::string_view text, std::string_view fileName);
// Reads and parses a script file; a missing file is a ScriptError too.
std::vector<ScriptAction> LoadScript(const std::filesystem::path& file);

class Engine;

// Plays a script into an engine, frame by frame; every backend that takes a
// script uses one.
//
// A key that goes up in the frame it went down is let go at the start of the
// next frame instead, like a tap, so GetKey still sees the press; a click
// lifts the pointer at the start of the next frame for the same reason.
class ScriptPlayer {
 public:
  ScriptPlayer() = default;
  // Actions made by hand in code need not be sorted; same-frame order is kept.
  explicit ScriptPlayer(std::vector<ScriptAction> actions);

  // Before frame `engine.clock().nextFrame()`: the holds of the last frame
  // end, then every action due by this frame applies (an action whose frame
  // has passed, because the backend came in late, applies at once).
  void BeginFrame(Engine& engine);
  // How a `resize` reaches the screen: a window backend resizes its window;
  // without one the engine's screen size is set directly.
  std::function<void(int width, int height)> resize;
  // How a `screenshot FILE` is taken: the backend writes the frame it draws
  // next to FILE. Without one the line is skipped with a warning.
  std::function<void(const std::string& file)> screenshot;
  // A `quit` action has played.
  bool quit() const { return quit_; }
  bool finished() const { return next_ >= actions_.size(); }

 private:
  void Apply(const ScriptAction& action, Engine& engine);

  std::vector<ScriptAction> actions_;
  std::size_t next_ = 0;
  bool quit_ = false;
  std::vector<Key> releaseNextFrame_;
  bool pointerUpNextFrame_ = false;
};

}  // namespace engine
