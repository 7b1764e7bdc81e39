/*
 * Replays a list of timed actions into the engine's input and application state. The constructor
 * puts the actions in frame order, and BeginFrame walks them with the cursor next_, handing those
 * that are due to Apply. Some actions last into the following frame: Apply notes a release or
 * pointer-up, and the next BeginFrame carries it out before anything else.
 */
#include <algorithm>
#include <utility>

#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Script.hpp"

namespace engine {

ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {
  // BeginFrame stops at the first action of a later frame, so the list must be ascending. A stable
  // sort also keeps the given order within a frame: frames 5, 2, 5 become 2, 5, 5 with the same 5
  // still first.
  std::stable_sort(actions_.begin(), actions_.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
}

void ScriptPlayer::BeginFrame(Engine& engine) {
  InputState& input = engine.input();
  // Releases and pointer-ups held over from the last frame come first, so that
  // a key or click of this frame starts from a clean state.
  for (Key key : releaseNextFrame_) input.ReleaseKey(key);
  releaseNextFrame_.clear();
  if (pointerUpNextFrame_) {
    input.PointerUp(input.pointerPosition());
    pointerUpNextFrame_ = false;
  }
  // Overdue actions run too: if the next frame is 10, actions for 8 and 10 are applied and one for
  // 11 waits.
  const std::uint64_t frame = engine.clock().nextFrame();
  while (next_ < actions_.size() && actions_[next_].frame <= frame) Apply(actions_[next_++], engine);
}

void ScriptPlayer::Apply(const ScriptAction& action, Engine& engine) {
  InputState& input = engine.input();
  using Kind = ScriptAction::Kind;
  switch (action.kind) {
    case Kind::KeyDown: input.PressKey(action.key); break;
    case Kind::KeyUp:
      // While GetKeyDown still reports the press, the release waits for the next BeginFrame.
      if (input.GetKeyDown(action.key)) {
        releaseNextFrame_.push_back(action.key);
      } else {
        input.ReleaseKey(action.key);
      }
      break;
    case Kind::MouseMove: input.MoveMouse(action.vector); break;
    case Kind::Click:
      input.PointerDown(action.vector);
      pointerUpNextFrame_ = true;
      break;
    case Kind::GuiClick: input.QueueGuiClick(action.text); break;
    case Kind::Focus: engine.SetFocus(action.flag); break;
    case Kind::Pause: engine.SetPaused(action.flag); break;
    case Kind::Message: Application::DeliverMessage(action.object, action.method, action.text); break;
    case Kind::Resize: {
      const int width = static_cast<int>(action.vector.x), height = static_cast<int>(action.vector.y);
      if (resize) {
        resize(width, height);
      } else {
        engine.application().screenWidth = width;
        engine.application().screenHeight = height;
      }
      break;
    }
    case Kind::Screenshot:
      if (screenshot)
        screenshot(action.text);
      else
        Log::Warning("Script line " + std::to_string(action.line) +
                     ": no frames are drawn here, so no screenshot " + action.text + ".");
      break;
    case Kind::Quit:
      quit_ = true;
      engine.application().quitRequested = true;
      break;
  }
}

}  // namespace engine
