// Pause events: the application's focus and pause changes as pause requests.
//
// EnginePauseEvents listens to the dispatcher: losing focus asks for a pause
// under ApplicationFocus (regaining withdraws it), being sent to the
// background asks under ApplicationPause. DecoyPauseEvents ignores both, so
// focus and background changes never pause the game through the SDK.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"

namespace zorva {

class IPauseEvents {
 public:
  virtual ~IPauseEvents() = default;
  virtual void OnApplicationFocus(bool focus) = 0;
  virtual void OnApplicationPause(bool pause) = 0;
};

class EnginePauseEvents final : public IPauseEvents {
 public:
  EnginePauseEvents(std::shared_ptr<IEventAggregator> eventAggregator,
                    std::shared_ptr<IEventDispatcher> eventDispatcher);
  // Takes its handlers off the dispatcher.
  ~EnginePauseEvents() override;
  EnginePauseEvents(const EnginePauseEvents&) = delete;
  EnginePauseEvents& operator=(const EnginePauseEvents&) = delete;

  void OnApplicationFocus(bool focus) override;
  void OnApplicationPause(bool pause) override;

 private:
  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<IEventDispatcher> eventDispatcher;
};

class DecoyPauseEvents final : public IPauseEvents {
 public:
  void OnApplicationFocus(bool) override {}
  void OnApplicationPause(bool) override {}
};

}  // namespace zorva
