/*
 * Ties a toggle or slider to one setting, named by its key, in both directions. Moving the widget
 * calls ComfortSettings, and a change made elsewhere, such as a reset, comes back through a
 * settings listener and moves the widget. OnCreate makes both links and OnDestroy undoes them.
 */
#include "game/ComfortWidgets.hpp"

#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"

namespace game {

// The pointer leads into the constant table, so it stays valid for the whole run; an unknown key
// gives null.
const ComfortSpec* FindComfort(std::string_view key) {
  for (const ComfortSpec& spec : ComfortTable())
    if (spec.key == key) return &spec;
  return nullptr;
}

namespace {

const ComfortSpec* Resolve(const std::string& key, const engine::Component& row) {
  const ComfortSpec* spec = FindComfort(key);
  if (spec == nullptr)
    engine::Log::Error("Settings row " + row.gameObject().name() + ": \"" + key + "\" is not a setting.");
  return spec;
}

}  // namespace

void ComfortToggle::OnCreate() {
  if (toggle == nullptr) toggle = GetComponent<engine::Toggle>();
  const ComfortSpec* spec = Resolve(setting, *this);
  // An unknown key or a missing widget leaves the row unlinked, with no listener added.
  if (spec == nullptr || toggle == nullptr) return;
  const Comfort which = spec->setting;
  // Shown before listening, so showing the stored value stores nothing.
  toggle->SetIsOn(ComfortSettings::IsOn(which));
  widgetListener_ = toggle->AddListener([which](bool on) { ComfortSettings::SetOn(which, on); });
  // If SetIsOn calls the widget's listener back, Set finds the value unchanged and notifies
  // nobody, so the round ends there.
  settingListener_ = ComfortSettings::AddListener([this, which](Comfort changed, float value) {
    if (changed == which) toggle->SetIsOn(value >= 0.5f);
  });
}

void ComfortToggle::OnDestroy() {
  if (toggle) toggle->RemoveListener(widgetListener_);
  // The settings listener captures this and its list outlives the component, so it has to go here.
  ComfortSettings::RemoveListener(settingListener_);
  widgetListener_ = settingListener_ = 0;
}

void ComfortSlider::OnCreate() {
  if (slider == nullptr) slider = GetComponent<engine::Slider>();
  const ComfortSpec* spec = Resolve(setting, *this);
  if (spec == nullptr || slider == nullptr) return;
  const Comfort which = spec->setting;
  // The row's bounds go on before the value, so the slider already has its range when the stored
  // value is shown.
  slider->minValue = spec->minValue;
  slider->maxValue = spec->maxValue;
  slider->SetValue(ComfortSettings::Get(which));
  widgetListener_ = slider->AddListener([which](float value) { ComfortSettings::Set(which, value); });
  settingListener_ = ComfortSettings::AddListener([this, which](Comfort changed, float value) {
    if (changed == which) slider->SetValue(value);
  });
}

void ComfortSlider::OnDestroy() {
  if (slider) slider->RemoveListener(widgetListener_);
  ComfortSettings::RemoveListener(settingListener_);
  widgetListener_ = settingListener_ = 0;
}

ENGINE_REGISTER_COMPONENT(ComfortToggle) {
  type.Field("setting", &ComfortToggle::setting).Field("toggle", &ComfortToggle::toggle);
}

ENGINE_REGISTER_COMPONENT(ComfortSlider) {
  type.Field("setting", &ComfortSlider::setting).Field("slider", &ComfortSlider::slider);
}

}  // namespace game
