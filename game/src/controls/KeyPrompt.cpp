// KeyPrompt: a text that names the key an action is bound to, such as the
// take hint "Press E". It writes the caption with the bound key's name in
// the current language whenever it shows, and again when the binding or the
// language changes while it shows.
#include <optional>
#include <string>

#include "controls/KeyCaptions.hpp"
#include "engine/ActionMap.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Localization.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"
#include "engine/Ui.hpp"

namespace game {

class KeyPrompt final : public engine::Component {
 public:
  engine::Text* text = nullptr;         // null: the one on this object
  std::string action = "Take";          // the action's name
  std::string caption = "Press {key}";  // English; {key} is the key's name

  void Start() override {
    if (!text) text = GetComponent<engine::Text>();
    action_ = engine::ActionFromName(action);
    if (!action_)
      engine::Log::Warning("KeyPrompt on \"" + gameObject().name() + "\": no action \"" + action + "\".");
    Update();
  }

  // Cheap when nothing changed: a key and a language compared.
  void Update() override {
    if (!text || !action_) return;
    const engine::Key key = engine::ActionMap::Current().KeyOf(*action_);
    const std::string& language = engine::Localization::Current().language();
    if (key == shownKey_ && language == shownLanguage_) return;
    shownKey_ = key;
    shownLanguage_ = language;
    text->text = Fill(caption, {{"key", TranslatedKeyCaption(key)}});
  }

 private:
  std::optional<engine::Action> action_;
  engine::Key shownKey_ = engine::Key::Count;
  std::string shownLanguage_;
};

ENGINE_REGISTER_COMPONENT(KeyPrompt) {
  type.Field("text", &KeyPrompt::text)
      .Field("action", &KeyPrompt::action)
      .Field("caption", &KeyPrompt::caption);
}

}  // namespace game
