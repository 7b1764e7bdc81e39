/*
 * Builds and drives a full-screen notice about flashing images, with a toggle that reduces them
 * and a button to go on. Start creates the widgets as children of its own object and links the
 * toggle with ComfortSettings in both directions; Update adds keyboard and gamepad control by
 * moving one focus between toggle and button. Continue records the notice as seen, then loads
 * nextScene or, if that is empty, hides the object, so the component can serve as a scene of its
 * own or as an overlay.
 */
#include "game/PhotosensitivityWarning.hpp"

#include <cmath>
#include <utility>

#include "engine/Application.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "game/Actions.hpp"
#include "game/ComfortSettings.hpp"

namespace game {

namespace {

// Reference pixels of a 1920 x 1080 canvas, from the screen's centre.
constexpr engine::Vector2 kTogglePosition{-250.0f, 120.0f};
constexpr engine::Vector2 kToggleSize{70.0f, 70.0f};
// Positive y is further down: the title sits at -360, this button at 390.
constexpr engine::Vector2 kButtonPosition{0.0f, 390.0f};
constexpr engine::Vector2 kButtonSize{420.0f, 110.0f};
// Added on each side, so the 420 x 110 button gets a 444 x 134 frame.
constexpr float kFocusMargin = 12.0f;
// How far the stick is pushed before it moves the focus, once per push.
constexpr float kStickPush = 0.5f;

const engine::Color kPanel{0.02f, 0.02f, 0.025f, 1.0f};
const engine::Color kTitle{0.95f, 0.82f, 0.55f, 1.0f};
const engine::Color kBody{0.9f, 0.9f, 0.9f, 1.0f};
const engine::Color kHint{0.62f, 0.62f, 0.62f, 1.0f};
const engine::Color kFocus{0.95f, 0.82f, 0.55f, 1.0f};

std::string Caption(std::string_view english) { return engine::Localization::Current().Translate(english); }

// The parent's world makes the object; the caller gets a reference to keep, not ownership.
template <class T>
T& Child(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
         engine::Vector2 size) {
  engine::GameObject& object = parent.world().CreateObject(name);
  object.transform().SetParent(&parent.transform(), false);
  T& widget = object.AddComponent<T>();
  widget.position = position;
  widget.size = size;
  return widget;
}

// The English phrase is the key for the lookup, which happens once, as the label is built.
engine::Text& Label(engine::GameObject& parent, const std::string& name, std::string_view english,
                    engine::Vector2 position, engine::Vector2 size, float fontSize, engine::Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  auto& text = Child<engine::Text>(parent, name, position, size);
  text.text = Caption(english);
  text.fontSize = fontSize;
  text.color = color;
  text.alignment = alignment;
  return text;
}

}  // namespace

// A missing key reads 0, so the notice counts as unseen until Continue has run.
bool PhotosensitivityWarning::Seen() { return engine::KeyValueStore::Current().GetInt(kSeenKey, 0) == 1; }

void PhotosensitivityWarning::Show() { gameObject().SetActive(true); }

void PhotosensitivityWarning::Continue() {
  engine::KeyValueStore& store = engine::KeyValueStore::Current();
  store.SetInt(kSeenKey, 1);
  // At once: a crash in the first match must not bring the notice back.
  store.Save();
  // An empty nextScene means the notice lies over a scene already loaded, so hiding it is enough.
  if (nextScene.empty())
    gameObject().SetActive(false);
  else
    engine::SceneManager::LoadScene(nextScene);
}

// Valid only after Start has made both widgets, as PlaceFocusFrame dereferences the result.
const engine::Widget* PhotosensitivityWarning::focused() const {
  if (focusOnToggle_) return toggle_;
  return button_;
}

void PhotosensitivityWarning::Start() {
  engine::GameObject& self = gameObject();
  // Opaque: nothing of the level or the menu shows or takes a press through it.
  auto& panel = Child<engine::Image>(self, "WarningPanel", {0.0f, 0.0f}, {4000.0f, 4000.0f});
  panel.color = kPanel;
  Label(self, "WarningTitle", "Photosensitivity warning", {0.0f, -360.0f}, {1600.0f, 110.0f}, 72.0f, kTitle);
  Label(self, "WarningText",
        "This game has flashing images, static that fills the screen and sudden changes of brightness. "
        "In a small number of people they can trigger seizures, even in those who have never had one. "
        "If you feel dizzy, your sight changes, your eyes or muscles twitch or you lose awareness, stop "
        "playing at once and see a doctor.",
        {0.0f, -130.0f}, {1400.0f, 300.0f}, 38.0f, kBody);
  // Made before the toggle and the button so that it lies behind them. It is no raycast target, so
  // the margin that shows around a widget takes no presses.
  focusFrame_ = &Child<engine::Image>(self, "WarningFocus", kButtonPosition, kButtonSize);
  focusFrame_->color = kFocus;
  focusFrame_->raycastTarget = false;
  toggle_ = &Child<engine::Toggle>(self, "ReduceFlashingToggle", kTogglePosition, kToggleSize);
  // Positions are centres: the toggle's right edge is at -250 + 35 = -215, and the label, 600 wide
  // and centred at -250 + 360 = 110, starts at -190, which leaves a gap of 25.
  Label(self, "ReduceFlashingLabel", "Reduce flashing",
        {kTogglePosition.x + 60.0f + 300.0f, kTogglePosition.y}, {600.0f, 80.0f}, 44.0f, kBody,
        engine::TextAnchor::MiddleLeft);
  Label(self, "ReduceFlashingHint", "No static bursts from the glitch and no snapping police lights.",
        {0.0f, kTogglePosition.y + 85.0f}, {1400.0f, 60.0f}, 32.0f, kHint);
  Label(self, "WarningSettingsHint", "You can change this at any time in Settings.",
        {0.0f, kTogglePosition.y + 140.0f}, {1400.0f, 60.0f}, 32.0f, kHint);
  button_ = &Child<engine::Button>(self, "WarningContinue", kButtonPosition, kButtonSize);
  button_->text = Caption("Continue");
  button_->fontSize = 44.0f;
  button_->color = {0.15f, 0.15f, 0.15f, 0.95f};
  button_->textColor = {0.9f, 0.9f, 0.9f, 1.0f};
  button_->AddListener([this] { Continue(); });

  // The stored value goes in before the listener is added, so loading it writes nothing back.
  toggle_->SetIsOn(ComfortSettings::IsOn(Comfort::ReduceFlashing));
  toggle_->AddListener([](bool on) { ComfortSettings::SetOn(Comfort::ReduceFlashing, on); });
  // Brings a change made elsewhere to the toggle. The value passed in is ignored and the setting
  // read afresh.
  comfortListener_ = ComfortSettings::AddListener([this](Comfort setting, float) {
    if (setting == Comfort::ReduceFlashing && toggle_ != nullptr)
      toggle_->SetIsOn(ComfortSettings::IsOn(Comfort::ReduceFlashing));
  });
  PlaceFocusFrame();
  // The notice is read with a free pointer, also over a match.
  engine::Cursor::SetVisible(true);
  engine::Cursor::SetLockState(engine::CursorLockMode::None);
}

void PhotosensitivityWarning::Update() {
  using engine::Input;
  using engine::Key;
  // There is nothing to steer until Start has built the widgets.
  if (toggle_ == nullptr) return;
  // Enter goes on whichever widget has the focus. The return keeps a Space press in the same frame
  // from calling Continue a second time.
  if (Input::GetKeyDown(Key::Enter)) {
    Continue();
    return;
  }
  if (Input::GetKeyDown(Key::Up) || Input::GetKeyDown(Key::Down) || Input::GetKeyDown(Key::Tab)) MoveFocus();
  const float stick = Input::gamepadMove().y;
  // stickHeld_ makes a push count once: readings of 0.6, 0.8, 0.2 and 0.7 in four frames move the
  // focus at the first and the last. It is updated after the test, so the test sees the previous
  // frame's state.
  if (std::abs(stick) >= kStickPush && !stickHeld_) MoveFocus();
  stickHeld_ = std::abs(stick) >= kStickPush;
  // The gamepad's A is the Take action (E on the keyboard, unless rebound).
  if (Input::GetKeyDown(Key::Space) || Input::GetActionDown(actions::Take)) {
    if (focusOnToggle_)
      toggle_->SetIsOn(!toggle_->isOn);
    else
      Continue();
  }
}

// The callback held by ComfortSettings captures this, so it has to go with the component. The
// exchange zeroes the handle, so the same one is not removed twice.
void PhotosensitivityWarning::OnDestroy() {
  ComfortSettings::RemoveListener(std::exchange(comfortListener_, 0));
}

// With just two stops, forward and back are the same flip, which is why Up, Down, Tab and either
// stick direction all come here.
void PhotosensitivityWarning::MoveFocus() {
  focusOnToggle_ = !focusOnToggle_;
  PlaceFocusFrame();
}

// A lit frame just larger than the widget in focus, drawn behind it.
void PhotosensitivityWarning::PlaceFocusFrame() {
  if (focusFrame_ == nullptr) return;
  const engine::Widget& target = *focused();
  focusFrame_->position = target.position;
  focusFrame_->size = target.size + engine::Vector2(2.0f * kFocusMargin);
}

ENGINE_REGISTER_COMPONENT(PhotosensitivityWarning) {
  type.Field("nextScene", &PhotosensitivityWarning::nextScene)
      .Method("Show", &PhotosensitivityWarning::Show)
      .Method("Continue", &PhotosensitivityWarning::Continue);
}

}  // namespace game
