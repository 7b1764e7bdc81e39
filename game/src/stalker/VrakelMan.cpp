#include "game/VrakelMan.hpp"

#include "engine/AudioSource.hpp"
#include "engine/GameObject.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Physics.hpp"
#include "engine/Random.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "game/LoseGame.hpp"
#include "stalker/StalkerRules.hpp"

namespace game {

void VrakelMan::Update() {
  if (player == nullptr) return;
  engine::Transform& self = transform();
  const engine::Vector3 target = player->position();
  distanceToPlayer = glm::distance(self.position(), target);
  UpdateGlitchEffectBasedOnDistance();
  // No latch: the loss repeats every frame the figure stays this close.
  if (distanceToPlayer <= kCatchDistance) YouLose();

  const engine::Vector3 position = self.position();
  self.LookAt({target.x, position.y, target.z});

  if (IsStaredAt(position, target))
    StareFrame(engine::Time::deltaTime());
  else
    ResetTeleportation();

  // Measured again, after any jump this frame. A re-roll may land outside
  // the chase distance again; the next frame rolls once more.
  if (glm::distance(self.position(), player->position()) > chaseDistance) TeleportNearPlayer();

  // The static sounds from where the figure stands (after any move this
  // frame), so the player can turn towards it by ear.
  if (glitchAudio != nullptr) glitchAudio->transform().SetPosition(self.position());
}

engine::Vector3 ReRollSpot(const engine::Vector3& player, const engine::Vector3& from, float reach,
                           const std::function<engine::Vector3()>& draw) {
  constexpr int kTries = 32;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const engine::Vector3 p = draw();
    const engine::Vector3 spot{player.x + p.x * reach, from.y, player.z + p.z * reach};
    if (glm::distance(spot, player) >= kMinReRollDistance) return spot;
  }
  engine::Vector3 bearing{from.x - player.x, 0.0f, from.z - player.z};
  bearing = glm::length(bearing) > 1e-4f ? glm::normalize(bearing) : engine::Vector3{0.0f, 0.0f, 1.0f};
  // The horizontal distance that makes the full distance the minimum.
  const float rise = from.y - player.y;
  const float across = std::sqrt(std::max(kMinReRollDistance * kMinReRollDistance - rise * rise, 0.0f));
  return {player.x + bearing.x * across, from.y, player.z + bearing.z * across};
}

void VrakelMan::TeleportNearPlayer() {
  if (player == nullptr) return;
  const engine::Vector3 target = player->position();
  const engine::Vector3 spot = ReRollSpot(target, transform().position(), teleportDistance,
                                          [] { return engine::Random::insideUnitSphere(); });
  transform().SetPosition(spot);
  if (arrivalSound != nullptr && glm::distance(spot, target) <= kNearArrivalDistance) arrivalSound->Play();
}

void VrakelMan::TeleportInFrontOfPlayer(float distance) {
  if (player == nullptr) return;
  const engine::Vector3 f = player->forward();
  const engine::Vector3 target = player->position();
  transform().SetPosition({target.x + f.x * distance, transform().position().y, target.z + f.z * distance});
}

void VrakelMan::UpdateGlitchEffectBasedOnDistance() {
  const float intensity = GlitchIntensityAt(distanceToPlayer);
  if (glitch != nullptr) glitch->SetIntensity(intensity);
  if (glitchAudio != nullptr) glitchAudio->SetVolume(intensity);
}

void VrakelMan::ResetTeleportation() {
  teleportStage = 0;
  lookTimer = 0.0f;
  teleportTimer = 0.0f;
  isTeleporting = false;
}

void VrakelMan::YouLose() {
  // The catch shows the figure close up in the player's face (the lose
  // sequence's own figure): this one, standing a few units off, would be a
  // second figure in that frame.
  HideFigure(transform());
  if (loseGame != nullptr) loseGame->Lose();
}

void VrakelMan::HideFigure(engine::Transform& part) {
  for (auto* mesh : part.gameObject().GetComponents<engine::MeshRenderer>()) mesh->SetEnabled(false);
  for (engine::Transform* child : part.children()) HideFigure(*child);
}

bool VrakelMan::IsStaredAt(const engine::Vector3& position, const engine::Vector3& target) const {
  const engine::Vector3 offset = target - position;
  const float length = glm::length(offset);
  const engine::Vector3 dir = length > 0.00001f ? offset / length : engine::Vector3{0.0f};
  const auto hit = engine::Physics::Raycast(position, dir, raycastDistance, &gameObject());
  if (!hit || hit->gameObject == nullptr) return false;
  return AngleBetween(player->forward(), -dir) < kStareAngle && &hit->gameObject->transform() == player;
}

void VrakelMan::StareFrame(float dt) {
  lookTimer += dt;
  if (lookTimer >= lookTimeThreshold && !isTeleporting) {
    teleportTimer = 0.0f;
    isTeleporting = true;
    teleportStage = 1;
  }
  if (!isTeleporting) return;
  teleportTimer += dt;
  if (teleportTimer <= 1.0f) return;
  if (teleportStage == 1) {
    TeleportInFrontOfPlayer(6.0f);
    // The second jump ends in the catch, which has its own sound.
    if (jumpSound != nullptr) jumpSound->Play();
    teleportTimer = 0.0f;
    teleportStage = 2;
  } else if (teleportStage == 2) {
    // lookTimer stays: a stare that goes on starts a new sequence next frame.
    TeleportInFrontOfPlayer(3.0f);
    isTeleporting = false;
    teleportStage = 0;
  }
}

ENGINE_REGISTER_COMPONENT(VrakelMan) {
  type.Field("player", &VrakelMan::player)
      .Field("raycastDistance", &VrakelMan::raycastDistance)
      .Field("teleportDistance", &VrakelMan::teleportDistance)
      .Field("chaseDistance", &VrakelMan::chaseDistance)
      .Field("glitch", &VrakelMan::glitch)
      .Field("glitchAudio", &VrakelMan::glitchAudio)
      .Field("distanceToPlayer", &VrakelMan::distanceToPlayer)
      .Field("loseGame", &VrakelMan::loseGame)
      .Field("lookTimeThreshold", &VrakelMan::lookTimeThreshold)
      .Field("lookTimer", &VrakelMan::lookTimer)
      .Field("teleportTimer", &VrakelMan::teleportTimer)
      .Field("isTeleporting", &VrakelMan::isTeleporting)
      .Field("teleportStage", &VrakelMan::teleportStage)
      .Field("jumpSound", &VrakelMan::jumpSound)
      .Field("arrivalSound", &VrakelMan::arrivalSound)
      .Method("TeleportNearPlayer", &VrakelMan::TeleportNearPlayer)
      .Method("TeleportInFrontOfPlayer", &VrakelMan::TeleportInFrontOfPlayer)
      .Method("UpdateGlitchEffectBasedOnDistance", &VrakelMan::UpdateGlitchEffectBasedOnDistance)
      .Method("ResetTeleportation", &VrakelMan::ResetTeleportation)
      .Method("YouLose", &VrakelMan::YouLose)
      .Method("SetRayDistance", &VrakelMan::SetRayDistance)
      .Method("SetTeleportDistance", &VrakelMan::SetTeleportDistance)
      .Method("SetChaseDistance", &VrakelMan::SetChaseDistance);
}

}  // namespace game
