// ActiveSwitch: lets scene events show and hide the object it sits on, as a
// button opening a panel does:
//
//   {"id": "settings", "active": false, "components": [{"type": "ActiveSwitch"}]}
//   "onClick": [{"target": "settings", "method": "SetActive", "arg": true}]
//
// Calls reach it while the object is inactive too (scene events call the
// component directly), so an inactive panel can be opened.
#pragma once

#include "engine/Component.hpp"

namespace engine {

class ActiveSwitch final : public Component {
 public:
  // Activates or deactivates this component's object.
  void SetActive(bool active);
  // Flips the object's own active flag.
  void Toggle();
};

}  // namespace engine
