/*
 * Runs one action over a fixed list of ad callbacks, so that removing an owner's handlers and
 * counting handlers go through the same list.
 */
#include "engine/AdMediation.hpp"

namespace engine {

// Self is deduced const or not, so HandlerCount can read the callbacks that RemoveHandlers
// changes. A callback left out of this list would keep its handlers after RemoveHandlers and be
// missing from the count.
template <class Self, class F>
void AdMediation::ForEachCallback(Self& self, F&& f) {
  f(self.onInitializationFinished);
  f(self.onInterstitialLoaded);
  f(self.onInterstitialFailedToLoad);
  f(self.onInterstitialShown);
  f(self.onInterstitialShowFailed);
  f(self.onInterstitialClosed);
  f(self.onInterstitialClicked);
  f(self.onInterstitialExpired);
  f(self.onRewardedVideoLoaded);
  f(self.onRewardedVideoFailedToLoad);
  f(self.onRewardedVideoShown);
  f(self.onRewardedVideoShowFailed);
  f(self.onRewardedVideoClosed);
  f(self.onRewardedVideoFinished);
  f(self.onRewardedVideoClicked);
  f(self.onRewardedVideoExpired);
  f(self.onBannerLoaded);
  f(self.onBannerFailedToLoad);
  f(self.onBannerShown);
  f(self.onBannerShowFailed);
  f(self.onBannerClicked);
  f(self.onBannerExpired);
}

void AdMediation::RemoveHandlers(const void* owner) {
  ForEachCallback(*this, [owner](auto& callback) { callback.Remove(owner); });
}

std::size_t AdMediation::HandlerCount() const {
  std::size_t count = 0;
  ForEachCallback(*this, [&count](const auto& callback) { count += callback.size(); });
  return count;
}

}  // namespace engine
