// Backend: what drives the engine on a platform. A backend feeds the input
// and system events of each frame, gives the frame's duration, and presents
// the frame. The program picks one at start; game and SDK code never know which.
#pragma once

#include <string_view>

namespace engine {

class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view name() const = 0;

  // Before frame `engine.clock().frameCount()`: delivers this frame's input,
  // focus, pause and messages, and returns the frame's unscaled duration.
  virtual double BeginFrame(Engine& engine) = 0;
  // After the frame: draws, presents, waits for the frame's time if paced.
  virtual void EndFrame(Engine& engine) = 0;
  // The window was closed or the input asked to quit.
  virtual bool wantsQuit() const { return false; }
};

}  // namespace engine
