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
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Localization.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/Captions.hpp"
#include "game/ComfortSettings.hpp"
#include "game/TouchDevice.hpp"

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
    mobile_ = TouchDevice();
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

namespace game {

// TouchTextRoom: on a touch device, moves a text (the looked-at item's name)
// to the top of the screen, into the widest stretch there that none of
// `clearOf` (the status in the corner, the pause button: anything drawn on
// their objects or under them) covers, wrapping it onto up to `maxLines`
// lines where one would not fit. On a small phone the bottom of the screen
// is the thumbs' (the stick, Take, the light's buttons) and the text's
// letters (grown by TouchTargetSize to 2.5 mm) need a long line. The text
// keeps its authored place on a desktop.
class TouchTextRoom final : public engine::Component {
 public:
  std::vector<engine::GameObject*> clearOf;
  float margin = 12.0f;  // reference pixels off the edges and the others
  int maxLines = 3;

  void OnCreate() override {
    mobile_ = TouchDevice();
    text_ = GetComponent<engine::Text>();
    if (text_) authored_ = text_->size;
  }
  void Update() override {
    if (!mobile_ || text_ == nullptr) return;
    const float ui = engine::UiScale();
    const float zoom = std::max(transform().localScale().x, 0.01f);
    const float screenW = static_cast<float>(engine::Screen::width());
    const float edge = margin * ui;
    // About how wide the words are on screen: characters average a little
    // over half the font size (as the captions reckon it), plus the sides.
    const engine::Localization& words = engine::Localization::Current();
    const std::string shown = words.Translate(text_->text);
    float characters = 0.0f;
    for (char c : shown)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
        characters += static_cast<unsigned char>(c) >= 0xE3 ? 1.3f : 1.0f;
    const float font = text_->fontSize * ui * zoom * words.textScale();
    const float wordsWide = characters * font * 0.56f + 2.0f * font;
    const float lineHigh = authored_.y * ui * zoom;
    std::vector<engine::Rect> taken;
    for (engine::GameObject* object : clearOf)
      if (object) Taken(*object, taken);
    float bestX = edge, bestWidth = screenW - 2 * edge;
    int lines = 1;
    for (; lines <= std::max(maxLines, 1); ++lines) {
      const float top = edge, bottom = edge + lines * lineHigh;
      // The free stretches of the band [top, bottom] across the screen.
      std::vector<std::pair<float, float>> used;
      for (const engine::Rect& r : taken)
        if (r.y < bottom + edge && r.y + r.height > top - edge)
          used.push_back({r.x - edge, r.x + r.width + edge});
      std::sort(used.begin(), used.end());
      float from = edge, widest = 0.0f, widestX = edge;
      auto consider = [&](float to) {
        if (to - from > widest) {
          widest = to - from;
          widestX = from;
        }
      };
      for (const auto& [a, b] : used) {
        consider(std::min(a, screenW - edge));
        from = std::max(from, b);
      }
      consider(screenW - edge);
      bestX = widestX;
      bestWidth = widest;
      if (wordsWide / static_cast<float>(lines) <= widest) break;
    }
    lines = std::min(lines, std::max(maxLines, 1));
    // As wide as the words need, in the middle of the stretch.
    const float width =
        std::max(std::min(bestWidth, wordsWide / static_cast<float>(lines) + 2.0f * font), 1.0f);
    text_->anchor = text_->pivot = {0.0f, 0.0f};
    text_->position = {(bestX + (bestWidth - width) / 2) / ui, edge / ui};
    text_->size = {width / (ui * zoom), authored_.y * static_cast<float>(lines)};
    text_->balanceLines = lines > 1;
  }

 private:
  // The drawn rectangles of `object` and of everything under it.
  void Taken(engine::GameObject& object, std::vector<engine::Rect>& out) const {
    if (!object.activeInHierarchy()) return;
    if (auto* widget = object.GetComponent<engine::Widget>())
      for (const engine::Canvas* canvas : gameObject().world().FindObjectsOfType<engine::Canvas>())
        if (const engine::Rect* r = canvas->RectOf(*widget)) out.push_back(*r);
    for (engine::GameObject* child : object.ChildObjects()) Taken(*child, out);
  }

  bool mobile_ = false;
  engine::Text* text_ = nullptr;
  engine::Vector2 authored_{0.0f, 0.0f};
};

ENGINE_REGISTER_COMPONENT(TouchTextRoom) {
  type.Field("clearOf", &TouchTextRoom::clearOf)
      .Field("margin", &TouchTextRoom::margin)
      .Field("maxLines", &TouchTextRoom::maxLines);
}

// TouchGiveWay: on a touch device, fades the widgets on its object and under
// it out while any of `to` shows, and back in as it goes (its alpha the
// inverse of theirs, through the object's CanvasGroup, added when missing).
// On a small phone the match's opening words, grown to 2.5 mm letters, need
// the room the status in the corner stands in, and the status has nothing
// to tell yet. The widgets stay as authored on a desktop.
class TouchGiveWay final : public engine::Component {
 public:
  std::vector<engine::GameObject*> to;

  void OnCreate() override {
    if (!TouchDevice()) return;
    group_ = GetComponent<engine::CanvasGroup>();
    if (group_ == nullptr) group_ = &gameObject().AddComponent<engine::CanvasGroup>();
  }
  void Update() override {
    if (group_ == nullptr) return;
    float shown = 0.0f;
    for (engine::GameObject* other : to) {
      if (other == nullptr || !other->activeInHierarchy()) continue;
      const engine::CanvasGroup* fade = other->GetComponent<engine::CanvasGroup>();
      shown = std::max(shown, fade != nullptr ? fade->alpha : 1.0f);
    }
    group_->alpha = 1.0f - std::clamp(shown, 0.0f, 1.0f);
  }

 private:
  engine::CanvasGroup* group_ = nullptr;
};

ENGINE_REGISTER_COMPONENT(TouchGiveWay) { type.Field("to", &TouchGiveWay::to); }

}  // namespace game
