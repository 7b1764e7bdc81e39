/*
 * Drives interstitial, rewarded and banner ads through the engine's shared ad plugin and turns its
 * callbacks into events on the aggregator. A request checks that an ad is loaded and asks the
 * plugin to show it; what follows comes back through the callbacks registered in the constructor.
 * Those for full-screen ads log, publish an AdsPlatformEvent where the ad's state changes and then
 * update the visibility flag, while the banner ones log and set the flag but publish no platform
 * event. Handlers are registered under this object's address, which the destructor uses to take
 * them off again.
 */
#include "zorva/ads/AppodealAds.hpp"

#include <charconv>
#include <cmath>

#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace zorva {
namespace {

using engine::AdType;
using engine::ShowStyle;

// A double as log lines write numbers: the shortest text that reads back as
// the same value, plain in the everyday range ("1", "0.25"), else with an
// exponent ("1E-05", "1E+15").
std::string AmountText(double value) {
  // Non-finite values are named here because to_chars would write them as "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  const double magnitude = std::fabs(value);
  // Zero needs its own test: it lies below 1e-5 and would otherwise come out as "0e+00". So 0.25
  // and 250000 are written plain, while 0.000001 takes the exponent form "1E-06".
  const bool plain = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e15);
  char buffer[64];
  // Without a precision argument to_chars gives the shortest text that round-trips. The range test
  // above keeps plain text short enough for the buffer.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       plain ? std::chars_format::fixed : std::chars_format::scientific);
  // The fallback trades the shortest form for six fixed decimals, so a log line still gets a
  // number.
  if (ec != std::errc()) return std::to_string(value);
  std::string text(buffer, end);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

// Android and iPhone each have their own key in the settings. On other platforms, editors
// included, the result is an empty string, which the constructor passes to Initialize like any
// other key.
std::string AppKeyFor(engine::RuntimePlatform platform, const RuntimeSettings& settings) {
  switch (platform) {
    case engine::RuntimePlatform::Android: return settings.AppodealAndroidAppKey;
    case engine::RuntimePlatform::IPhonePlayer: return settings.AppodealIOSAppKey;
    default: return {};
  }
}

}  // namespace

AppodealAds::AppodealAds(std::shared_ptr<IEventAggregator> eventAggregator,
                         std::shared_ptr<IEventDispatcher> eventDispatcher,
                         std::shared_ptr<IRewardsTemplate> rewardsTemplate,
                         std::shared_ptr<RuntimeSettings> runtimeSettings)
    : AdsWrapper(std::move(eventAggregator), std::move(eventDispatcher), std::move(rewardsTemplate),
                 std::move(runtimeSettings)),
      plugin(engine::Engine::Get().sharedAdMediation()) {
  // Read through this-> because the parameter of the same name hides the member and was already
  // moved into the base class, which leaves it empty.
  const std::string appKey = AppKeyFor(engine::Application::platform(), *this->runtimeSettings);
  engine::AdMediation& p = *plugin;
  // Added before Initialize, so a finish reported during that call is still logged.
  p.onInitializationFinished.Add(this, [this] { OnInitializationFinished(); });
  p.Initialize(appKey, AdType::All);

  // The lambdas hold a bare this; passing this as the first argument as well is what lets
  // RemoveHandlers find them later.
  p.onInterstitialLoaded.Add(this, [this] { OnInterstitialLoaded(); });
  p.onInterstitialFailedToLoad.Add(this, [this] { OnInterstitialFailedToLoad(); });
  p.onInterstitialShown.Add(this, [this] { OnInterstitialShown(); });
  p.onInterstitialShowFailed.Add(this, [this] { OnInterstitialShowFailed(); });
  p.onInterstitialClosed.Add(this, [this] { OnInterstitialClosed(); });
  p.onInterstitialClicked.Add(this, [this] { OnInterstitialClicked(); });
  p.onInterstitialExpired.Add(this, [this] { OnInterstitialExpired(); });

  p.onRewardedVideoLoaded.Add(this, [this](bool isPrecache) { OnRewardedVideoLoaded(isPrecache); });
  p.onRewardedVideoFailedToLoad.Add(this, [this] { OnRewardedVideoFailedToLoad(); });
  p.onRewardedVideoShown.Add(this, [this] { OnRewardedVideoShown(); });
  p.onRewardedVideoShowFailed.Add(this, [this] { OnRewardedVideoShowFailed(); });
  p.onRewardedVideoClosed.Add(this, [this](bool finished) { OnRewardedVideoClosed(finished); });
  p.onRewardedVideoFinished.Add(
      this, [this](double amount, const std::string& name) { OnRewardedVideoFinished(amount, name); });
  p.onRewardedVideoClicked.Add(this, [this] { OnRewardedVideoClicked(); });
  p.onRewardedVideoExpired.Add(this, [this] { OnRewardedVideoExpired(); });

  p.onBannerLoaded.Add(this, [this] { OnBannerLoaded(); });
  p.onBannerFailedToLoad.Add(this, [this] { OnBannerFailedToLoad(); });
  p.onBannerShown.Add(this, [this] { OnBannerShown(); });
  p.onBannerShowFailed.Add(this, [this] { OnBannerShowFailed(); });
  p.onBannerClicked.Add(this, [this] { OnBannerClicked(); });
  p.onBannerExpired.Add(this, [this] { OnBannerExpired(); });
}

