/*
 * Drives a figure that turns to face its target and moves only by warping on the navigation mesh.
 * Each frame Update takes the stare state and the distance, sets the glitch from the distance, and
 * then picks one outcome: the catch, a jump in front of a target that has stared long enough, or a
 * jump behind one that looks away once the cooldown is over. The helpers share their results
 * through the component's fields, so their order in Update matters.
 */
#include "game/VrakelManAI.hpp"

#include "engine/AudioSource.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/NavMesh.hpp"
#include "engine/NavMeshAgent.hpp"
#include "engine/Random.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "game/GameManager.hpp"
#include "stalker/StalkerRules.hpp"

namespace game {

namespace {
// How far from a wished-for spot the mesh is searched for a place to stand.
constexpr float kNavMeshSearchDistance = 10.0f;

// The target's view direction, flattened onto the ground (not renormalised).
engine::Vector3 FlatForward(const engine::Transform& t) {
  // Looking up or down shortens the result: at 60 degrees down its length is 0.5, so a reach of 10
  // lands only 5 away.
  const engine::Vector3 f = t.forward();
  return {f.x, 0.0f, f.z};
}
}  // namespace

void VrakelManAI::Start() {
  // Replaces whatever the agent field held, unlike stareSound, which is looked up only when unset.
  agent = GetComponent<engine::NavMeshAgent>();
  if (agent != nullptr) agent->Stop();  // it never walks, it only warps
  gameManager = gameObject().world().FindObjectOfType<GameManager>();
  if (stareSound == nullptr) stareSound = GetComponent<engine::AudioSource>();
}

void VrakelManAI::Update() {
  if (target == nullptr) return;
  LookAtTarget();
  CheckPlayerStare();
  // Measured before any jump of this frame, so the glitch and the catch answer to a new spot one
  // frame later.
  distanceToPlayer = glm::distance(transform().position(), target->position());
  UpdateGlitchEffectBasedOnDistance();
  // While the target stays this close, GameOver is called every frame and the stare and teleport
  // steps are skipped.
  if (distanceToPlayer <= kCatchDistance) {
    if (gameManager != nullptr) gameManager->GameOver();
    return;
  }
  if (isPlayerLookingAtMe) {
    if (!hasPlayedStareSound) {
      if (stareSound != nullptr) stareSound->Play();
      // The sound plays once, then stays quiet through further stares until the figure has made a
      // jump behind the target.
      hasPlayedStareSound = true;
    }
    if (playerStareTime >= stareTimeToTeleport) {
      TeleportCloseToPlayer();
      // The next close jump needs a full stare again, even if the target never looks away.
      playerStareTime = 0.0f;
    }
  } else if (engine::Time::time() - lastTeleportationTime > teleportationCooldown) {
    // The cooldown keeps running during a stare and is not restarted by a close jump, so looking
    // away after a long stare can bring this jump in the same frame.
    TeleportNearPlayer();
    hasPlayedStareSound = false;
    lastTeleportationTime = engine::Time::time();
  }
}

void VrakelManAI::LookAtTarget() {
  if (target == nullptr) return;
  const engine::Vector3 own = transform().position();
  const engine::Vector3 to = target->position();
  // The height difference is dropped so the figure turns about the vertical axis and does not
  // tilt.
  transform().SetRotation(engine::LookRotation({to.x - own.x, 0.0f, to.z - own.z}));
}

void VrakelManAI::CheckPlayerStare() {
  if (target == nullptr) return;
  // Only the angle counts: no ray is cast, so a figure behind a wall is also looked at. The angle
  // is taken in 3D, with the view's pitch included.
  isPlayerLookingAtMe =
      AngleBetween(transform().position() - target->position(), target->forward()) < kStareAngle;
  if (isPlayerLookingAtMe)
    playerStareTime += engine::Time::deltaTime();
  else
    playerStareTime = 0.0f;
}

void VrakelManAI::UpdateGlitchEffectBasedOnDistance() {
  const float intensity = GlitchIntensityAt(distanceToPlayer);
  if (glitch != nullptr) glitch->SetIntensity(intensity);
  if (glitchAudio != nullptr) glitchAudio->SetVolume(intensity);
  if (distanceBasedAudio != nullptr) distanceBasedAudio->SetVolume(intensity);
}

void VrakelManAI::TeleportCloseToPlayer() {
  if (target == nullptr) return;
  // Uses the stare flag and distance Update has just set: stared at from 20 units away it aims 10
  // ahead of the target, from 40 away only 5.
  const float reach = isPlayerLookingAtMe && distanceToPlayer <= 30.0f ? 10.0f : 5.0f;
  WarpNear(target->position() + FlatForward(*target) * reach);
}

// Aims behind the target, against its flattened view. With no pages the reach is drawn from 30 to
// 90, with 3 pages from 30 to 60, so the figure tends to land closer as pages grows.
void VrakelManAI::TeleportNearPlayer() {
  if (target == nullptr) return;
  // Both ends included; from 7 pages on the upper bound drops below 30 and
  // the reach lies between the two.
  const float reach = engine::Random::Range(30.0f, 90.0f - 10.0f * static_cast<float>(pages));
  WarpNear(target->position() - FlatForward(*target) * reach);
}

void VrakelManAI::WarpNear(const engine::Vector3& candidate) {
  const auto point = engine::NavMesh::NearestPoint(candidate, kNavMeshSearchDistance);
  // With no mesh point in range or no agent the figure stays where it is, while Update still
  // resets its stare time or cooldown as after a jump.
  if (point && agent != nullptr) agent->Warp(*point);
}

ENGINE_REGISTER_COMPONENT(VrakelManAI) {
  type.Field("agent", &VrakelManAI::agent)
      .Field("target", &VrakelManAI::target)
      .Field("teleportationCooldown", &VrakelManAI::teleportationCooldown)
      .Field("lastTeleportationTime", &VrakelManAI::lastTeleportationTime)
      .Field("stareTimeToTeleport", &VrakelManAI::stareTimeToTeleport)
      .Field("playerStareTime", &VrakelManAI::playerStareTime)
      .Field("isPlayerLookingAtMe", &VrakelManAI::isPlayerLookingAtMe)
      .Field("hasPlayedStareSound", &VrakelManAI::hasPlayedStareSound)
      .Field("glitch", &VrakelManAI::glitch)
      .Field("stareSound", &VrakelManAI::stareSound)
      .Field("glitchAudio", &VrakelManAI::glitchAudio)
      .Field("distanceBasedAudio", &VrakelManAI::distanceBasedAudio)
      .Field("pages", &VrakelManAI::pages)
      .Field("distanceToPlayer", &VrakelManAI::distanceToPlayer)
      .Method("LookAtTarget", &VrakelManAI::LookAtTarget)
      .Method("CheckPlayerStare", &VrakelManAI::CheckPlayerStare)
      .Method("UpdateGlitchEffectBasedOnDistance", &VrakelManAI::UpdateGlitchEffectBasedOnDistance)
      .Method("TeleportCloseToPlayer", &VrakelManAI::TeleportCloseToPlayer)
      .Method("TeleportNearPlayer", &VrakelManAI::TeleportNearPlayer)
      .Method("UpdatePagesCount", &VrakelManAI::UpdatePagesCount);
}

}  // namespace game
