// GOMENU: a button target that goes back to the menu; the time scale is left
// as it is.
#include "engine/Component.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"

namespace game {

class GOMENU final : public engine::Component {
 public:
  void GoMenu() { engine::SceneManager::LoadScene("Menu"); }
};

ENGINE_REGISTER_COMPONENT(GOMENU) { type.Method("GoMenu", &GOMENU::GoMenu); }

}  // namespace game
