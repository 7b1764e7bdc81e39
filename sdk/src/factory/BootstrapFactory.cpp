#include "zorva/factory/BootstrapFactory.hpp"

#include "engine/Assets.hpp"
#include "zorva/prefs/EnginePrefs.hpp"

namespace zorva {

BootstrapFactory::BootstrapFactory(std::shared_ptr<IPlatformMapping> platformMapping,
                                   std::shared_ptr<RuntimeAssets> runtimeAssets,
                                   std::shared_ptr<RuntimeSettings> runtimeSettings)
    : container(std::make_shared<DependencyContainer>()) {
  container->Register<RuntimeAssets>(std::move(runtimeAssets));
  container->Register<RuntimeSettings>(std::move(runtimeSettings));
  const IPlatformMapping& mapping = *platformMapping;

  auto& wiring = *container;
  if (mapping.LoggerProvider() == LoggerProvider::Engine)
    loggerFactory = [&wiring] {
      return std::make_shared<EngineLogger>(wiring.Resolve<IEventAggregator>(),
                                            wiring.Resolve<RuntimeSettings>());
    };
  else
    loggerFactory = [] { return std::make_shared<DecoyLogger>(); };

  if (mapping.PauseEventsProvider() == PauseEventsProvider::Engine)
    pauseEventsFactory = [&wiring] {
      return std::make_shared<EnginePauseEvents>(wiring.Resolve<IEventAggregator>(),
                                                 wiring.Resolve<IEventDispatcher>());
    };
  else
    pauseEventsFactory = [] { return std::make_shared<DecoyPauseEvents>(); };

  audioFactory = [&wiring] { return std::make_shared<EngineAudio>(wiring.Resolve<IEventAggregator>()); };
  timeScaleFactory = [&wiring] {
    return std::make_shared<EngineTimeScale>(wiring.Resolve<IEventAggregator>());
  };
  dateTimeFactory = [] { return std::make_shared<EngineDateTime>(); };
  prefsFactory = [] { return std::make_shared<EnginePrefs>(); };
}

void BootstrapFactory::LogMessage(const std::string& message) {
  container->Resolve<IEventAggregator>()->Publish(LoggerSharedEvent::CreateMessage(*this, message));
}

void BootstrapFactory::LogWarning(const std::string& message) {
  container->Resolve<IEventAggregator>()->Publish(LoggerSharedEvent::CreateWarning(*this, message));
}

std::shared_ptr<IPauseTemplate> BootstrapFactory::ResolvePauseTemplate() {
  auto bus = container->Resolve<IEventAggregator>();
  std::shared_ptr<BasePauseTemplate> chosen = container->Resolve<RuntimeAssets>()->DefaultPauseTemplate;
  const auto custom = engine::Assets::LoadAll<BasePauseTemplate>("ZorvaSDK");
  if (!custom.empty()) {
    LogMessage("Custom pause template load success.");
    chosen = custom.front();
  } else {
    LogWarning("Custom pause template not found.");
  }
  if (!chosen) throw InvalidOperationException("The runtime assets have no DefaultPauseTemplate.");
  chosen->Initialize(bus);
  std::shared_ptr<IPauseTemplate> result = chosen;
  container->Register<IPauseTemplate>(result);
  return result;
}

std::shared_ptr<IDependencyContainer> BootstrapFactory::CreateDependencyContainer() {
  return std::make_shared<DependencyContainer>();
}

std::shared_ptr<IEventAggregator> BootstrapFactory::CreateEventAggregator() {
  std::shared_ptr<IEventAggregator> bus = std::make_shared<EventAggregator>();
  container->Register<IEventAggregator>(bus);
  return bus;
}

std::shared_ptr<IEventDispatcher> BootstrapFactory::CreateEventDispatcher() {
  std::shared_ptr<IEventDispatcher> dispatcher = std::make_shared<EventDispatcher>();
  container->Register<IEventDispatcher>(dispatcher);
  return dispatcher;
}

std::shared_ptr<ILogger> BootstrapFactory::CreateLogger() {
  auto logger = loggerFactory();
  container->Register<ILogger>(logger);
  return logger;
}

std::shared_ptr<IPauseEvents> BootstrapFactory::CreatePauseEvents() { return pauseEventsFactory(); }

std::shared_ptr<IAudio> BootstrapFactory::CreateAudio() { return audioFactory(); }

std::shared_ptr<IPrefs> BootstrapFactory::CreatePrefs() {
  auto prefs = prefsFactory();
  container->Register<IPrefs>(prefs);
  return prefs;
}

std::shared_ptr<ITime> BootstrapFactory::CreateTime() {
  auto timeScale = timeScaleFactory();
  container->Register<ITimeScaleState>(timeScale);
  auto dateTime = dateTimeFactory();
  container->Register<IDateTimeState>(dateTime);
  return std::make_shared<TimeFacade>(std::move(timeScale), std::move(dateTime));
}

}  // namespace zorva
