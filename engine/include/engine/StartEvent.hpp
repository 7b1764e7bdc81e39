// StartEvent: a scene event fired once, when the component starts (its first
// frame with the object active), so a scene can set itself going from data:
//
//   {"type": "StartEvent", "onStart": [{"target": "loader", "method": "StartFakeLoading"}]}
//
// The calls run in the Start pass, in the order of the component among the
// other starting components; a target that has not started yet still takes
// the call (its fields are set by then).
#pragma once

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

namespace engine {

class StartEvent final : public Component {
 public:
  SceneEvent onStart;

  void Start() override { onStart.Invoke(); }
};

}  // namespace engine
