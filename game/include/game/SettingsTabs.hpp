// SettingsTabs: the tab row of the Settings panel. Pressing a tab's button
// shows its page and hides the others; the chosen tab's button is drawn in
// `selectedColor`, the others in their own colour. The tab `selected` shows
// from the moment the panel is made (no frame with every page at once); a
// panel opened again shows the tab it was left on.
#pragma once

#include <vector>

#include "engine/Component.hpp"
#include "engine/Ui.hpp"

namespace engine {
class GameObject;
}

namespace game {

class SettingsTabs final : public engine::Component {
 public:
  std::vector<engine::Button*> tabs;  // entry i shows pages[i]
  std::vector<engine::GameObject*> pages;
  engine::Color selectedColor{0.45f, 0.36f, 0.2f, 0.95f};
  int selected = 0;

  void OnCreate() override;
  void OnDestroy() override;
  // Shows page `index` (ignored when out of range).
  void Select(int index);

 private:
  std::vector<engine::ListenerId> listeners_;
  std::vector<engine::Color> colors_;  // each tab's own colour
};

}  // namespace game
