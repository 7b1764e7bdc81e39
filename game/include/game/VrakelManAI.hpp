// VrakelManAI: the stalker that moves a navigation-mesh agent, only ever by
// warping. While unobserved it jumps behind the player every
// `teleportationCooldown` seconds (nearer as pages are collected); after a
// stare of `stareTimeToTeleport` seconds it jumps in front of the player.
// Within 5 units it calls the game manager's game-over hook.
//
// The stare test is the view angle alone (within 45 degrees), with no line
// of sight. Timers run on scaled time.
#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {
class AudioSource;
class GlitchEffect;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class GameManager;

class VrakelManAI final : public engine::Component {
 public:
  engine::NavMeshAgent* agent = nullptr;  // this object's own, taken at start
  engine::Transform* target = nullptr;    // the player
  float teleportationCooldown = 10.0f;    // seconds between unobserved jumps
  float lastTeleportationTime = -10.0f;   // scaled time of the last unobserved jump
  float stareTimeToTeleport = 5.0f;       // seconds of stare before a jump in front
  float playerStareTime = 0.0f;
  bool isPlayerLookingAtMe = false;
  bool hasPlayedStareSound = false;  // since the last unobserved jump
  engine::GlitchEffect* glitch = nullptr;
  engine::AudioSource* stareSound = nullptr;  // null: this object's own audio source
  engine::AudioSource* glitchAudio = nullptr;
  engine::AudioSource* distanceBasedAudio = nullptr;
  int pages = 0;  // pages collected, as told by UpdatePagesCount
  float distanceToPlayer = 0.0f;
  GameManager* gameManager = nullptr;  // found in the scene at start

  // Takes and stops the agent, finds the game manager and the stare sound.
  void Start() override;
  void Update() override;

  // Turns to face the target about the vertical axis.
  void LookAtTarget();
  // Whether the target looks at the figure this frame; counts the stare time.
  void CheckPlayerStare();
  // Tearing intensity and both sounds' volume from distanceToPlayer.
  void UpdateGlitchEffectBasedOnDistance();
  // Warps to the mesh in front of the target: 10 units ahead while stared at
  // from within 30, else 5.
  void TeleportCloseToPlayer();
  // Warps to the mesh 30 to 90 - 10 * pages units behind the target.
  void TeleportNearPlayer();
  // One more page collected.
  void UpdatePagesCount() { ++pages; }

 private:
  // Warps the agent to the mesh point nearest `candidate`, if one lies within
  // 10 units; else the figure stays.
  void WarpNear(const engine::Vector3& candidate);
};

}  // namespace game
