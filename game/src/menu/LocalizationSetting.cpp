// LocalizationSetting: on the start-up scene, takes the text language from
// the SDK's language (the player's choice kept by it, else the system's):
// a language the phrase table has texts in is used as it is, any other reads
// English. Then it goes to the menu, or first to `firstStartScene` (the
// photosensitivity warning) while the player has not read it in this data
// folder.
#include <string>

#include "engine/Component.hpp"
#include "engine/Localization.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "game/LanguageChoice.hpp"
#include "game/PhotosensitivityWarning.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

class LocalizationSetting final : public engine::Component {
 public:
  std::string firstStartScene;  // empty: straight to the menu

  void Start() override {
    engine::Localization::Current().SetLanguage(TextLanguageOf(zorva::ZorvaSDK::Language()->Current()));
    const bool warn = !firstStartScene.empty() && !PhotosensitivityWarning::Seen();
    engine::SceneManager::LoadScene(warn ? firstStartScene : "Menu");
  }
};

ENGINE_REGISTER_COMPONENT(LocalizationSetting) {
  type.Field("firstStartScene", &LocalizationSetting::firstStartScene);
}

}  // namespace game
