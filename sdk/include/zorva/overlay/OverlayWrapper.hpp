// OverlayWrapper: the overlay's frame, driven by the frame-event dispatcher.
//
// It owns the container of overlay modules and keeps them current: every
// LanguageMasterEvent localizes them, every late frame recalculates them for
// the screen's size at that moment (also when it did not change: the loading
// circle turns in Recalculate), and every GUI pass draws the stack. Since the
// late frame comes before the frame's GUI passes, a new screen size shows in
// the same frame.
//
// A concrete overlay registers its modules in InitializeModules and stacks
// them in SetDefaultDrawStack. C++ constructors cannot reach a derived class's
// overrides, so the most-derived constructor calls Initialize() first thing;
// the wrapper's own constructor only stores its collaborators.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/overlay/OverlayContainer.hpp"
#include "zorva/overlay/ResponsiveValues.hpp"

namespace zorva {

class RuntimeAssets;
class RuntimeSettings;

class OverlayWrapper : public ISubscriber<LanguageMasterEvent> {
 public:
  // Unsubscribes and leaves the dispatcher's frame events.
  ~OverlayWrapper() override;
  OverlayWrapper(const OverlayWrapper&) = delete;
  OverlayWrapper& operator=(const OverlayWrapper&) = delete;

  // Localizes every registered module for the event's language.
  void OnEvent(LanguageMasterEvent languageMasterEvent) override;
  // Builds the values for the current screen, keeps them and recalculates
  // every registered module with them.
  void OnLateFrame();
  // Draws the stack.
  void OnGuiPass();

  OverlayContainer& Container() { return overlayContainer; }
  // The values of the last late frame (all zero before the first).
  const ResponsiveValues& CurrentValues() const { return responsiveValues; }

 protected:
  // Stores the four collaborators; the container starts empty.
  OverlayWrapper(std::shared_ptr<IEventAggregator> eventAggregator,
                 std::shared_ptr<IEventDispatcher> eventDispatcher,
                 std::shared_ptr<RuntimeAssets> runtimeAssets,
                 std::shared_ptr<RuntimeSettings> runtimeSettings);

  // The rest of construction, in order: InitializeModules, SetDefaultDrawStack,
  // subscribe to LanguageMasterEvent, join the dispatcher's LateFrame and
  // GuiPass. Called once, by the most-derived constructor.
  void Initialize();

  // Registers the overlay's modules in the container.
  virtual void InitializeModules() = 0;
  // Pushes the modules to draw, the bottom one first.
  virtual void SetDefaultDrawStack() = 0;

  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<IEventDispatcher> eventDispatcher;
  std::shared_ptr<RuntimeAssets> runtimeAssets;
  std::shared_ptr<RuntimeSettings>
      runtimeSettings;  // kept for fuller overlays; the minimal one reads nothing
  OverlayContainer overlayContainer;
  ResponsiveValues responsiveValues;
};

}  // namespace zorva
