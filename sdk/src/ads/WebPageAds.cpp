/*
 * Hands ad requests to the hosting web page and tracks which ads are up. The Extern methods send a
 * named event through Send; if the page does not take it, full-screen requests end in an error
 * event on the bus. Answers arrive in OnEvent, where a begin counts only while the matching asked
 * flag is set, and a close or error clears both flags.
 */
#include "zorva/ads/WebPageAds.hpp"

#include "engine/Application.hpp"

namespace zorva {

WebPageAds::WebPageAds(std::shared_ptr<IEventAggregator> eventAggregator,
                       std::shared_ptr<IEventDispatcher> eventDispatcher,
                       std::shared_ptr<IRewardsTemplate> rewardsTemplate,
                       std::shared_ptr<RuntimeSettings> runtimeSettings)
    : AdsWrapper(std::move(eventAggregator), std::move(eventDispatcher), std::move(rewardsTemplate),
                 std::move(runtimeSettings)) {}

void WebPageAds::Log(const std::string& message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, message));
}

// False means the page took nothing. The reason is logged here, so callers only settle their own
// state; "banner" logs "The page shows no banner."
bool WebPageAds::Send(const char* event, const char* what) {
  if (engine::Application::SendToPage(event, "")) return true;
  Log(std::string("The page shows no ") + what + ".");
  return false;
}

void WebPageAds::InvokeBannerExtern() {
  if (Send(kInvokeBanner, "banner")) isBannerVisible = true;
}

// The flag drops even when the send fails, whereas InvokeBannerExtern raises it only after a
// successful one.
void WebPageAds::DisableBannerExtern() {
  Send(kDisableBanner, "banner");
  isBannerVisible = false;
}

// Marked asked before the send: a page may answer from inside its hook.
void WebPageAds::InvokeInterstitialExtern() {
  interstitialAsked = true;
  if (Send(kInvokeInterstitial, "interstitials")) return;
  interstitialAsked = false;
  eventAggregator->Publish(AdsPlatformEvent::interstitialError);
}

void WebPageAds::InvokeRewardedExtern() {
  rewardedAsked = true;
  if (Send(kInvokeRewarded, "rewarded videos")) return;
  rewardedAsked = false;
  eventAggregator->Publish(AdsPlatformEvent::rewardedError);
}

void WebPageAds::OnEvent(AdsPlatformEvent e) {
  AdsWrapper::OnEvent(e);
  // Only answers to this provider's own requests move the flags: a stray
  // begin from the page must not leave an ad reading visible for good.
  const bool ends = e.eventType == EventType::Close || e.eventType == EventType::Error;
  if (e.eventSource == EventSource::Interstitial) {
    // The asked flag stays set while the ad shows; only its end clears it.
    if (e.eventType == EventType::Begin && interstitialAsked) isInterstitialVisible = true;
    if (ends) isInterstitialVisible = interstitialAsked = false;
  } else if (e.eventSource == EventSource::Rewarded) {
    if (e.eventType == EventType::Begin && rewardedAsked) isRewardedVisible = true;
    if (ends) isRewardedVisible = rewardedAsked = false;
  }
}

}  // namespace zorva
