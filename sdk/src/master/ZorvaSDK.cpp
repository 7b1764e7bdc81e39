/*
 * Starts the SDK and holds its single instance. The startup hook runs Bootstrap::Initialize, which
 * loads the settings, settles the platform mapping and passes a BootstrapFactory to
 * ZorvaSDK::Initialize. The constructor then has the factory make the modules in dependency order
 * and logs each provider as it goes. Shutdown, hooked to the engine once the start has succeeded,
 * takes the instance down again.
 */
#include "zorva/master/ZorvaSDK.hpp"

#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/StartupHooks.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/settings/BootstrapSettings.hpp"

namespace zorva {

// Null before a successful Initialize and again after Shutdown; both change it under instanceLock.
std::unique_ptr<ZorvaSDK> ZorvaSDK::instance;
std::mutex ZorvaSDK::instanceLock;

// Throws on a null argument or a second start. After Shutdown the pointer is empty again, so a new
// Initialize is accepted.
void ZorvaSDK::Initialize(std::shared_ptr<IBootstrapFactory> bootstrapFactory,
                          std::shared_ptr<IPlatformMapping> platformMapping) {
  if (!bootstrapFactory) throw ArgumentNullException("bootstrapFactory");
  std::lock_guard lock(instanceLock);
  if (instance) throw InvalidOperationException("ZorvaSDK instance already exists!");
  if (!platformMapping) throw ArgumentNullException("platformMapping");
  // Stored only once the constructor has returned: a failed start leaves none.
  instance.reset(new ZorvaSDK(std::move(bootstrapFactory), *platformMapping));
}

// Harmless without an instance: an empty pointer is moved out and nothing is destroyed.
void ZorvaSDK::Shutdown() {
  std::unique_ptr<ZorvaSDK> ended;
  {
    std::lock_guard lock(instanceLock);
    ended = std::move(instance);
  }
  // Destroyed outside the lock: module teardown may log through the bus.
}

ZorvaSDK::~ZorvaSDK() = default;

void ZorvaSDK::Log(const std::string& message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, message));
}

// The order of the calls is the dependency order, because the factory resolves earlier modules
// from its own container. The container used here is a separate one and holds the modules this
// constructor registers. If a step throws, the exception leaves Initialize and instance stays
// empty.
ZorvaSDK::ZorvaSDK(std::shared_ptr<IBootstrapFactory> factoryRef, IPlatformMapping& mapping)
    : bootstrapFactory(std::move(factoryRef)) {
  IBootstrapFactory& factory = *bootstrapFactory;
  dependencyContainer = factory.CreateDependencyContainer();
  eventAggregator = factory.CreateEventAggregator();
  // The result is not needed here: the factory has registered the dispatcher for the modules that
  // take it.
  factory.CreateEventDispatcher();
  factory.CreateJSCallbacks();

  // From here on log lines reach the engine log.
  factory.CreateLogger();
  Log("Logger by " + EnumName(mapping.LoggerProvider()) + ".");
  Log(std::string("Version is ") + Version + ".");

  Log("Audio by " + EnumName(mapping.AudioProvider()) + ".");
  dependencyContainer->Register<IAudio>(factory.CreateAudio());

  Log("TimeScale by " + EnumName(mapping.TimeScaleProvider()) + ".");
  Log("DateTime by " + EnumName(mapping.DateTimeProvider()) + ".");
  dependencyContainer->Register<ITime>(factory.CreateTime());

  Log("PauseEvents by " + EnumName(mapping.PauseEventsProvider()) + ".");
  // Called for its effect: it initializes the template and registers it with the factory.
  factory.ResolvePauseTemplate();
  // Neither pause events nor the overlay is registered in a container, so this list is what keeps
  // them alive as long as the SDK.
  unregisteredModules.push_back(factory.CreatePauseEvents());

  Log("GameReady by " + EnumName(mapping.GameReadyProvider()) + ".");
  Log("EventsReporter by " + EnumName(mapping.EventsReporterProvider()) + ".");
  Log("GameplayReporter by " + EnumName(mapping.GameplayReporterProvider()) + ".");
  dependencyContainer->Register<IAnalytics>(factory.CreateAnalytics());

  Log("DeviceInfo by " + EnumName(mapping.DeviceInfoProvider()) + ".");
  Log("DeviceCursor by " + EnumName(mapping.DeviceCursorProvider()) + ".");
  Log("DeviceBrowser by " + EnumName(mapping.DeviceBrowserProvider()) + ".");
  auto device = factory.CreateDevice();
  Log("Device is " + EnumName(device->Type()) + ".");
  Log(std::string("Device mobile is ") + BoolText(device->IsMobile()) + ".");
  dependencyContainer->Register<IDevice>(device);

  Log("Prefs by " + EnumName(mapping.PrefsProvider()) + ".");
  // Has to precede language and socials, which the factory builds with the prefs.
  dependencyContainer->Register<IPrefs>(factory.CreatePrefs());

  Log("Flags by " + EnumName(mapping.FlagsProvider()) + ".");
  dependencyContainer->Register<IFlags>(factory.CreateFlags());

  Log("Platform by " + EnumName(mapping.PlatformProvider()) + ".");
  auto platform = factory.CreatePlatform();
  Log("Platform is " + EnumName(platform->Current()) + ".");
  dependencyContainer->Register<IPlatform>(platform);

  Log("Language by " + EnumName(mapping.LanguageProvider()) + ".");
  // Comes after prefs and platform, both of which the factory resolves to build it.
  auto language = factory.CreateLanguage();
  Log("Language is " + EnumName(language->Current()) + ".");
  dependencyContainer->Register<ILanguage>(language);

  Log("Player by " + EnumName(mapping.PlayerProvider()) + ".");
  dependencyContainer->Register<IPlayer>(factory.CreatePlayer());

  Log("Socials by " + EnumName(mapping.SocialsProvider()) + ".");
  dependencyContainer->Register<ISocials>(factory.CreateSocials());

  Log("Ads by " + EnumName(mapping.AdsProvider()) + ".");
  // Must run before CreateAds, whose builders may resolve the rewards template.
  factory.ResolveRewardsTemplate();
  dependencyContainer->Register<IAds>(factory.CreateAds());

  Log("Addressables by " + EnumName(mapping.AddressablesProvider()) + ".");
  dependencyContainer->Register<IRemote>(factory.CreateRemote());

  unregisteredModules.push_back(factory.CreateOverlay());

  Log("Broadcasting constructor success.");
  // Subscribers hear this while Initialize still holds the lock and before instance is set. They
  // must not call Initialize or Shutdown from the handler, as the mutex is not recursive.
  eventAggregator->Publish(RootMasterEvent::constructorSuccess);
}

