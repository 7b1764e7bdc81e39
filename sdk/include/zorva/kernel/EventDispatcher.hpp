// The frame-event dispatcher: engine callbacks and routines for plain objects.
//
// SDK modules are not scene components, so the engine never calls them. The
// dispatcher keeps one hidden component, LifecycleProxy (LifecycleProxy.hpp),
// on an object of its own that survives scene loads, and turns the proxy's callbacks into handler
// lists (see HandlerList.hpp):
//   Start               once, on the proxy's first frame (later handlers never run)
//   LateFrame           every frame, after every Update and routine step
//   GuiPass             every immediate-mode GUI pass (may be several a frame)
//   OnApplicationFocus  focus gained (true) or lost
//   OnApplicationPause  paused by the system (true) or resumed
// Routines run on behalf of the proxy: they go on across scene loads and end
// when stopped.
#pragma once

#include <functional>
#include <memory>

#include "engine/Routine.hpp"
#include "zorva/kernel/HandlerList.hpp"

namespace zorva {

class IEventDispatcher {
 public:
  virtual ~IEventDispatcher() = default;

  // Starts a routine: it runs at once up to its first wait.
  virtual engine::RoutineHandle StartRoutine(engine::Routine routine) = 0;
  // Runs `action` once after `delaySeconds` of real time (a time scale of 0
  // neither stops nor stretches it); never within this call, even for 0.
  // Stopping the handle first cancels it. An empty action is skipped.
  virtual engine::RoutineHandle StartWithDelay(std::function<void()> action, float delaySeconds) = 0;
  // Stops a routine started here; one that already ended is ignored.
  virtual void StopRoutine(engine::RoutineHandle handle) = 0;

  virtual HandlerList<>& Start() = 0;
  virtual HandlerList<>& GuiPass() = 0;
  virtual HandlerList<>& LateFrame() = 0;
  virtual HandlerList<bool>& OnApplicationFocus() = 0;
  virtual HandlerList<bool>& OnApplicationPause() = 0;
};

class LifecycleProxy;

class EventDispatcher final : public IEventDispatcher {
 public:
  // Creates the hidden "LifecycleProxy" object, kept across scene loads, in
  // the current engine's world.
  EventDispatcher();
  ~EventDispatcher() override;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  engine::RoutineHandle StartRoutine(engine::Routine routine) override;
  engine::RoutineHandle StartWithDelay(std::function<void()> action, float delaySeconds) override;
  void StopRoutine(engine::RoutineHandle handle) override;

  HandlerList<>& Start() override;
  HandlerList<>& GuiPass() override;
  HandlerList<>& LateFrame() override;
  HandlerList<bool>& OnApplicationFocus() override;
  HandlerList<bool>& OnApplicationPause() override;

  // The proxy; null once the engine has destroyed it (at shutdown), after
  // which routines are refused and handlers are kept but never raised.
  LifecycleProxy* proxy() const { return proxy_; }

 private:
  friend class LifecycleProxy;
  LifecycleProxy* proxy_ = nullptr;
  std::unique_ptr<LifecycleProxy> orphan_;  // the lists handed out once the proxy is gone
};

}  // namespace zorva
