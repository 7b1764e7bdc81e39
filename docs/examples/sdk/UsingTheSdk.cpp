#include "sdk/UsingTheSdk.hpp"

#include "zorva/master/ZorvaSDK.hpp"

namespace docs_examples {

// [interstitial]
void ShowAdvertAtLevelEnd(std::function<void()> loadNextLevel) {
  // The callback runs exactly once: when the advert closes or fails, or at
  // once when the request is refused (too soon after the last one, nothing
  // loaded). So the game always goes on.
  zorva::ZorvaSDK::Ads()->InvokeInterstitial(std::move(loadNextLevel));
}
// [interstitial]

// [countdown]
void ShowAdvertAfterCountdown(std::function<void()> onAnyClose, std::function<void()> freezeGame,
                              std::function<void()> unfreezeGame) {
  // 3 seconds of "Pause starts in N" while the game runs on, then 2 seconds
  // of "Ad starts in N" with the game paused, then the advert.
  zorva::ZorvaSDK::Ads()->InvokeCountdown(/*warningSeconds=*/3, /*pauseSeconds=*/2, std::move(onAnyClose),
                                          /*beforePause=*/std::move(freezeGame),
                                          /*afterPause=*/std::move(unfreezeGame));
}
// [countdown]

// [rewarded-action]
void OfferExtraLife(std::function<void()> revive, std::function<void()> sayNotReady) {
  zorva::ZorvaSDK::Ads()->InvokeRewarded(/*onSuccess=*/std::move(revive),
                                         /*onNotReady=*/std::move(sayNotReady),
                                         /*onAnyClose=*/{}, /*rewardTag=*/"extra-life");
}
// [rewarded-action]

// [rewarded-tag]
void OfferCoins(std::function<void()> sayNotReady) {
  // Pays the rewards template's entry "coins" when the video is watched.
  zorva::ZorvaSDK::Ads()->InvokeRewarded("coins", /*onNotReady=*/std::move(sayNotReady), /*onAnyClose=*/{});
}
// [rewarded-tag]

// [banner]
void ShowBanner(bool shown) {
  auto ads = zorva::ZorvaSDK::Ads();
  if (shown)
    ads->InvokeBanner();  // shows one if the provider has one loaded
  else
    ads->DisableBanner();
}
// [banner]

// [pause]
void OpenPauseMenu() {
  // Through the SDK, never engine::Time directly: while an advert holds the
  // game, the SDK keeps this wish and applies it when the advert ends.
  zorva::ZorvaSDK::Time()->SetScale(0.0f);
}

void ClosePauseMenu() { zorva::ZorvaSDK::Time()->SetScale(1.0f); }

void SetGameVolume(float volume) {
  // The same for the volume: an advert mutes the game and gives back this value.
  zorva::ZorvaSDK::Audio()->SetVolume(volume);
}

void SetMusicVolume(float volume) {
  // A group's volume scales only the sources of that group (an AudioSource's
  // "group" in scene data); the master above scales them all.
  zorva::ZorvaSDK::Audio()->SetGroupVolume(engine::AudioGroup::Ambience, volume);
}
// [pause]

// [prefs]
void SaveProgress(int level, float musicVolume) {
  auto prefs = zorva::ZorvaSDK::Prefs();
  // The default container, "json-data". `important` writes the store now.
  prefs->SetInt("level", level, /*important=*/true);
  // Another container, made on first use and kept as its own entry.
  (*prefs)["settings"].SetFloat("music", musicVolume, /*important=*/false);
  (*prefs)["settings"].Save();
}

int LoadLevel() { return zorva::ZorvaSDK::Prefs()->GetInt("level", /*defaultValue=*/1); }

float LoadMusicVolume() { return (*zorva::ZorvaSDK::Prefs())["settings"].GetFloat("music", 1.0f); }
// [prefs]

// [language]
void ChooseLanguage(zorva::LanguageType language) {
  // The player's choice is saved, and the overlay's texts follow it at once.
  zorva::ZorvaSDK::Language()->SetCurrent(language);
}

zorva::LanguageType CurrentLanguage() { return zorva::ZorvaSDK::Language()->Current(); }
// [language]

}  // namespace docs_examples
