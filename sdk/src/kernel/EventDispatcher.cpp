/*
 * Gives code outside the component system access to engine routines and frame events through a
 * hidden proxy component. Dispatcher and proxy point at each other, and whichever goes first
 * clears the other's pointer. Afterwards routines no longer start and the event lists come from a
 * spare proxy.
 */
#include "zorva/kernel/EventDispatcher.hpp"

#include <memory>

#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/World.hpp"
#include "zorva/kernel/LifecycleProxy.hpp"

namespace zorva {
namespace {

// Takes the action by value: the coroutine outlives the call, so a reference could dangle.
engine::Routine StartWithDelayRoutine(std::function<void()> action, float delaySeconds) {
  co_await engine::WaitRealSeconds{delaySeconds};
  if (action) action();
}

}  // namespace

ENGINE_REGISTER_COMPONENT(LifecycleProxy) {}

void LifecycleProxy::OnDestroy() {
  if (dispatcher_ != nullptr) dispatcher_->proxy_ = nullptr;
  dispatcher_ = nullptr;
}

EventDispatcher::EventDispatcher() : orphan_(std::make_unique<LifecycleProxy>()) {
  engine::World& world = engine::Engine::Get().world();
  engine::GameObject& object = world.CreateObject("LifecycleProxy");
  object.SetHidden(true);
  world.DontDestroyOnLoad(object);
  proxy_ = &object.AddComponent<LifecycleProxy>();
  proxy_->dispatcher_ = this;
}

// Unlinked first, so the proxy's OnDestroy does not reach back into this dying dispatcher. The
// engine may already be gone, hence TryGet.
EventDispatcher::~EventDispatcher() {
  if (proxy_ != nullptr) {
    proxy_->dispatcher_ = nullptr;
    if (engine::Engine* engine = engine::Engine::TryGet()) engine->world().Destroy(proxy_->gameObject());
  }
}

// An empty handle means nothing was started; CountdownInterstitial relies on that.
engine::RoutineHandle EventDispatcher::StartRoutine(engine::Routine routine) {
  return proxy_ ? proxy_->StartRoutine(std::move(routine)) : engine::RoutineHandle{};
}

engine::RoutineHandle EventDispatcher::StartWithDelay(std::function<void()> action, float delaySeconds) {
  return StartRoutine(StartWithDelayRoutine(std::move(action), delaySeconds));
}

void EventDispatcher::StopRoutine(engine::RoutineHandle handle) {
  if (proxy_) proxy_->StopRoutine(handle);
}

// Never null, so callers can subscribe or unsubscribe even after the proxy has gone.
HandlerList<>& EventDispatcher::Start() { return (proxy_ ? *proxy_ : *orphan_).StartEvent; }
HandlerList<>& EventDispatcher::GuiPass() { return (proxy_ ? *proxy_ : *orphan_).GuiPassEvent; }
HandlerList<>& EventDispatcher::LateFrame() { return (proxy_ ? *proxy_ : *orphan_).LateFrameEvent; }
HandlerList<bool>& EventDispatcher::OnApplicationFocus() {
  return (proxy_ ? *proxy_ : *orphan_).OnApplicationFocusEvent;
}
HandlerList<bool>& EventDispatcher::OnApplicationPause() {
  return (proxy_ ? *proxy_ : *orphan_).OnApplicationPauseEvent;
}

}  // namespace zorva
