// CameraControl: zooms a camera while the widen or narrow action (1 and 2
// unless rebound), or an on-screen plus or minus button, is held, with a zoom
// sound. A key and a button held together both apply in the same frame. Only
// releasing a key stops the sound.
//
// The zoom works relative to the player's base field of view (a comfort
// setting, 60 degrees unless changed): at 60 it runs from 3 to 60 degrees at
// 25 degrees a second; at another base every figure scales with it, so the
// zoom's range and feel are the same, only wider or narrower. A change of the
// base while playing keeps the zoom where it was relative to it.
#include <algorithm>

#include "engine/AudioSource.hpp"
#include "engine/Camera.hpp"
#include "engine/Component.hpp"
#include "engine/Input.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/Ui.hpp"
#include "flashlight/HoldButton.hpp"
#include "game/Actions.hpp"
#include "game/ComfortSettings.hpp"

namespace game {

class CameraControl final : public engine::Component {
 public:
  // The figures at the reference base of 60 degrees.
  static constexpr float kReferenceBase = 60.0f;
  static constexpr float kMinZoom = 3.0f;
  static constexpr float kZoomSpeed = 25.0f;  // degrees per second

  engine::Camera* cameraPlayer = nullptr;
  float Zoom = 60.0f;  // field of view, degrees; as authored, relative to the reference base
  engine::AudioSource* audioSource = nullptr;
  engine::Button* plusButton = nullptr;   // carries a HoldButton
  engine::Button* minusButton = nullptr;  // carries a HoldButton

  // The bounds of Zoom and its rate in degrees per second, for the current base.
  float MinZoom() const { return base_ * (kMinZoom / kReferenceBase); }
  float MaxZoom() const { return base_; }
  float ZoomSpeed() const { return base_ * (kZoomSpeed / kReferenceBase); }

  // Moves Zoom by direction * ZoomSpeed * dt within the bounds and starts the sound.
  void AdjustZoom(float direction) {
    Zoom = std::clamp(Zoom + direction * ZoomSpeed() * engine::Time::deltaTime(), MinZoom(), MaxZoom());
    if (cameraPlayer) cameraPlayer->SetFieldOfView(Zoom);
    if (audioSource && !audioSource->isPlaying()) audioSource->Play();
  }

  // Whether a step in that direction would change Zoom.
  bool CanAdjustZoom(float direction) const {
    return (direction > 0 && Zoom < MaxZoom()) || (direction < 0 && Zoom > MinZoom());
  }

  // A new base field of view; the zoom keeps its place relative to it.
  void SetBaseFieldOfView(float degrees) {
    if (!(degrees > 0.0f)) return;
    Zoom *= degrees / base_;
    base_ = degrees;
    Zoom = std::clamp(Zoom, MinZoom(), MaxZoom());
    if (cameraPlayer) cameraPlayer->SetFieldOfView(Zoom);
  }

  void Start() override {
    SetBaseFieldOfView(ComfortSettings::Get(Comfort::FieldOfView));
    listener_ = ComfortSettings::AddListener([this](Comfort setting, float value) {
      if (setting == Comfort::FieldOfView) SetBaseFieldOfView(value);
    });
  }

  void OnDestroy() override { ComfortSettings::RemoveListener(listener_); }

  void Update() override {
    using engine::Action;
    using engine::Input;
    if (Input::GetAction(actions::WidenView) && Zoom < MaxZoom()) {
      AdjustZoom(1.0f);
    } else if (Input::GetAction(actions::NarrowView) && Zoom > MinZoom()) {
      AdjustZoom(-1.0f);
    } else if (Input::GetActionUp(actions::WidenView) || Input::GetActionUp(actions::NarrowView)) {
      if (audioSource) audioSource->Stop();
    }
    if (Held(plusButton) && Zoom < MaxZoom()) AdjustZoom(1.0f);
    if (Held(minusButton) && Zoom > MinZoom()) AdjustZoom(-1.0f);
  }

 private:
  float base_ = kReferenceBase;
  engine::ListenerId listener_ = 0;

  static bool Held(const engine::Button* button) {
    const HoldButton* hold = button ? button->GetComponent<HoldButton>() : nullptr;
    return hold && hold->IsHeld();
  }
};

ENGINE_REGISTER_COMPONENT(CameraControl) {
  type.Field("cameraPlayer", &CameraControl::cameraPlayer)
      .Field("Zoom", &CameraControl::Zoom)
      .Field("audioSource", &CameraControl::audioSource)
      .Field("plusButton", &CameraControl::plusButton)
      .Field("minusButton", &CameraControl::minusButton)
      .Method("AdjustZoom", &CameraControl::AdjustZoom)
      .Method("SetBaseFieldOfView", &CameraControl::SetBaseFieldOfView);
}

}  // namespace game
