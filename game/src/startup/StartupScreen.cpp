// The start-up scene's one component: says the game is up and lets Escape quit.
#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"

namespace game {

class StartupScreen final : public engine::Component {
 public:
  std::string title = "Vrakel";

  void Start() override { engine::Log::Info(title + " is running. Press Escape to quit."); }

  void Update() override {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) Quit();
  }

  void Quit() {
    engine::Log::Info("Quitting.");
    engine::Application::Quit();
  }
};

ENGINE_REGISTER_COMPONENT(StartupScreen) {
  type.Field("title", &StartupScreen::title).Method("Quit", &StartupScreen::Quit);
}

}  // namespace game
