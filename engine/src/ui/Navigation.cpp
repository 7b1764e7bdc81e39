// The keyboard and gamepad focus of a canvas: which control has it, how the
// arrows move it, and the frame that shows it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/ActionMap.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Reflection.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace engine {
namespace {

// The colour of the focus frame: a warm white that reads on the dark panels
// and on the pale toggles alike.
constexpr Color kFocusColor{1.0f, 0.82f, 0.35f, 1.0f};

struct Direction {
  Key key;
  Vector2 along;  // on screen, y down
};
constexpr Direction kDirections[] = {
    {Key::Up, {0, -1}}, {Key::Down, {0, 1}}, {Key::Left, {-1, 0}}, {Key::Right, {1, 0}}};

Vector2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// The arrow a gamepad's movement stick stands for (x right, y forward), as a
// Key, or -1 near the middle; pushed well past half way, along its main axis.
constexpr float kStickPushed = 0.6f;
int StickDirection(const Vector2& stick) {
  if (std::max(std::abs(stick.x), std::abs(stick.y)) < kStickPushed) return -1;
  if (std::abs(stick.x) > std::abs(stick.y)) return static_cast<int>(stick.x > 0 ? Key::Right : Key::Left);
  return static_cast<int>(stick.y > 0 ? Key::Up : Key::Down);
}

// How far apart two intervals are; 0 when they overlap.
float Gap(float a0, float a1, float b0, float b1) { return std::max({0.0f, b0 - a1, a0 - b1}); }

}  // namespace

const Widget* Canvas::focused() const {
  if (focusedObject_ == 0) return nullptr;
  for (const auto& p : placed_)
    if (p.widget->gameObject().id() == focusedObject_) return p.widget;
  return nullptr;
}

void Canvas::DrawFocus(const Rect& rect, std::vector<UiDrawCommand>& out) const {
  const float edge = std::max(3.0f, 4.0f * UiScale());
  const float gap = edge;  // the frame stands a little off the control
  const Rect outer{rect.x - gap - edge, rect.y - gap - edge, rect.width + 2 * (gap + edge),
                   rect.height + 2 * (gap + edge)};
  const Rect sides[] = {{outer.x, outer.y, outer.width, edge},
                        {outer.x, outer.y + outer.height - edge, outer.width, edge},
                        {outer.x, outer.y + edge, edge, outer.height - 2 * edge},
                        {outer.x + outer.width - edge, outer.y + edge, edge, outer.height - 2 * edge}};
  for (const Rect& side : sides) {
    UiDrawCommand c;
    c.rect = side;
    c.color = kFocusColor;
    out.push_back(c);
  }
}

void Canvas::Navigate() {
  const InputState& input = Engine::Get().input();
  FocusScope* scope = ScopeInFront();
  if (scope == nullptr) {
    frontScope_ = 0;
    repeatKey_ = -1;
    // A stick held over while a menu opens (walking when the pause came) is
    // no push in the menu.
    stickHeld_ = StickDirection(input.gamepadMove());
    return;
  }
  const std::vector<const Placed*> controls = FocusableControls(*scope);
  const Placed* current = SettleFocus(*scope, controls);
  const std::uint64_t scopeId = scope->gameObject().id();
  Remember(scopeId);  // a control the pointer pressed counts too

  // While a key binding waits for its key, every key is the binding's: none
  // moves the focus, presses or backs out.
  if (Engine::Get().actions().SuspendedAt(Engine::Get().clock().frameCount())) return;

  // Escape presses the back button whether or not the focus shows.
  if (input.GetKeyDown(Key::Escape) && scope->backButton && scope->backButton->isActiveAndEnabled() &&
      scope->backButton->interactable) {
    scope->backButton->Click();
    return;
  }
  if (current == nullptr) return;

  const std::optional<Vector2> arrow = ArrowThisFrame(input);
  const bool tab = input.GetKeyDown(Key::Tab);
  const bool submit = input.GetKeyDown(Key::Enter) || input.GetKeyDown(Key::Space);
  if (!arrow && !tab && !submit) return;

  // The first key of a keyboard player only shows where the focus is.
  if (!focusVisible_) {
    focusVisible_ = true;
    return;
  }

  Widget& widget = *current->widget;
  if (submit) {
    widget.Submit();
  } else if (tab) {
    const bool back = input.GetKey(Key::LeftShift);
    auto it = std::find(controls.begin(), controls.end(), current);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(controls.size());
    const std::ptrdiff_t i = ((it - controls.begin()) + (back ? n - 1 : 1)) % n;
    focusedObject_ = controls[static_cast<std::size_t>(i)]->widget->gameObject().id();
  } else if (arrow->y != 0.0f || !widget.Step(arrow->x > 0 ? 1 : -1)) {
    if (const Placed* best = NearestToward(controls, *current, *arrow))
      focusedObject_ = best->widget->gameObject().id();
  }
  Remember(scopeId);
}

