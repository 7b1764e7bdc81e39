// LocalizationSetting: on the start-up scene, takes the text language from
// the SDK's language (the player's choice kept by it, else the system's):
// a language the phrase table has texts in is used as it is, any other reads
// English. Then it goes to the menu.
#include "engine/Component.hpp"
#include "engine/Localization.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "game/LanguageChoice.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

class LocalizationSetting final : public engine::Component {
 public:
  void Start() override {
    engine::Localization::Current().SetLanguage(TextLanguageOf(zorva::ZorvaSDK::Language()->Current()));
    engine::SceneManager::LoadScene("Menu");
  }
};

ENGINE_REGISTER_COMPONENT(LocalizationSetting) {}

}  // namespace game
