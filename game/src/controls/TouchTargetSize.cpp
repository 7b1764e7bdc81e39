// TouchTargetSize: on a touch device, grows the widgets on its object and
// under it (through the object's transform scale, about the widget's pivot,
// or for a plain group about the anchors of its children) until the
// smallest control among them, or with `texts` the smallest text, measures
// at least `minMillimetres` on this screen, whatever its size and pixel
// density. Reference pixels alone cannot promise that: the same layout is
// 5 mm on a small dense phone and 12 mm on a tablet.
//
// With `followsPlayer` the player's control size setting enlarges it further
// and the control opacity setting fades it (through the object's
// CanvasGroup, added when missing). `maxScale` keeps a group on the screen.
// On a desktop it leaves everything as authored.
#include <algorithm>

#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "game/Captions.hpp"
#include "game/ComfortSettings.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

class TouchTargetSize final : public engine::Component {
 public:
  float minMillimetres = 9.0f;
  bool texts = false;  // measure the smallest text's letters instead of the smallest control
  bool followsPlayer = false;
  float maxScale = 3.0f;

  // At creation, so a control that first shows later (the take button) is
  // drawn at its size from its first frame.
  void OnCreate() override {
    mobile_ = zorva::ZorvaSDK::IsInitialized() && zorva::ZorvaSDK::Device()->IsMobile();
    smallest_ = Smallest(gameObject(), 0.0f);
    if (followsPlayer && mobile_) {
      group_ = GetComponent<engine::CanvasGroup>();
      if (group_ == nullptr) group_ = &gameObject().AddComponent<engine::CanvasGroup>();
    }
    Apply();
  }
  void Start() override { Apply(); }
  // Before the canvases lay out (their LateFrame), so a change of screen or
  // of the settings shows in the same frame.
  void Update() override { Apply(); }

  // The scale in use (1 on a desktop).
  float scale() const { return scale_; }

 private:
  // A capital letter is about this part of a text's font size.
  static constexpr float kCapHeight = 0.72f;

  void Apply() {
    if (!mobile_) return;
    float wanted = 1.0f;
    const float onScreen = smallest_ * engine::UiScale();
    if (onScreen > 0.0f) wanted = engine::Screen::Millimetres(minMillimetres) / onScreen;
    float scale = std::max(wanted, 1.0f);
    if (followsPlayer) scale *= ComfortSettings::Get(Comfort::TouchControlSize);
    scale_ = std::min(scale, std::max(maxScale, 1.0f));
    const engine::Vector3 now = transform().localScale();
    if (now.x != scale_) transform().SetLocalScale({scale_, scale_, scale_});
    if (group_ != nullptr) group_->alpha = ComfortSettings::Get(Comfort::TouchControlOpacity);
  }

  // The smallest side of an interactable control (or cap height of a text)
  // on `object` and under it, in reference pixels; `least` so far (0: none).
  float Smallest(engine::GameObject& object, float least) const {
    auto keep = [&least](float side) {
      if (side > 0.0f && (least == 0.0f || side < least)) least = side;
    };
    if (texts) {
      if (auto* text = object.GetComponent<engine::Text>()) keep(text->fontSize * kCapHeight);
      if (auto* button = object.GetComponent<engine::Button>()) keep(button->fontSize * kCapHeight);
      if (auto* captions = object.GetComponent<Captions>()) keep(captions->fontSize * kCapHeight);
    } else if (auto* widget = object.GetComponent<engine::Widget>();
               widget != nullptr && widget->raycastTarget && widget->interactable &&
               !dynamic_cast<engine::Text*>(widget) && !dynamic_cast<engine::Image*>(widget)) {
      keep(std::min(widget->size.x, widget->size.y));
    }
    for (engine::GameObject* child : object.ChildObjects()) least = Smallest(*child, least);
    return least;
  }

  bool mobile_ = false;
  float smallest_ = 0.0f;
  float scale_ = 1.0f;
  engine::CanvasGroup* group_ = nullptr;
};

ENGINE_REGISTER_COMPONENT(TouchTargetSize) {
  type.Field("minMillimetres", &TouchTargetSize::minMillimetres)
      .Field("texts", &TouchTargetSize::texts)
      .Field("followsPlayer", &TouchTargetSize::followsPlayer)
      .Field("maxScale", &TouchTargetSize::maxScale);
}

}  // namespace game
