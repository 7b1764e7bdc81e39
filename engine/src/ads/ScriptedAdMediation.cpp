/*
 * Records the calls made to it and answers from the loadedTypes mask that SetLoaded edits, raising
 * no callbacks itself.
 */
#include "engine/AdMediation.hpp"

namespace engine {
namespace {

// The ad type a show style presents; 0 for a style the plugin does not know.
int TypeOfStyle(int showStyle) {
  switch (showStyle) {
    case ShowStyle::Interstitial: return AdType::Interstitial;
    case ShowStyle::BannerBottom: return AdType::Banner;
    case ShowStyle::RewardedVideo: return AdType::RewardedVideo;
    default: return 0;
  }
}

}  // namespace

void ScriptedAdMediation::Initialize(const std::string& appKey, int adTypeMask) {
  initializeCalls.push_back({appKey, adTypeMask});
}

// Every bit asked for must be loaded: with only 1 loaded, asking for 3 is false. Zero is refused
// first, since it would match any mask and let Show accept an unknown style.
bool ScriptedAdMediation::IsLoaded(int adType) { return adType != 0 && (loadedTypes & adType) == adType; }

bool ScriptedAdMediation::Show(int showStyle) {
  showCalls.push_back(showStyle);
  return IsLoaded(TypeOfStyle(showStyle));
}

void ScriptedAdMediation::Hide(int adType) { hideCalls.push_back(adType); }

void ScriptedAdMediation::SetLoaded(int adTypes, bool loaded) {
  if (loaded)
    loadedTypes |= adTypes;
  else
    loadedTypes &= ~adTypes;
}

}  // namespace engine
