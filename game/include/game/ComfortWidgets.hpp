// ComfortToggle, ComfortSlider: one Settings row bound to one comfort setting.
//
// The component sits beside its Toggle or Slider and names the setting by its
// store key ("ReduceFlashing", "Brightness", ...). It shows the stored value
// (a slider also takes the setting's range), then every change of the widget
// is stored at once, and every change of the setting made elsewhere (Reset to
// defaults, the same row in another panel) shows on the widget. It binds when
// it is made, so a row on a hidden tab is right the moment the tab opens. A
// key that names no setting is logged and the row does nothing.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ui.hpp"
#include "game/ComfortSettings.hpp"

namespace game {

// The setting with this store key, or null.
const ComfortSpec* FindComfort(std::string_view key);

class ComfortToggle final : public engine::Component {
 public:
  std::string setting;               // the store key
  engine::Toggle* toggle = nullptr;  // the object's own Toggle when not set

  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::ListenerId widgetListener_ = 0;
  engine::ListenerId settingListener_ = 0;
};

class ComfortSlider final : public engine::Component {
 public:
  std::string setting;               // the store key
  engine::Slider* slider = nullptr;  // the object's own Slider when not set

  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::ListenerId widgetListener_ = 0;
  engine::ListenerId settingListener_ = 0;
};

}  // namespace game