namespace {

// Start-up stops here: the facade stays uninitialized and says why.
void StopStartup(const std::string& why) {
  engine::Log::Error("Bootstrap: " + why + " ZorvaSDK is not initialized.");
}

}  // namespace

// Checks the assets one after another before anything is built, and stops at the first gap with a
// log line naming the asset and field. No factory or SDK exists at that point, so there is nothing
// to undo.
void Bootstrap::Initialize() {
  constexpr const char* kBootstrapSettingsPath = "ZorvaSDK/BootstrapSettings";
  constexpr const char* kRuntimeSettingsPath = "ZorvaSDK/RuntimeSettings";

  auto settings = engine::Assets::Load<BootstrapSettings>(kBootstrapSettingsPath);
  if (!settings)
    return StopStartup(std::string("No BootstrapSettings asset at \"") + kBootstrapSettingsPath + "\".");
  auto runtimeSettings = engine::Assets::Load<RuntimeSettings>(kRuntimeSettingsPath);
  if (!runtimeSettings)
    return StopStartup(std::string("No RuntimeSettings asset at \"") + kRuntimeSettingsPath + "\".");

  auto runtimeAssets = settings->RuntimeAssets;
  if (!runtimeAssets)
    return StopStartup(std::string("\"") + kBootstrapSettingsPath + "\", field \"RuntimeAssets\": not set.");
  // Falls back to a description when the asset has no path, so the messages below still say where
  // to look.
  const std::string assetsName = runtimeAssets->assetPath().empty()
                                     ? std::string(kBootstrapSettingsPath) + " RuntimeAssets"
                                     : runtimeAssets->assetPath();
  // Entries count from zero: if the second of three profiles is unset, the message says "entry 1
  // is empty."
  for (std::size_t i = 0; i < runtimeAssets->platformProfiles.size(); ++i)
    if (!runtimeAssets->platformProfiles[i])
      return StopStartup("\"" + assetsName + "\", field \"platformProfiles\": entry " + std::to_string(i) +
                         " is empty.");
  if (!runtimeAssets->DefaultPauseTemplate)
    return StopStartup("\"" + assetsName + "\", field \"DefaultPauseTemplate\": not set.");

  // In a web page the generic web mapping, with no store's choices on top.
  const bool web = engine::Application::platform() == engine::RuntimePlatform::WebGLPlayer;
  auto mapping =
      settings->GetPlatformMapping(web ? PlatformType::Web_Generic : PlatformType::Android_Generic);
  if (!mapping)
    return StopStartup("\"" + assetsName + "\", field \"platformProfiles\": no platform mappings.");

  // By name: the store enumerations share names, not numbers, with the mapping's.
  if (!web) {
    // A store value whose name has no counterpart gives no result, and the mapping keeps its own
    // choice. The overrides must come before the factory is made, since it reads the mapping only
    // in its constructor.
    if (auto ads = ConvertByName<AdsProvider>(settings->AndroidAdsProvider))
      mapping->OverrideAds(*ads, "the build settings' AndroidAdsProvider");
    if (auto reporter = ConvertByName<EventsReporterProvider>(settings->AndroidEventsReporterProvider))
      mapping->OverrideEventsReporter(*reporter, "the build settings' AndroidEventsReporterProvider");
  }

  // Factory and SDK get the same mapping, so the providers logged are the ones the builders were
  // chosen from.
  auto factory = std::make_shared<BootstrapFactory>(mapping, runtimeAssets, runtimeSettings);
  ZorvaSDK::Initialize(factory, mapping);
  // Reached only when Initialize did not throw, so the hook is set only for an instance that
  // exists.
  engine::Engine::Get().OnShutdown(&ZorvaSDK::Shutdown);
}

ENGINE_STARTUP_HOOK(Bootstrap::Initialize);

}  // namespace zorva
