/*
 * Picks an implementation for each SDK module from the platform mapping and builds it on request.
 * The constructor settles the choices once, storing a builder where there are alternatives and a
 * line of text for the start-up log. The Create and Resolve methods run later and put what other
 * modules need into the factory's own container. Their order therefore matters: the event
 * aggregator and dispatcher come first, prefs and platform before language, prefs before socials,
 * and the rewards template before ads that pay out through it.
 */
#include "zorva/factory/BootstrapFactory.hpp"

#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/World.hpp"
#include "zorva/ads/AppodealAds.hpp"
#include "zorva/ads/DecoyAds.hpp"
#include "zorva/ads/RewardsTemplate.hpp"
#include "zorva/ads/WebPageAds.hpp"
#include "zorva/analytics/EventsReporter.hpp"
#include "zorva/analytics/GameReady.hpp"
#include "zorva/analytics/GameplayReporter.hpp"
#include "zorva/device/DeviceBrowser.hpp"
#include "zorva/device/DeviceCursor.hpp"
#include "zorva/device/DeviceInfo.hpp"
#include "zorva/factory/ProviderRegistry.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/language/EngineLanguage.hpp"
#include "zorva/overlay/OverlayMinimal.hpp"
#include "zorva/prefs/EnginePrefs.hpp"
#include "zorva/remote/DecoyRemoteAddressables.hpp"
#include "zorva/remote/EngineRemoteBundles.hpp"
#include "zorva/remote/EngineRemoteStreaming.hpp"
#include "zorva/remote/RemoteFacade.hpp"
#include "zorva/socials/DecoySocials.hpp"
#include "zorva/web/JSCallbacks.hpp"

