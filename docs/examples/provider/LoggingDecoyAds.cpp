/*
 * Answers each advert request before the call returns: it logs through the event bus, notes the
 * time of any close, then runs the caller's callbacks. Both rewarded overloads finish in
 * RewardedClosed, which stores the times the getters report; they differ in who pays, the rewards
 * template or the caller's own callback. The registration at the end builds the provider from two
 * services resolved from the container.
 */
#include "provider/LoggingDecoyAds.hpp"

#include "zorva/factory/ProviderRegistry.hpp"
#include "zorva/kernel/Events.hpp"

namespace docs_examples {
namespace {

// Callers may leave a callback empty, so it is tested before the call.
void Run(const zorva::AdsCallback& callback) {
  if (callback) callback();
}

}  // namespace

LoggingDecoyAds::LoggingDecoyAds(std::shared_ptr<zorva::IEventAggregator> eventAggregator,
                                 std::shared_ptr<zorva::IRewardsTemplate> rewardsTemplate)
    : eventAggregator(std::move(eventAggregator)), rewardsTemplate(std::move(rewardsTemplate)) {}

// [log]
void LoggingDecoyAds::Log(const std::string& message) {
  eventAggregator->Publish(zorva::LoggerSharedEvent::CreateMessage(*this, message));
}
// [log]

void LoggingDecoyAds::InvokeBanner() {
  Log("InvokeBanner called: the banner is visible.");
  bannerVisible = true;
}

void LoggingDecoyAds::DisableBanner() {
  Log("DisableBanner called: the banner is hidden.");
  bannerVisible = false;
}

// Behaves like the overload it forwards to, since that one ignores its flag.
void LoggingDecoyAds::InvokeInterstitial(zorva::AdsCallback onAnyClose) {
  InvokeInterstitial(false, onAnyClose);
}

void LoggingDecoyAds::InvokeInterstitial(bool /*ignoreOnce*/, zorva::AdsCallback onAnyClose) {
  Log("InvokeInterstitial called: closed at once.");
  // Stamped before the callback runs, so a callback that asks for the last close already sees this
  // one.
  lastInterstitialClose = zorva::DateTime::Now();
  Run(onAnyClose);
}

void LoggingDecoyAds::InvokeCountdown(int warningSeconds, int pauseSeconds, zorva::AdsCallback onAnyClose,
                                      zorva::AdsCallback beforePause, zorva::AdsCallback afterPause) {
  Log("InvokeCountdown(" + std::to_string(warningSeconds) + ", " + std::to_string(pauseSeconds) +
      ") called: closed at once.");
  // The same order as a real countdown: warning over, the advert, the pause over, closed.
  Run(beforePause);
  lastInterstitialClose = zorva::DateTime::Now();
  Run(afterPause);
  Run(onAnyClose);
}

std::optional<zorva::DateTime> LoggingDecoyAds::GetLastRewardedClose(const std::string& rewardTag) const {
  auto it = lastRewardedCloseByTag.find(rewardTag);
  if (it == lastRewardedCloseByTag.end()) return std::nullopt;
  return it->second;
}

void LoggingDecoyAds::InvokeRewarded(std::string rewardTag, zorva::AdsCallback onNotReady,
                                     zorva::AdsCallback onAnyClose) {
  // Checked before paying: an unknown tag runs onNotReady alone, with no close time recorded and
  // no onAnyClose.
  if (rewardsTemplate->Actions().count(rewardTag) == 0) {
    // A tag the template cannot pay is the game's mistake: say so, as not ready.
    Log("InvokeRewarded switch(" + rewardTag + ") called: no such reward in the rewards template.");
    Run(onNotReady);
    return;
  }
  Log("InvokeRewarded switch(" + rewardTag + ") called: rewarded at once.");
  rewardsTemplate->GiveReward(rewardTag);
  RewardedClosed(rewardTag, onAnyClose);
}

// The tag is not looked up in the template, because onSuccess does the paying; here it only labels
// the close time.
void LoggingDecoyAds::InvokeRewarded(zorva::AdsCallback onSuccess, zorva::AdsCallback /*onNotReady*/,
                                     zorva::AdsCallback onAnyClose, std::string rewardTag) {
  Log("InvokeRewarded action(" + rewardTag + ") called: rewarded at once.");
  Run(onSuccess);
  RewardedClosed(rewardTag, onAnyClose);
}

void LoggingDecoyAds::RewardedClosed(const std::string& rewardTag, const zorva::AdsCallback& onAnyClose) {
  lastRewardedClose = zorva::DateTime::Now();
  // An untagged close updates just the overall time, while "extra-life" gets the same moment under
  // its tag too.
  if (!rewardTag.empty()) lastRewardedCloseByTag[rewardTag] = *lastRewardedClose;
  Run(onAnyClose);
}

// [register]
// A platform mapping whose "AdsProvider" is "ZorvaGames" now gets this class.
ZORVA_REGISTER_ADS_PROVIDER(AdsProvider::ZorvaGames, [](zorva::IDependencyContainer& wiring) {
  return std::make_shared<LoggingDecoyAds>(wiring.Resolve<zorva::IEventAggregator>(),
                                           wiring.Resolve<zorva::IRewardsTemplate>());
});
// [register]

}  // namespace docs_examples
