// What a game writes to use ZorvaSDK: the snippets of docs/sdk-integration.md,
// each a function the guide's test runs.
#pragma once

#include <functional>
#include <string>

#include "zorva/kernel/SharedTypes.hpp"

namespace docs_examples {

void ShowAdvertAtLevelEnd(std::function<void()> loadNextLevel);
void ShowAdvertAfterCountdown(std::function<void()> onAnyClose, std::function<void()> freezeGame,
                              std::function<void()> unfreezeGame);
void OfferExtraLife(std::function<void()> revive, std::function<void()> sayNotReady);
void OfferCoins(std::function<void()> sayNotReady);
void ShowBanner(bool shown);
void OpenPauseMenu();
void ClosePauseMenu();
void SetGameVolume(float volume);
void SetMusicVolume(float volume);
void SaveProgress(int level, float musicVolume);
int LoadLevel();
float LoadMusicVolume();
void ChooseLanguage(zorva::LanguageType language);
zorva::LanguageType CurrentLanguage();

}  // namespace docs_examples
