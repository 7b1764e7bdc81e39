// SceneEvent: a list of calls configured in scene data, plus listeners added
// by code; Invoke() runs the calls in data order, then the listeners in the
// order they were added.
//
// In scene data an event is a list of calls, each naming a target object, an
// optional component type (else the first component with that method) and a
// method with an optional argument:
//   "onBurnedOut": [
//     {"target": "moon", "component": "Light", "method": "SetEnabled", "arg": true},
//     {"target": "lantern", "method": "Relight"}
//   ]
// A call whose target has been destroyed is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/MethodArg.hpp"

namespace engine {

class Component;
struct MethodInfo;

class SceneEvent {
 public:
  struct Call {
    Component* target = nullptr;
    std::uint64_t objectId = 0;  // the target's object, to notice its destruction
    const MethodInfo* method = nullptr;
    MethodArg arg;
  };

  void AddCall(Component& target, const MethodInfo& method, MethodArg arg = {});
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }

  void Invoke() const;

  const std::vector<Call>& calls() const { return calls_; }
  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<Call> calls_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
