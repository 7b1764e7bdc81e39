/*
 * Shows one settings page at a time and marks its tab with selectedColor. OnCreate records each
 * tab's own colour before the first Select paints over it, and Select uses that record to restore
 * the tabs not chosen.
 */
#include "game/SettingsTabs.hpp"

#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"

namespace game {

void SettingsTabs::OnCreate() {
  colors_.clear();
  listeners_.clear();
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    engine::Button* tab = tabs[i];
    // An empty slot still gets an entry, which keeps colors_ and listeners_ in step with the
    // indices of tabs.
    colors_.push_back(tab ? tab->color : engine::Color(1.0f));
    listeners_.push_back(tab ? tab->AddListener([this, i] { Select(static_cast<int>(i)); }) : 0);
  }
  Select(selected);
}

void SettingsTabs::OnDestroy() {
  for (std::size_t i = 0; i < tabs.size() && i < listeners_.size(); ++i)
    if (tabs[i]) tabs[i]->RemoveListener(listeners_[i]);
  listeners_.clear();
}

void SettingsTabs::Select(int index) {
  // An index without a page changes nothing, so the current page stays up.
  if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return;
  selected = index;
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->SetActive(static_cast<int>(i) == index);
  // Before OnCreate has run, colors_ may be shorter than tabs; tabs without a recorded colour are
  // left alone.
  for (std::size_t i = 0; i < tabs.size() && i < colors_.size(); ++i)
    if (tabs[i]) tabs[i]->color = static_cast<int>(i) == index ? selectedColor : colors_[i];
}

ENGINE_REGISTER_COMPONENT(SettingsTabs) {
  type.Field("tabs", &SettingsTabs::tabs)
      .Field("pages", &SettingsTabs::pages)
      .Field("selectedColor", &SettingsTabs::selectedColor)
      .Field("selected", &SettingsTabs::selected)
      .Method("Select", &SettingsTabs::Select);
}

}  // namespace game
