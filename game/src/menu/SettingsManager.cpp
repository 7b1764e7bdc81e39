#include "game/SettingsManager.hpp"

#include "engine/Application.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Log.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

namespace {

constexpr const char* kSoundKey = "SoundEnabled";
constexpr const char* kShadowsKey = "ShadowsEnabled";

const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

void SettingsManager::Start() {
  zorva::ZorvaSDK::Analytics()->GameIsReady();
  LoadSettings();
  if (soundToggle) soundListener_ = soundToggle->AddListener([this](bool on) { ToggleSound(on); });
  if (shadowToggle) shadowListener_ = shadowToggle->AddListener([this](bool on) { ToggleShadows(on); });
}

void SettingsManager::OnDestroy() {
  // The toggles may outlive this component; a handler left behind would call
  // into freed memory.
  if (soundToggle) soundToggle->RemoveListener(soundListener_);
  if (shadowToggle) shadowToggle->RemoveListener(shadowListener_);
  soundListener_ = shadowListener_ = 0;
}

void SettingsManager::LoadSettings() {
  auto& store = engine::KeyValueStore::Current();
  const bool sound = store.GetInt(kSoundKey, 1) == 1;
  if (soundToggle) soundToggle->SetIsOn(sound);
  zorva::ZorvaSDK::Audio()->SetVolume(sound ? 1.0f : 0.0f);

  const bool shadows = store.GetInt(kShadowsKey, 0) == 1;
  if (shadowToggle) shadowToggle->SetIsOn(shadows);
  engine::QualitySettings::SetShadows(shadows);
}

void SettingsManager::ToggleSound(bool isOn) {
  zorva::ZorvaSDK::Audio()->SetVolume(isOn ? 1.0f : 0.0f);
  engine::KeyValueStore::Current().SetInt(kSoundKey, isOn ? 1 : 0);
  engine::Log::Info(std::string("Sound Toggle Changed: ") + BoolText(isOn));
}

void SettingsManager::ToggleShadows(bool isOn) {
  engine::QualitySettings::SetShadows(isOn);
  engine::KeyValueStore::Current().SetInt(kShadowsKey, isOn ? 1 : 0);
  engine::Log::Info(std::string("Shadows Toggle Changed: ") + BoolText(isOn));
}

void SettingsManager::LoadLevelGame(const std::string& nameLevel) {
  zorva::ZorvaSDK::Time()->SetScale(1.0f);
  engine::SceneManager::LoadScene(nameLevel);
}

void SettingsManager::OpenUrl(const std::string& name) { engine::Application::OpenURL(name); }

ENGINE_REGISTER_COMPONENT(SettingsManager) {
  type.Field("soundToggle", &SettingsManager::soundToggle)
      .Field("shadowToggle", &SettingsManager::shadowToggle)
      .Method("LoadSettings", &SettingsManager::LoadSettings)
      .Method("ToggleSound", &SettingsManager::ToggleSound)
      .Method("ToggleShadows", &SettingsManager::ToggleShadows)
      .Method("LoadLevelGame", &SettingsManager::LoadLevelGame)
      .Method("OpenUrl", &SettingsManager::OpenUrl);
}

}  // namespace game
