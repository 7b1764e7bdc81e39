// The bootstrap factory: which class implements each module on this
// platform, and how to build it with its collaborators.
//
// The constructor reads the platform mapping once and fixes the choices; it
// builds nothing but its wiring container, which holds the settings and the
// modules later modules need. The facade then calls the operations one by
// one, in its start-up order; each resolves its collaborators from the wiring
// container, so calling one before the module it needs was built throws
// "No registration for type ... found.".
//
// The provider depends on the mapping for the logger (Engine: EngineLogger,
// else DecoyLogger), the pause events (Engine: EnginePauseEvents, else
// DecoyPauseEvents), ads (a provider registered for the mapping's choice,
// else Appodeal: AppodealAds, else DecoyAds) and prefs (a registered
// provider, else EnginePrefs); every other module has one implementation here.
// The logger's first lines say, for each mapping property, the value, where it
// came from (the mapping, its default, or the build settings' override) and
// the class it gets.
// See ProviderRegistry.hpp for adding a provider.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zorva/ads/IAds.hpp"
#include "zorva/ads/IRewardsTemplate.hpp"
#include "zorva/analytics/Analytics.hpp"
#include "zorva/audio/Audio.hpp"
#include "zorva/device/Device.hpp"
#include "zorva/kernel/DependencyContainer.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/kernel/Logger.hpp"
#include "zorva/language/Language.hpp"
#include "zorva/overlay/OverlayWrapper.hpp"
#include "zorva/pause/PauseEvents.hpp"
#include "zorva/pause/PauseTemplate.hpp"
#include "zorva/platform/Flags.hpp"
#include "zorva/platform/Platform.hpp"
#include "zorva/platform/Player.hpp"
#include "zorva/prefs/IPrefs.hpp"
#include "zorva/remote/IRemote.hpp"
#include "zorva/settings/PlatformMapping.hpp"
#include "zorva/settings/RuntimeAssets.hpp"
#include "zorva/settings/RuntimeSettings.hpp"
#include "zorva/socials/Socials.hpp"
#include "zorva/time/Time.hpp"

namespace zorva {

class IBootstrapFactory {
 public:
  virtual ~IBootstrapFactory() = default;
  virtual std::shared_ptr<IPauseTemplate> ResolvePauseTemplate() = 0;
  virtual std::shared_ptr<IRewardsTemplate> ResolveRewardsTemplate() = 0;
  virtual std::shared_ptr<IDependencyContainer> CreateDependencyContainer() = 0;
  virtual std::shared_ptr<IEventAggregator> CreateEventAggregator() = 0;
  virtual std::shared_ptr<IEventDispatcher> CreateEventDispatcher() = 0;
  virtual std::shared_ptr<ILogger> CreateLogger() = 0;
  // Registered nowhere: the caller keeps it alive.
  virtual std::shared_ptr<IPauseEvents> CreatePauseEvents() = 0;
  // Registered nowhere: the caller keeps it alive.
  virtual std::shared_ptr<OverlayWrapper> CreateOverlay() = 0;
  // The "JSCallbacks" scene object, kept across scene loads.
  virtual void CreateJSCallbacks() = 0;
  virtual std::shared_ptr<IAds> CreateAds() = 0;
  virtual std::shared_ptr<IAnalytics> CreateAnalytics() = 0;
  virtual std::shared_ptr<IAudio> CreateAudio() = 0;
  virtual std::shared_ptr<IDevice> CreateDevice() = 0;
  virtual std::shared_ptr<IFlags> CreateFlags() = 0;
  virtual std::shared_ptr<ILanguage> CreateLanguage() = 0;
  virtual std::shared_ptr<IPlatform> CreatePlatform() = 0;
  virtual std::shared_ptr<IPlayer> CreatePlayer() = 0;
  virtual std::shared_ptr<IPrefs> CreatePrefs() = 0;
  virtual std::shared_ptr<IRemote> CreateRemote() = 0;
  virtual std::shared_ptr<ISocials> CreateSocials() = 0;
  virtual std::shared_ptr<ITime> CreateTime() = 0;
};

class BootstrapFactory final : public IBootstrapFactory {
 public:
  BootstrapFactory(const std::shared_ptr<IPlatformMapping>& platformMapping,
                   std::shared_ptr<RuntimeAssets> runtimeAssets,
                   std::shared_ptr<RuntimeSettings> runtimeSettings);

