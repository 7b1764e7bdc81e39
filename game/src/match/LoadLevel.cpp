// LoadLevel: the intro scene's component; the menu follows three seconds
// (scaled) after it starts.
#include "engine/Component.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"

namespace game {

class LoadLevel final : public engine::Component {
 public:
  void Start() override { Invoke("LoadMenu", 3.0f); }

  void LoadMenu() { engine::SceneManager::LoadScene("Menu"); }
};

ENGINE_REGISTER_COMPONENT(LoadLevel) { type.Method("LoadMenu", &LoadLevel::LoadMenu); }

}  // namespace game
