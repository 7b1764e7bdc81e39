// LocalizationSetting: on the start-up scene, takes the text language from
// the SDK's language (Russian and Turkish have texts, everything else reads
// English), then goes to the menu.
#include "engine/Component.hpp"
#include "engine/Localization.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

class LocalizationSetting final : public engine::Component {
 public:
  void Start() override {
    const zorva::LanguageType language = zorva::ZorvaSDK::Language()->Current();
    engine::Localization::Current().SetLanguage(language == zorva::LanguageType::Russian   ? "Russian"
                                                : language == zorva::LanguageType::Turkish ? "Turkish"
                                                                                           : "English");
    engine::SceneManager::LoadScene("Menu");
  }
};

ENGINE_REGISTER_COMPONENT(LocalizationSetting) {}

}  // namespace game
