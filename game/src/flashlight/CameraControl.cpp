// CameraControl: zooms a camera while the 1 or 2 key, or an on-screen plus or
// minus button, is held, with a zoom sound. A key and a button held together
// both apply in the same frame. Only releasing a key stops the sound.
#include <algorithm>

#include "engine/AudioSource.hpp"
#include "engine/Camera.hpp"
#include "engine/Component.hpp"
#include "engine/Input.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/Ui.hpp"
#include "flashlight/HoldButton.hpp"

namespace game {

class CameraControl final : public engine::Component {
 public:
  static constexpr float MinZoom = 3.0f;
  static constexpr float MaxZoom = 60.0f;
  static constexpr float ZoomSpeed = 25.0f;  // degrees per second

  engine::Camera* cameraPlayer = nullptr;
  float Zoom = 60.0f;  // field of view, degrees
  engine::AudioSource* audioSource = nullptr;
  engine::Button* plusButton = nullptr;   // carries a HoldButton
  engine::Button* minusButton = nullptr;  // carries a HoldButton

  // Moves Zoom by direction * ZoomSpeed * dt within the bounds and starts the sound.
  void AdjustZoom(float direction) {
    Zoom = std::clamp(Zoom + direction * ZoomSpeed * engine::Time::deltaTime(), MinZoom, MaxZoom);
    if (cameraPlayer) cameraPlayer->SetFieldOfView(Zoom);
    if (audioSource && !audioSource->isPlaying()) audioSource->Play();
  }

  // Whether a step in that direction would change Zoom.
  bool CanAdjustZoom(float direction) const {
    return (direction > 0 && Zoom < MaxZoom) || (direction < 0 && Zoom > MinZoom);
  }

  void Update() override {
    using engine::Input;
    using engine::Key;
    if (Input::GetKey(Key::Alpha1) && Zoom < MaxZoom) {
      AdjustZoom(1.0f);
    } else if (Input::GetKey(Key::Alpha2) && Zoom > MinZoom) {
      AdjustZoom(-1.0f);
    } else if (Input::GetKeyUp(Key::Alpha1) || Input::GetKeyUp(Key::Alpha2)) {
      if (audioSource) audioSource->Stop();
    }
    if (Held(plusButton) && Zoom < MaxZoom) AdjustZoom(1.0f);
    if (Held(minusButton) && Zoom > MinZoom) AdjustZoom(-1.0f);
  }

 private:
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
      .Method("AdjustZoom", &CameraControl::AdjustZoom);
}

}  // namespace game