  // The first BasePauseTemplate asset under the "ZorvaSDK" resource folder,
  // else the runtime assets' default; initialized and registered.
  std::shared_ptr<IPauseTemplate> ResolvePauseTemplate() override;
  // The same for BaseRewardsTemplate, logging how many rewards a custom one has.
  std::shared_ptr<IRewardsTemplate> ResolveRewardsTemplate() override;
  // A new, empty container on every call (not the wiring container).
  std::shared_ptr<IDependencyContainer> CreateDependencyContainer() override;
  std::shared_ptr<IEventAggregator> CreateEventAggregator() override;
  std::shared_ptr<IEventDispatcher> CreateEventDispatcher() override;
  std::shared_ptr<ILogger> CreateLogger() override;
  std::shared_ptr<IPauseEvents> CreatePauseEvents() override;
  std::shared_ptr<OverlayWrapper> CreateOverlay() override;
  void CreateJSCallbacks() override;
  std::shared_ptr<IAds> CreateAds() override;
  std::shared_ptr<IAnalytics> CreateAnalytics() override;
  std::shared_ptr<IAudio> CreateAudio() override;
  // Registered as IDevice.
  std::shared_ptr<IDevice> CreateDevice() override;
  std::shared_ptr<IFlags> CreateFlags() override;
  // Registered as ILanguage; needs IPrefs and IPlatform.
  std::shared_ptr<ILanguage> CreateLanguage() override;
  // Registered as IPlatform.
  std::shared_ptr<IPlatform> CreatePlatform() override;
  std::shared_ptr<IPlayer> CreatePlayer() override;
  // Registered as IPrefs.
  std::shared_ptr<IPrefs> CreatePrefs() override;
  std::shared_ptr<IRemote> CreateRemote() override;
  // Needs IPrefs.
  std::shared_ptr<ISocials> CreateSocials() override;
  // Registers its parts as ITimeScaleState and IDateTimeState.
  std::shared_ptr<ITime> CreateTime() override;

  // The wiring container.
  IDependencyContainer& dependencyContainer() { return *container; }

 private:
  void LogMessage(const std::string& message);
  // The constructor's steps: a choice and why, noted for the start-up log
  // (NoteOnly for a module with one implementation here); the modules whose
  // class the mapping picks, each its factory set and its choice noted.
  void Note(std::string chosen, const std::string& built);
  void NoteOnly(std::string chosen, const std::string& built, const char* module);
  void ChooseLogger(const IPlatformMapping& mapping);
  void ChoosePauseEvents(const IPlatformMapping& mapping);
  void ChooseAds(const IPlatformMapping& mapping);
  void ChoosePrefs(const IPlatformMapping& mapping);
  std::shared_ptr<IEventAggregator> Bus() const { return container->Resolve<IEventAggregator>(); }
  std::shared_ptr<IEventDispatcher> Dispatcher() const { return container->Resolve<IEventDispatcher>(); }
  std::shared_ptr<RuntimeSettings> Settings() const { return container->Resolve<RuntimeSettings>(); }

  std::shared_ptr<IDependencyContainer> container;
  // The choices the mapping makes.
  std::function<std::shared_ptr<ILogger>()> loggerFactory;
  std::function<std::shared_ptr<IPauseEvents>()> pauseEventsFactory;
  std::function<std::shared_ptr<IAds>()> adsFactory;
  std::function<std::shared_ptr<IPrefs>()> prefsFactory;
  // Each choice and why it was made, logged once the logger exists.
  std::vector<std::string> choices;

  // `module`, or InvalidOperationException when a registered maker made none.
  template <class TModule>
  static std::shared_ptr<TModule> Checked(std::shared_ptr<TModule> module, const char* what,
                                          const std::string& provider);
};

}  // namespace zorva
