/*
 * Connects the settings panel to the audio, shadow and render scale settings and keeps the choices
 * in the key-value store. Start first applies what is stored and then listens to the toggles; from
 * there each change takes effect at once and is written under its own key. The widgets are
 * optional: without them the stored settings are still applied. The remaining methods are actions
 * that scene objects can call by name, such as loading a level, opening a link or resetting the
 * comfort settings.
 */
#include "game/SettingsManager.hpp"

#include <cmath>
#include <iterator>
#include <vector>

#include "engine/ActionMap.hpp"
#include "engine/Application.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Log.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "game/ComfortSettings.hpp"
#include "game/SoundVolumes.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

namespace {

// These strings name values already stored on players' devices; a changed key would read as its
// default.
constexpr const char* kSoundKey = "SoundEnabled";
constexpr const char* kShadowsKey = "ShadowsEnabled";
constexpr const char* kRenderScaleKey = "RenderScale";

// What the render scale button steps through, in order.
const engine::RenderScaleChoice kRenderScales[] = {
    engine::RenderScaleChoice::Auto(),       engine::RenderScaleChoice::Fixed(1.0f),
    engine::RenderScaleChoice::Fixed(0.85f), engine::RenderScaleChoice::Fixed(0.7f),
    engine::RenderScaleChoice::Fixed(0.5f),
};

const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

void SettingsManager::Start() {
  if (reportGameReady) zorva::ZorvaSDK::Analytics()->GameIsReady();
  // Loaded before the listeners are added, so filling in the toggles here cannot run ToggleSound
  // or ToggleShadows and write the values back.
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
  // Only a stored 1 means on. A missing key reads as 1 here, so sound starts on, while shadows
  // below default to 0 and start off.
  const bool sound = store.GetInt(kSoundKey, 1) == 1;
  if (soundToggle) soundToggle->SetIsOn(sound);
  // The setting is applied here and not left to the toggle, which may be unassigned and has no
  // listener yet on the first load.
  zorva::ZorvaSDK::Audio()->SetVolume(SoundVolumes::MasterGain(sound));

  const bool shadows = store.GetInt(kShadowsKey, 0) == 1;
  if (shadowToggle) shadowToggle->SetIsOn(shadows);
  engine::QualitySettings::SetShadows(shadows);

  // A stored choice that does not read back (edited by hand, an older
  // format) means Auto, and is left in the store until the player picks one.
  const auto scale = engine::RenderScaleChoice::Parse(store.GetString(kRenderScaleKey, "auto"))
                         .value_or(engine::RenderScaleChoice::Auto());
  engine::QualitySettings::SetRenderScale(scale);
  if (renderScaleButton) renderScaleButton->text = RenderScaleCaption(scale);
}

// Steps from the choice in force, not from the button's text, then applies, stores and shows the
// new one.
void SettingsManager::CycleRenderScale() {
  const engine::RenderScaleChoice current = engine::QualitySettings::renderScale();
  std::size_t next = 0;  // a choice off the list steps to the first one
  // The list wraps: Fixed(0.5f) is at index 4 of 5, so (4 + 1) % 5 = 0 leads back to Auto.
  for (std::size_t i = 0; i < std::size(kRenderScales); ++i)
    if (kRenderScales[i] == current) next = (i + 1) % std::size(kRenderScales);
  const engine::RenderScaleChoice choice = kRenderScales[next];
  engine::QualitySettings::SetRenderScale(choice);
  // LoadSettings parses this text on the next start, so ToText and Parse have to agree.
  engine::KeyValueStore::Current().SetString(kRenderScaleKey, choice.ToText());
  if (renderScaleButton) renderScaleButton->text = RenderScaleCaption(choice);
  engine::Log::Info("Render Scale Changed: " + RenderScaleCaption(choice));
}

std::string SettingsManager::RenderScaleCaption(const engine::RenderScaleChoice& choice) {
  if (choice.automatic) return "Auto";
  // Rounded, not cut: a product that lands just under a whole number would otherwise show one
  // percent too little. A scale of 0.85 reads "85%".
  return std::to_string(static_cast<int>(std::lround(choice.fixed * 100.0f))) + "%";
}

void SettingsManager::ToggleSound(bool isOn) {
  zorva::ZorvaSDK::Audio()->SetVolume(SoundVolumes::MasterGain(isOn));
  engine::KeyValueStore::Current().SetInt(kSoundKey, isOn ? 1 : 0);
  engine::Log::Info(std::string("Sound Toggle Changed: ") + BoolText(isOn));
}

void SettingsManager::ToggleShadows(bool isOn) {
  engine::QualitySettings::SetShadows(isOn);
  engine::KeyValueStore::Current().SetInt(kShadowsKey, isOn ? 1 : 0);
  engine::Log::Info(std::string("Shadows Toggle Changed: ") + BoolText(isOn));
}

void SettingsManager::LoadLevelGame(const std::string& nameLevel) {
  // Back to normal speed before the scene change, so that a time scale altered earlier, for
  // example by a pause, does not stay in force.
  zorva::ZorvaSDK::Time()->SetScale(1.0f);
  engine::SceneManager::LoadScene(nameLevel);
}

void SettingsManager::OpenUrl(const std::string& name) { engine::Application::OpenURL(name); }

// Covers the comfort settings and the key bindings; sound, shadows and render scale keep their
// stored values.
void SettingsManager::ResetToDefaults() {
  std::vector<Comfort> all;
  // Taken from the table, so a setting added there is reset without a change here.
  for (const ComfortSpec& spec : ComfortTable()) all.push_back(spec.setting);
  ComfortSettings::Reset(all);
  // The Controls tab's keys are part of what the panel shows, so they go back too.
  engine::ActionMap::Current().ResetToDefaults();
  engine::Log::Info("Comfort settings reset to defaults.");
}

// Reopens the notice as a scene of its own, with the time scale restored as in LoadLevelGame.
void SettingsManager::ShowPhotosensitivityWarning() {
  zorva::ZorvaSDK::Time()->SetScale(1.0f);
  engine::SceneManager::LoadScene(kWarningScene);
}

ENGINE_REGISTER_COMPONENT(SettingsManager) {
  type.Field("soundToggle", &SettingsManager::soundToggle)
      .Field("shadowToggle", &SettingsManager::shadowToggle)
      .Field("renderScaleButton", &SettingsManager::renderScaleButton)
      .Field("reportGameReady", &SettingsManager::reportGameReady)
      .Method("LoadSettings", &SettingsManager::LoadSettings)
      .Method("ToggleSound", &SettingsManager::ToggleSound)
      .Method("ToggleShadows", &SettingsManager::ToggleShadows)
      .Method("CycleRenderScale", &SettingsManager::CycleRenderScale)
      .Method("LoadLevelGame", &SettingsManager::LoadLevelGame)
      .Method("OpenUrl", &SettingsManager::OpenUrl)
      .Method("ResetToDefaults", &SettingsManager::ResetToDefaults)
      .Method("ShowPhotosensitivityWarning", &SettingsManager::ShowPhotosensitivityWarning);
}

}  // namespace game