// The plugin is shared and can outlive this object. A handler left behind would call into freed
// memory on the next callback.
AppodealAds::~AppodealAds() { plugin->RemoveHandlers(this); }

// Log lines travel over the same aggregator as the ad events, with this object as their sender.
void AppodealAds::Log(const std::string& message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, message));
}

void AppodealAds::Publish(const AdsPlatformEvent& adsPlatformEvent) {
  eventAggregator->Publish(adsPlatformEvent);
}

// ---------------------------------------------------------------------------
// The wrapper's operations

void AppodealAds::InvokeBannerExtern() {
  // A banner that is not loaded is skipped without a log line or event. The flag is not set here:
  // it turns true when OnBannerShown reports the banner on screen.
  if (plugin->IsLoaded(AdType::Banner)) plugin->Show(ShowStyle::BannerBottom);
}

void AppodealAds::DisableBannerExtern() {
  plugin->Hide(AdType::Banner);
  // The plugin reports nothing on hide: without this the banner would read
  // visible for good and could never be shown again.
  isBannerVisible = false;
}

// An ad the plugin cannot show would leave its request waiting for a close
// that never comes: it ends at once as a failure, after one line saying why.
void AppodealAds::InvokeInterstitialExtern() {
  // Show is tried just when an ad is loaded, so one call here publishes at most one error. On
  // success nothing is published yet: the begin event and the later close or error come from the
  // callbacks below.
  if (!plugin->IsLoaded(AdType::Interstitial)) {
    Log("Interstitial is not loaded.");
    Publish(AdsPlatformEvent::interstitialError);
  } else if (!plugin->Show(ShowStyle::Interstitial)) {
    Log("Interstitial could not be shown.");
    Publish(AdsPlatformEvent::interstitialError);
  }
}

// Follows the interstitial path with the rewarded events: a request that cannot start ends in
// rewardedError, and one that starts is carried on by OnRewardedVideoShown.
void AppodealAds::InvokeRewardedExtern() {
  if (!plugin->IsLoaded(AdType::RewardedVideo)) {
    Log("Rewarded video is not loaded.");
    Publish(AdsPlatformEvent::rewardedError);
  } else if (!plugin->Show(ShowStyle::RewardedVideo)) {
    Log("Rewarded video could not be shown.");
    Publish(AdsPlatformEvent::rewardedError);
  }
}

// ---------------------------------------------------------------------------
// Plugin callbacks: log, publish, then the flag.

void AppodealAds::OnInitializationFinished() { Log("Initialization finished."); }

// Load results are only logged. No loaded flag is kept, since the Invoke methods ask the plugin
// again at the moment of showing.
void AppodealAds::OnInterstitialLoaded() { Log("Interstitial loaded."); }
void AppodealAds::OnInterstitialFailedToLoad() { Log("Interstitial failed to load."); }