FocusScope* Canvas::ScopeInFront() const {
  for (const Canvas* other : gameObject().world().FindObjectsOfType<Canvas>())
    if (other != this && other->modal && other->sortOrder > sortOrder) return nullptr;
  return scopes_.empty() ? nullptr : scopes_.back();
}

std::vector<const Canvas::Placed*> Canvas::FocusableControls(const FocusScope& scope) const {
  std::vector<const Placed*> controls;
  for (const auto& p : placed_)
    if (p.scope == &scope && p.widget->interactable && p.widget->Focusable()) controls.push_back(&p);
  return controls;
}

const Canvas::Placed* Canvas::SettleFocus(const FocusScope& scope,
                                          const std::vector<const Placed*>& controls) {
  auto find = [&](std::uint64_t id) -> const Placed* {
    for (const Placed* p : controls)
      if (p->widget->gameObject().id() == id) return p;
    return nullptr;
  };

  // A panel that comes to the front gets the focus it had, else its first
  // control; a focused control that went away (a tab switched) hands it on.
  const std::uint64_t scopeId = scope.gameObject().id();
  if (scopeId != frontScope_) {
    frontScope_ = scopeId;
    std::uint64_t remembered = 0;
    if (auto it = std::find_if(remembered_.begin(), remembered_.end(),
                               [&](const auto& e) { return e.first == scopeId; });
        it != remembered_.end())
      remembered = it->second;
    if (find(remembered)) {
      focusedObject_ = remembered;
    } else if (scope.firstSelected && find(scope.firstSelected->gameObject().id())) {
      focusedObject_ = scope.firstSelected->gameObject().id();
    } else {
      focusedObject_ = 0;
    }
  }
  const Placed* current = find(focusedObject_);
  if (current == nullptr && !controls.empty()) {
    current = controls.front();
    focusedObject_ = current->widget->gameObject().id();
  }
  return current;
}

// Which arrow acts this frame: one just pressed (or the gamepad's stick just
// pushed that way), or one held long enough to repeat (in real time: menus
// run while the game's time is stopped).
std::optional<Vector2> Canvas::ArrowThisFrame(const InputState& input) {
  const double now = Engine::Get().clock().unscaledTime();
  const int stick = StickDirection(input.gamepadMove());
  const Direction* arrow = nullptr;
  for (const Direction& d : kDirections)
    if (input.GetKeyDown(d.key) || (static_cast<int>(d.key) == stick && stick != stickHeld_)) {
      arrow = &d;
      repeatKey_ = static_cast<int>(d.key);
      nextRepeat_ = now + kRepeatDelay;
    }
  stickHeld_ = stick;
  if (arrow == nullptr && repeatKey_ >= 0) {
    if (!input.GetKey(static_cast<Key>(repeatKey_)) && stick != repeatKey_) {
      repeatKey_ = -1;
    } else if (now >= nextRepeat_) {
      for (const Direction& d : kDirections)
        if (static_cast<int>(d.key) == repeatKey_) arrow = &d;
      nextRepeat_ = now + kRepeatInterval;
    }
  }
  if (arrow == nullptr) return std::nullopt;
  return arrow->along;
}

// The nearest control that way: the gap between the edges along the arrow,
// with a sideways gap counting twice as much, so the next row's control wins
// over one lined up with this control far below it, and a control straight
// below wins over a nearer one off to the side.
const Canvas::Placed* Canvas::NearestToward(const std::vector<const Placed*>& controls, const Placed& current,
                                            const Vector2& along) {
  const Rect& from = current.rect;
  const Vector2 c = Centre(from);
  const bool vertical = along.y != 0.0f;
  const Placed* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Placed* p : controls) {
    if (p == &current) continue;
    const Vector2 v = Centre(p->rect) - c;
    if (v.x * along.x + v.y * along.y <= 1.0f) continue;  // not that way
    const Rect& to = p->rect;
    const float gapAlong = vertical ? Gap(from.y, from.y + from.height, to.y, to.y + to.height)
                                    : Gap(from.x, from.x + from.width, to.x, to.x + to.width);
    const float gapAcross = vertical ? Gap(from.x, from.x + from.width, to.x, to.x + to.width)
                                     : Gap(from.y, from.y + from.height, to.y, to.y + to.height);
    const float score = gapAlong + 2.0f * gapAcross;
    if (score < bestScore) {
      bestScore = score;
      best = p;
    }
  }
  return best;
}

void Canvas::Remember(std::uint64_t scopeId) {
  for (auto& [scopeObject, focus] : remembered_)
    if (scopeObject == scopeId) {
      focus = focusedObject_;
      return;
    }
  remembered_.emplace_back(scopeId, focusedObject_);
}

ENGINE_REGISTER_COMPONENT(FocusScope) {
  type.Field("firstSelected", &FocusScope::firstSelected).Field("backButton", &FocusScope::backButton);
}

}  // namespace engine
