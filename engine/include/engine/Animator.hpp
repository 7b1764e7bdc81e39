// Animator: named boolean parameters that drive an object's animation. A
// parameter never set reads false.
#pragma once

#include <map>
#include <string>

#include "engine/Component.hpp"

namespace engine {

class Animator : public Component {
 public:
  // Parameters as a scene gives them: {"walking": true}.
  std::map<std::string, bool> parameters;

  void SetBool(const std::string& name, bool value) { parameters[name] = value; }
  bool GetBool(const std::string& name) const;
};

}  // namespace engine