// The flag changes last, so a subscriber that runs inside Publish still reads the value from
// before the ad opened.
void AppodealAds::OnInterstitialShown() {
  Log("Interstitial shown.");
  Publish(AdsPlatformEvent::interstitialBegin);
  isInterstitialVisible = true;
}

void AppodealAds::OnInterstitialShowFailed() {
  Log("Interstitial show failed.");
  Publish(AdsPlatformEvent::interstitialError);
  isInterstitialVisible = false;
}

// By the same order, a subscriber that runs during the close event still finds the interstitial
// marked visible.
void AppodealAds::OnInterstitialClosed() {
  Log("Interstitial closed.");
  Publish(AdsPlatformEvent::interstitialClose);
  isInterstitialVisible = false;
}

void AppodealAds::OnInterstitialClicked() { Log("Interstitial clicked."); }
void AppodealAds::OnInterstitialExpired() { Log("Interstitial expired."); }

void AppodealAds::OnRewardedVideoLoaded(bool isPrecache) {
  Log(std::string("[APDEngine] [Callback] OnRewardedVideoLoaded(bool isPrecache:") + BoolText(isPrecache) +
      ").");
}

void AppodealAds::OnRewardedVideoFailedToLoad() {
  Log("[APDEngine] [Callback] OnRewardedVideoFailedToLoad().");
}

void AppodealAds::OnRewardedVideoShown() {
  Log("[APDEngine] [Callback] OnRewardedVideoShown().");
  Publish(AdsPlatformEvent::rewardedBegin);
  isRewardedVisible = true;
}

// Ends a request that Show had accepted but the plugin then failed to put on screen.
void AppodealAds::OnRewardedVideoShowFailed() {
  Log("[APDEngine] [Callback] OnRewardedVideoShowFailed().");
  Publish(AdsPlatformEvent::rewardedError);
  isRewardedVisible = false;
}

void AppodealAds::OnRewardedVideoClosed(bool finished) {
  // Whether it was watched to the end is only logged: the finished callback
  // alone decides the reward.
  Log(std::string("[APDEngine] [Callback] OnRewardedVideoClosed(bool finished:") + BoolText(finished) + ").");
  Publish(AdsPlatformEvent::rewardedClose);
  isRewardedVisible = false;
}

// The amount and name go into the log line only; rewardedSuccess is published without them. An
// amount of 10 named coins logs "(double amount:10, string name:coins)". OnRewardedVideoClosed
// clears the flag too, so its final value does not depend on which of the two arrives first.
void AppodealAds::OnRewardedVideoFinished(double amount, const std::string& name) {
  Log("[APDEngine] [Callback] OnRewardedVideoFinished(double amount:" + AmountText(amount) +
      ", string name:" + name + ").");
  Publish(AdsPlatformEvent::rewardedSuccess);
  isRewardedVisible = false;
}

void AppodealAds::OnRewardedVideoClicked() { Log("[APDEngine] [Callback] OnRewardedVideoClicked()."); }
void AppodealAds::OnRewardedVideoExpired() { Log("[APDEngine] [Callback] OnRewardedVideoExpired()."); }

void AppodealAds::OnBannerLoaded() { Log("Banner loaded."); }
void AppodealAds::OnBannerFailedToLoad() { Log("Banner failed to load."); }

// With the flag set by this callback, isBannerVisible follows what the plugin reports and not what
// was asked for.
void AppodealAds::OnBannerShown() {
  Log("Banner shown.");
  isBannerVisible = true;
}

void AppodealAds::OnBannerShowFailed() {
  Log("Banner show failed.");
  isBannerVisible = false;
}

void AppodealAds::OnBannerClicked() { Log("Banner clicked."); }

// An expired banner counts as gone, so the flag drops; the interstitial and rewarded expiry
// callbacks leave theirs alone.
void AppodealAds::OnBannerExpired() {
  Log("Banner expired.");
  isBannerVisible = false;
}

}  // namespace zorva
