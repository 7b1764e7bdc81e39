/*
 * Drives the overlay modules: a language event localizes them, the late frame lays them out, and
 * the GUI pass draws the stack.
 */
#include "zorva/overlay/OverlayWrapper.hpp"

#include "engine/Application.hpp"

namespace zorva {

OverlayWrapper::OverlayWrapper(std::shared_ptr<IEventAggregator> eventAggregator,
                               std::shared_ptr<IEventDispatcher> eventDispatcher,
                               std::shared_ptr<RuntimeAssets> runtimeAssets,
                               std::shared_ptr<RuntimeSettings> runtimeSettings)
    : eventAggregator(std::move(eventAggregator)),
      eventDispatcher(std::move(eventDispatcher)),
      runtimeAssets(std::move(runtimeAssets)),
      runtimeSettings(std::move(runtimeSettings)) {}

// The subscriptions are bound to this object, so they come off before it goes.
OverlayWrapper::~OverlayWrapper() {
  eventDispatcher->GuiPass().Remove(Handler<>::Of<&OverlayWrapper::OnGuiPass>(*this));
  eventDispatcher->LateFrame().Remove(Handler<>::Of<&OverlayWrapper::OnLateFrame>(*this));
  eventAggregator->Unsubscribe<LanguageMasterEvent>(*this);
}

// For the derived constructor to call: during base construction a virtual call would not reach its
// InitializeModules and SetDefaultDrawStack. Modules are registered before the subscriptions, so
// no callback finds the container empty.
void OverlayWrapper::Initialize() {
  InitializeModules();
  SetDefaultDrawStack();
  eventAggregator->Subscribe<LanguageMasterEvent>(*this);
  eventDispatcher->LateFrame().Add(Handler<>::Of<&OverlayWrapper::OnLateFrame>(*this));
  eventDispatcher->GuiPass().Add(Handler<>::Of<&OverlayWrapper::OnGuiPass>(*this));
}

void OverlayWrapper::OnEvent(LanguageMasterEvent languageMasterEvent) {
  overlayContainer.LocalizeModules(languageMasterEvent.languageType);
}

void OverlayWrapper::OnLateFrame() {
  // Read afresh each late frame, so a resize reaches the layout without an event.
  responsiveValues = ResponsiveValues(static_cast<float>(engine::Screen::width()),
                                      static_cast<float>(engine::Screen::height()));
  overlayContainer.RecalculateModules(responsiveValues);
}

void OverlayWrapper::OnGuiPass() { overlayContainer.DrawStack(); }

}  // namespace zorva