namespace zorva {

namespace {

// The mapping's provider name for the start-up log, and how it came by it.
template <class E>
std::string Chosen(const IPlatformMapping& mapping, const char* property, E value) {
  // Only the concrete PlatformMapping can tell where a value came from, for instance an override.
  // Any other implementation gets the fixed text, as in "LoggerProvider Engine, set by the
  // mapping".
  const auto* asset = dynamic_cast<const PlatformMapping*>(&mapping);
  return std::string(property) + " " + EnumName(value) + ", " +
         (asset ? asset->Origin(property) : std::string("set by the mapping"));
}

// "; a provider is registered for ZorvaGames, which the mapping does not
// choose": the hint for a new provider whose enumerator the mapping misses.
template <class E>
std::string Unchosen(const std::vector<E>& registered, E chosen, const char* module) {
  std::string names;
  for (E provider : registered)
    if (provider != chosen) names += (names.empty() ? "" : ", ") + EnumName(provider);
  // Empty when nothing is registered, or only the chosen provider is, so callers can append the
  // result without a test of their own.
  if (names.empty()) return "";
  return std::string("; ") + module + " providers are registered for " + names +
         ", which the mapping does not choose";
}

}  // namespace

// The mapping must not be null: it is dereferenced without a test. It is read only during
// construction and not kept, so overrides have to be applied to it beforehand; a later change
// reaches neither the stored builders nor the log lines.
BootstrapFactory::BootstrapFactory(const std::shared_ptr<IPlatformMapping>& platformMapping,
                                   std::shared_ptr<RuntimeAssets> runtimeAssets,
                                   std::shared_ptr<RuntimeSettings> runtimeSettings)
    : container(std::make_shared<DependencyContainer>()) {
  container->Register<RuntimeAssets>(std::move(runtimeAssets));
  container->Register<RuntimeSettings>(std::move(runtimeSettings));
  const IPlatformMapping& mapping = *platformMapping;
  // Each choice also notes why, for the start-up log (see CreateLogger).
  const auto* asset = dynamic_cast<const PlatformMapping*>(&mapping);
  // The asset path appears in quotes only when the mapping is a PlatformMapping with a non-empty
  // path; otherwise the line goes straight on to the platform name.
  choices.push_back(
      "Providers from the platform mapping" +
      (asset && !asset->assetPath().empty() ? " \"" + asset->assetPath() + "\"" : std::string()) + " for " +
      EnumName(mapping.PlatformType()) + ".");

  // The order of these calls is the order of the lines in the log. The Choose methods also store a
  // builder; a bare Note or NoteOnly records text and nothing else.
  ChooseLogger(mapping);
  ChoosePauseEvents(mapping);
  // The class name is written by hand and must match what CreateAudio makes, since that method
  // does not consult the mapping. The same holds for the other direct notes below and their Create
  // methods.
  Note(Chosen(mapping, "AudioProvider", mapping.AudioProvider()), "EngineAudio");
  ChooseAds(mapping);
  Note(Chosen(mapping, "TimeScaleProvider", mapping.TimeScaleProvider()), "EngineTimeScale");
  Note(Chosen(mapping, "DateTimeProvider", mapping.DateTimeProvider()), "EngineDateTime");
  // One implementation each here, whatever the mapping names.
  NoteOnly(Chosen(mapping, "GameReadyProvider", mapping.GameReadyProvider()), "DecoyGameReady", "game-ready");
  NoteOnly(Chosen(mapping, "EventsReporterProvider", mapping.EventsReporterProvider()), "DecoyEventsReporter",
           "events-reporter");
  NoteOnly(Chosen(mapping, "GameplayReporterProvider", mapping.GameplayReporterProvider()),
           "DecoyGameplayReporter", "gameplay-reporter");
  Note(Chosen(mapping, "DeviceInfoProvider", mapping.DeviceInfoProvider()), "EngineDeviceInfo");
  Note(Chosen(mapping, "DeviceCursorProvider", mapping.DeviceCursorProvider()), "EngineDeviceCursor");
  Note(Chosen(mapping, "DeviceBrowserProvider", mapping.DeviceBrowserProvider()), "EngineDeviceBrowser");
  NoteOnly(Chosen(mapping, "FlagsProvider", mapping.FlagsProvider()), "DecoyFlags", "flags");
  NoteOnly(Chosen(mapping, "LanguageProvider", mapping.LanguageProvider()), "EngineLanguage", "language");
  NoteOnly(Chosen(mapping, "PlatformProvider", mapping.PlatformProvider()), "DecoyPlatform", "platform");
  NoteOnly(Chosen(mapping, "PlayerProvider", mapping.PlayerProvider()), "DecoyPlayer", "player");
  NoteOnly(Chosen(mapping, "SocialsProvider", mapping.SocialsProvider()), "DecoySocials", "socials");
  ChoosePrefs(mapping);
  NoteOnly(Chosen(mapping, "AddressablesProvider", mapping.AddressablesProvider()), "DecoyRemoteAddressables",
           "addressables");
  NoteOnly(Chosen(mapping, "OverlayMode", mapping.OverlayMode()), "OverlayMinimal", "overlay");
}

// Joins the parts into one line, such as "LoggerProvider Engine, set by the mapping:
// EngineLogger."
void BootstrapFactory::Note(std::string chosen, const std::string& built) {
  choices.push_back(std::move(chosen) + ": " + built + ".");
}

// Adds why the mapping's value made no difference, as in "DecoyFlags, the one flags provider in
// this build."
void BootstrapFactory::NoteOnly(std::string chosen, const std::string& built, const char* module) {
  Note(std::move(chosen), built + ", the one " + module + " provider in this build");
}

// The builder is stored, not run, because the constructor comes before CreateEventAggregator and
// there is no bus to hand over yet. Every value other than Engine gives the decoy, and with it
// CreateLogger leaves out the notes on the choices.
void BootstrapFactory::ChooseLogger(const IPlatformMapping& mapping) {
  if (mapping.LoggerProvider() == LoggerProvider::Engine) {
    loggerFactory = [this] { return std::make_shared<EngineLogger>(Bus(), Settings()); };
    Note(Chosen(mapping, "LoggerProvider", mapping.LoggerProvider()), "EngineLogger");
  } else {
    loggerFactory = [] { return std::make_shared<DecoyLogger>(); };
    Note(Chosen(mapping, "LoggerProvider", mapping.LoggerProvider()), "DecoyLogger");
  }
}

// Works like ChooseLogger, but the engine variant also needs the dispatcher, so
// CreateEventDispatcher has to run before CreatePauseEvents.
void BootstrapFactory::ChoosePauseEvents(const IPlatformMapping& mapping) {
  if (mapping.PauseEventsProvider() == PauseEventsProvider::Engine) {
    pauseEventsFactory = [this] { return std::make_shared<EnginePauseEvents>(Bus(), Dispatcher()); };
    Note(Chosen(mapping, "PauseEventsProvider", mapping.PauseEventsProvider()), "EnginePauseEvents");
  } else {
    pauseEventsFactory = [] { return std::make_shared<DecoyPauseEvents>(); };
    Note(Chosen(mapping, "PauseEventsProvider", mapping.PauseEventsProvider()), "DecoyPauseEvents");
  }
}

// Tries a registered maker, then the built-in classes, then the decoy. A maker registered for
// Appodeal or WebPage thus takes the place of the built-in class for that value.
void BootstrapFactory::ChooseAds(const IPlatformMapping& mapping) {
  // A provider the project registered for the mapping's choice comes first.
  const std::string ads = Chosen(mapping, "AdsProvider", mapping.AdsProvider());
  // Taken from the registry as it stands now. A provider registered after this constructor is
  // neither used by this factory nor mentioned in its log.
  const std::string unchosenAds = Unchosen(ProviderRegistry::RegisteredAds(), mapping.AdsProvider(), "ads");
  if (const AdsMaker* maker = ProviderRegistry::FindAds(mapping.AdsProvider())) {
    // The maker is copied because FindAds points into the registry's map: unregistering or
    // replacing the entry before CreateAds runs would otherwise pull it from under the builder.
    // The name is captured as text too, as the mapping is not kept.
    adsFactory = [this, make = *maker, name = EnumName(mapping.AdsProvider())] {
      return Checked(make(*container), "ads", name);
    };
    Note(ads, "the provider registered for it" + unchosenAds);
  } else if (mapping.AdsProvider() == AdsProvider::Appodeal) {
    adsFactory = [this] {
      return std::make_shared<AppodealAds>(Bus(), Dispatcher(), container->Resolve<IRewardsTemplate>(),
                                           Settings());
    };
    Note(ads, "AppodealAds" + unchosenAds);
  } else if (mapping.AdsProvider() == AdsProvider::WebPage) {
    adsFactory = [this] {
      // The rewards template is looked up when the builder runs, so ResolveRewardsTemplate must
      // have registered it before CreateAds is called. The same goes for AppodealAds; DecoyAds
      // takes only the bus.
      return std::make_shared<WebPageAds>(Bus(), Dispatcher(), container->Resolve<IRewardsTemplate>(),
                                          Settings());
    };
    Note(ads, "WebPageAds" + unchosenAds);
  } else {
    adsFactory = [this] { return std::make_shared<DecoyAds>(Bus()); };
    // None asks for no ads, so the decoy needs no explanation. For any other value that reaches
    // this branch the line adds that the build has no ads provider for it, which tells a missing
    // provider from a deliberate choice.
    Note(ads, "DecoyAds" +
                  (mapping.AdsProvider() == AdsProvider::None
                       ? std::string()
                       : ", as this build has no ads provider for " + EnumName(mapping.AdsProvider())) +
                  unchosenAds);
  }
}

// Same scheme as ChooseAds with one built-in class. EnginePrefs is both the normal choice for
// Engine and the fallback for a value without a registered maker; only the fallback adds a reason
// to the line.
void BootstrapFactory::ChoosePrefs(const IPlatformMapping& mapping) {
  const std::string prefs = Chosen(mapping, "PrefsProvider", mapping.PrefsProvider());
  const std::string unchosenPrefs =
      Unchosen(ProviderRegistry::RegisteredPrefs(), mapping.PrefsProvider(), "prefs");
  if (const PrefsMaker* maker = ProviderRegistry::FindPrefs(mapping.PrefsProvider())) {
    prefsFactory = [this, make = *maker, name = EnumName(mapping.PrefsProvider())] {
      return Checked(make(*container), "prefs", name);
    };
    Note(prefs, "the provider registered for it" + unchosenPrefs);
  } else {
    prefsFactory = [] { return std::make_shared<EnginePrefs>(); };
    Note(prefs, "EnginePrefs" +
                    (mapping.PrefsProvider() == PrefsProvider::Engine
                         ? std::string()
                         : ", as this build has no prefs provider for " + EnumName(mapping.PrefsProvider())) +
                    unchosenPrefs);
  }
}

// Stops a maker that returned null at the point of creation, with the module kind and provider
// name in the message. Without it the null pointer would be registered or passed on and fail
// later, far from its cause.
template <class TModule>
std::shared_ptr<TModule> BootstrapFactory::Checked(std::shared_ptr<TModule> module, const char* what,
                                                   const std::string& provider) {
  if (!module)
    throw InvalidOperationException(std::string("The registered ") + what + " provider " + provider +
                                    " made no module.");
  return module;
}

// Goes out through the bus rather than to the logger directly, so CreateEventAggregator must have
// run.
void BootstrapFactory::LogMessage(const std::string& message) {
  Bus()->Publish(LoggerSharedEvent::CreateMessage(*this, message));
}

// Starts from the default in the runtime assets and lets a custom template asset replace it. If
// several are found, the first in the loaded list wins.
std::shared_ptr<IPauseTemplate> BootstrapFactory::ResolvePauseTemplate() {
  auto bus = Bus();
  std::shared_ptr<BasePauseTemplate> chosen = container->Resolve<RuntimeAssets>()->DefaultPauseTemplate;
  const auto custom = engine::Assets::LoadAll<BasePauseTemplate>("ZorvaSDK");
  if (!custom.empty()) {
    LogMessage("Custom pause template load success.");
    chosen = custom.front();
  } else {
    // The default template is the normal setup: worth a line, not a warning.
    LogMessage("Custom pause template not found.");
  }
  // Tested after the custom lookup, so an unset default is an error only when no custom template
  // stands in for it.
  if (!chosen) throw InvalidOperationException("The runtime assets have no DefaultPauseTemplate.");
  // Initialized before it is registered, so whoever resolves the template from the container gets
  // one that already has its bus.
  chosen->Initialize(bus);
  std::shared_ptr<IPauseTemplate> result = chosen;
  container->Register<IPauseTemplate>(result);
  return result;
}

// Follows the same steps as ResolvePauseTemplate and also logs the size of a custom template: with
// three entries in its action map the line says "contains 3 products".
std::shared_ptr<IRewardsTemplate> BootstrapFactory::ResolveRewardsTemplate() {
  auto bus = Bus();
  std::shared_ptr<BaseRewardsTemplate> chosen = container->Resolve<RuntimeAssets>()->DefaultRewardsTemplate;
  const auto custom = engine::Assets::LoadAll<BaseRewardsTemplate>("ZorvaSDK");
  if (!custom.empty()) {
    LogMessage("Custom rewards template load success.");
    chosen = custom.front();
    LogMessage("Custom rewards template contains " + std::to_string(chosen->Actions().size()) + " products.");
  } else {
    LogMessage("Custom rewards template not found.");
  }
  if (!chosen) throw InvalidOperationException("The runtime assets have no DefaultRewardsTemplate.");
  // Without this call BaseRewardsTemplate::GiveReward throws for every tag it finds, as it has no
  // bus to publish on.
  chosen->Initialize(bus);
  std::shared_ptr<IRewardsTemplate> result = chosen;
  container->Register<IRewardsTemplate>(result);
  return result;
}

// Gives out a new container on each call, never the factory's own. ZorvaSDK registers its finished
// modules in the one returned, while the member container serves the wiring between modules here.
std::shared_ptr<IDependencyContainer> BootstrapFactory::CreateDependencyContainer() {
  return std::make_shared<DependencyContainer>();
}

// Comes before every method that logs or builds a module with the bus. A second call would
// register another aggregator, and modules already built would still hold the first.
std::shared_ptr<IEventAggregator> BootstrapFactory::CreateEventAggregator() {
  std::shared_ptr<IEventAggregator> bus = std::make_shared<EventAggregator>();
  container->Register<IEventAggregator>(bus);
  return bus;
}

// Making the dispatcher also creates its proxy object in the engine's world, so the engine must be
// running by now.
std::shared_ptr<IEventDispatcher> BootstrapFactory::CreateEventDispatcher() {
  std::shared_ptr<IEventDispatcher> dispatcher = std::make_shared<EventDispatcher>();
  container->Register<IEventDispatcher>(dispatcher);
  return dispatcher;
}

// The lines in choices travel over the bus like any other message and keep the order in which the
// constructor noted them. The test looks at the object built, not at the mapping.
std::shared_ptr<ILogger> BootstrapFactory::CreateLogger() {
  auto logger = loggerFactory();
  container->Register<ILogger>(logger);
  // The first lines a logger hears: what the constructor chose, and why. A
  // decoy logger prints nothing, so they are not even made then.
  if (!std::dynamic_pointer_cast<DecoyLogger>(logger))
    for (const std::string& line : choices) LogMessage(line);
  return logger;
}

std::shared_ptr<IPauseEvents> BootstrapFactory::CreatePauseEvents() { return pauseEventsFactory(); }

std::shared_ptr<OverlayWrapper> BootstrapFactory::CreateOverlay() {
  return std::make_shared<OverlayMinimal>(Bus(), Dispatcher(), container->Resolve<RuntimeAssets>(),
                                          Settings());
}

// The component is made without arguments and gets the bus through Initialize afterwards. Each
// call creates another object under the same name, so one call per start is enough.
void BootstrapFactory::CreateJSCallbacks() {
  auto bus = Bus();
  engine::World& world = engine::Engine::Get().world();
  engine::GameObject& object = world.CreateObject(JSCallbacks::objectName);
  world.DontDestroyOnLoad(object);
  object.AddComponent<JSCallbacks>().Initialize(std::move(bus));
}

std::shared_ptr<IAds> BootstrapFactory::CreateAds() { return adsFactory(); }

// The facade is returned without being registered here, since no other method of the factory
// resolves it.
std::shared_ptr<IAnalytics> BootstrapFactory::CreateAnalytics() {
  auto bus = Bus();
  auto gameReady = std::make_shared<DecoyGameReady>(bus);
  auto eventsReporter = std::make_shared<DecoyEventsReporter>(bus);
  auto gameplayReporter = std::make_shared<DecoyGameplayReporter>(bus);
  return std::make_shared<AnalyticsFacade>(gameReady, eventsReporter, gameplayReporter);
}

std::shared_ptr<IAudio> BootstrapFactory::CreateAudio() { return std::make_shared<EngineAudio>(Bus()); }

std::shared_ptr<IDevice> BootstrapFactory::CreateDevice() {
  auto info = std::make_shared<EngineDeviceInfo>(Settings());
  auto cursor = std::make_shared<EngineDeviceCursor>(Bus());
  auto browser = std::make_shared<EngineDeviceBrowser>(Bus());
  std::shared_ptr<IDevice> device = std::make_shared<DeviceFacade>(info, cursor, browser);
  // Makers from ProviderRegistry receive this container, so a registered ads or prefs maker can
  // resolve the device, provided it was created first.
  container->Register<IDevice>(device);
  return device;
}

std::shared_ptr<IFlags> BootstrapFactory::CreateFlags() { return std::make_shared<DecoyFlags>(); }

// Both prefs and platform are resolved on the spot, so CreatePrefs and CreatePlatform have to come
// first.
std::shared_ptr<ILanguage> BootstrapFactory::CreateLanguage() {
  std::shared_ptr<ILanguage> language = std::make_shared<EngineLanguage>(
      Bus(), container->Resolve<IPrefs>(), container->Resolve<IPlatform>(), Settings());
  container->Register<ILanguage>(language);
  return language;
}

std::shared_ptr<IPlatform> BootstrapFactory::CreatePlatform() {
  std::shared_ptr<IPlatform> platform = std::make_shared<DecoyPlatform>();
  container->Register<IPlatform>(platform);
  return platform;
}

std::shared_ptr<IPlayer> BootstrapFactory::CreatePlayer() { return std::make_shared<DecoyPlayer>(Bus()); }

// A registered maker can throw here through Checked, in which case nothing is registered.
// CreateLanguage and CreateSocials depend on the registration below.
std::shared_ptr<IPrefs> BootstrapFactory::CreatePrefs() {
  std::shared_ptr<IPrefs> prefs = prefsFactory();
  container->Register<IPrefs>(prefs);
  return prefs;
}

std::shared_ptr<IRemote> BootstrapFactory::CreateRemote() {
  auto bundles = std::make_shared<EngineRemoteBundles>(Bus(), Dispatcher());
  auto streaming = std::make_shared<EngineRemoteStreaming>(Bus(), Dispatcher());
  auto addressables = std::make_shared<DecoyRemoteAddressables>(Bus());
  return std::make_shared<RemoteFacade>(bundles, streaming, addressables);
}

// Needs the prefs that CreatePrefs registered.
std::shared_ptr<ISocials> BootstrapFactory::CreateSocials() {
  return std::make_shared<DecoySocials>(Bus(), container->Resolve<IPrefs>());
}

std::shared_ptr<ITime> BootstrapFactory::CreateTime() {
  auto timeScale = std::make_shared<EngineTimeScale>(Bus());
  // Each half is registered under its state interface before it is moved into the facade, because
  // the local pointer is empty after the move. Container and facade then share the same object, so
  // a state read through one matches the other.
  container->Register<ITimeScaleState>(timeScale);
  auto dateTime = std::make_shared<EngineDateTime>();
  container->Register<IDateTimeState>(dateTime);
  return std::make_shared<TimeFacade>(std::move(timeScale), std::move(dateTime));
}

}  // namespace zorva
