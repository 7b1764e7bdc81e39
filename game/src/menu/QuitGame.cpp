// The menu's quit button: ends the program (on a phone the system decides
// whether the application really closes).
#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"

namespace game {

class QuitGame final : public engine::Component {
 public:
  void Quit() {
    engine::Log::Info("Quitting.");
    engine::Application::Quit();
  }
};

ENGINE_REGISTER_COMPONENT(QuitGame) { type.Method("Quit", &QuitGame::Quit); }

}  // namespace game
