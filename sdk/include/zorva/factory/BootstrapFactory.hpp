// The bootstrap factory: which class implements each module on this
// platform, and how to build it with its collaborators.
//
// The constructor reads the platform mapping once and fixes a creation
// function per module; it builds nothing but its wiring container, which
// holds the settings and the modules later modules need. The facade then
// calls the operations one by one, in its start-up order; each resolves its
// collaborators from the wiring container, so calling one before the module
// it needs was built throws "No registration for type ... found.".
//
// The provider depends on the mapping for the logger (Engine → EngineLogger,
// else DecoyLogger) and the pause events (Engine → EnginePauseEvents, else
// DecoyPauseEvents); every other module here has one implementation.
#pragma once

#include <functional>
#include <memory>

#include "zorva/audio/Audio.hpp"
#include "zorva/kernel/DependencyContainer.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/kernel/Logger.hpp"
#include "zorva/pause/PauseEvents.hpp"
#include "zorva/pause/PauseTemplate.hpp"
#include "zorva/prefs/IPrefs.hpp"
#include "zorva/settings/PlatformMapping.hpp"
#include "zorva/settings/RuntimeAssets.hpp"
#include "zorva/settings/RuntimeSettings.hpp"
#include "zorva/time/Time.hpp"

namespace zorva {

class IBootstrapFactory {
 public:
  virtual ~IBootstrapFactory() = default;
  virtual std::shared_ptr<IPauseTemplate> ResolvePauseTemplate() = 0;
  virtual std::shared_ptr<IDependencyContainer> CreateDependencyContainer() = 0;
  virtual std::shared_ptr<IEventAggregator> CreateEventAggregator() = 0;
  virtual std::shared_ptr<IEventDispatcher> CreateEventDispatcher() = 0;
  virtual std::shared_ptr<ILogger> CreateLogger() = 0;
  virtual std::shared_ptr<IPauseEvents> CreatePauseEvents() = 0;
  virtual std::shared_ptr<IAudio> CreateAudio() = 0;
  virtual std::shared_ptr<IPrefs> CreatePrefs() = 0;
  virtual std::shared_ptr<ITime> CreateTime() = 0;
};

class BootstrapFactory final : public IBootstrapFactory {
 public:
  BootstrapFactory(std::shared_ptr<IPlatformMapping> platformMapping,
                   std::shared_ptr<RuntimeAssets> runtimeAssets,
                   std::shared_ptr<RuntimeSettings> runtimeSettings);

  // The first BasePauseTemplate asset under the "ZorvaSDK" resource folder,
  // else the runtime assets' default; initialized and registered.
  std::shared_ptr<IPauseTemplate> ResolvePauseTemplate() override;
  // A new, empty container on every call (not the wiring container).
  std::shared_ptr<IDependencyContainer> CreateDependencyContainer() override;
  std::shared_ptr<IEventAggregator> CreateEventAggregator() override;
  std::shared_ptr<IEventDispatcher> CreateEventDispatcher() override;
  std::shared_ptr<ILogger> CreateLogger() override;
  // Not registered: it lives on through its dispatcher handlers.
  std::shared_ptr<IPauseEvents> CreatePauseEvents() override;
  std::shared_ptr<IAudio> CreateAudio() override;
  std::shared_ptr<IPrefs> CreatePrefs() override;
  // Registers its parts as ITimeScaleState and IDateTimeState.
  std::shared_ptr<ITime> CreateTime() override;

  // The wiring container.
  IDependencyContainer& dependencyContainer() { return *container; }

 private:
  void LogMessage(const std::string& message);
  void LogWarning(const std::string& message);

  std::shared_ptr<IDependencyContainer> container;
  std::function<std::shared_ptr<ILogger>()> loggerFactory;
  std::function<std::shared_ptr<IPauseEvents>()> pauseEventsFactory;
  std::function<std::shared_ptr<IAudio>()> audioFactory;
  std::function<std::shared_ptr<ITimeScaleState>()> timeScaleFactory;
  std::function<std::shared_ptr<IDateTimeState>()> dateTimeFactory;
  std::function<std::shared_ptr<IPrefs>()> prefsFactory;
};

}  // namespace zorva
