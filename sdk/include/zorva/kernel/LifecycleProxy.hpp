// LifecycleProxy: the hidden scene component through which the frame-event
// dispatcher (EventDispatcher.hpp) hears the engine's callbacks.
#pragma once

#include "engine/Component.hpp"
#include "zorva/kernel/HandlerList.hpp"

namespace zorva {

class EventDispatcher;

// The dispatcher's scene component.
class LifecycleProxy final : public engine::Component {
 public:
  HandlerList<> StartEvent;
  HandlerList<bool> OnApplicationFocusEvent;
  HandlerList<bool> OnApplicationPauseEvent;
  HandlerList<> GuiPassEvent;
  HandlerList<> LateFrameEvent;

  void Start() override { StartEvent.Raise(); }
  void LateFrame() override { LateFrameEvent.Raise(); }
  void GuiPass() override { GuiPassEvent.Raise(); }
  void OnApplicationFocus(bool focus) override { OnApplicationFocusEvent.Raise(focus); }
  void OnApplicationPause(bool pause) override { OnApplicationPauseEvent.Raise(pause); }
  void OnDestroy() override;

 private:
  friend class EventDispatcher;
  EventDispatcher* dispatcher_ = nullptr;
};

}  // namespace zorva
