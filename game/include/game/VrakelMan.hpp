// VrakelMan: the stalker that moves itself. It keeps within `chaseDistance`
// of the player by re-rolling a random place around them, answers a stare of
// `lookTimeThreshold` seconds with two jumps into the player's face (6 units,
// then 3, a second apart), and ends the match when it stands within 5 units.
//
// The stare needs a clear line: a ray from the figure towards the player,
// `raycastDistance` long, must hit the player's object first (the figure's
// own colliders are skipped), and the player's view must point at the figure
// within 45 degrees. Any frame without that resets the stare and the jumps.
// The glitch sound is moved to the figure every frame: it is heard from
// where the figure stands, its volume still set by the distance rule.
// Timers run on scaled time; distance, glitch, catch and re-roll run every
// frame, also while the game stands at time scale 0.
#pragma once

#include <functional>

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {
class AudioSource;
class GlitchEffect;
class Transform;
}  // namespace engine

namespace game {

class LoseGame;

// Where a re-roll of a figure standing at `from` around `player` lands: a
// point of the unit ball from `draw`, flattened onto the ground and scaled by
// `reach`, at the figure's height; drawn again while it lies nearer than
// 12 units (the full distance, as the catch measures it). The spots kept
// keep the ball's uniform spread beyond that distance. A reach too short to
// leave any such spot ends the drawing after a few tries: the figure keeps
// its bearing from the player, out at exactly 12 units.
engine::Vector3 ReRollSpot(const engine::Vector3& player, const engine::Vector3& from, float reach,
                           const std::function<engine::Vector3()>& draw);

class VrakelMan final : public engine::Component {
 public:
  engine::Transform* player = nullptr;
  float raycastDistance = 10.0f;   // reach of the line-of-sight ray
  float teleportDistance = 50.0f;  // radius scale of the re-roll around the player
  float chaseDistance = 30.0f;     // farther than this, the figure re-rolls
  engine::GlitchEffect* glitch = nullptr;
  engine::AudioSource* glitchAudio = nullptr;
  float distanceToPlayer = 0.0f;  // measured at the start of this frame
  LoseGame* loseGame = nullptr;
  float lookTimeThreshold = 3.0f;  // seconds of stare before the jumps begin
  float lookTimer = 0.0f;
  float teleportTimer = 0.0f;  // seconds since the current jump stage began
  bool isTeleporting = false;
  int teleportStage = 0;  // 0 none, 1 before the first jump, 2 before the second
  // Optional: played as the first jump lands in the player's face.
  engine::AudioSource* jumpSound = nullptr;
  // Optional: played when a re-roll lands within 15 units, so a near
  // arrival is heard where it happens.
  engine::AudioSource* arrivalSound = nullptr;

  void Start() override { TeleportNearPlayer(); }
  void Update() override;

  // Re-rolls the position around the player: a uniform point of the unit
  // ball, flattened onto the ground and scaled by teleportDistance; the
  // figure keeps its height. Never nearer than 12 units (see ReRollSpot).
  void TeleportNearPlayer();
  // Places the figure `distance` units along the player's view, keeping its
  // height; the view's horizontal part is not renormalised.
  void TeleportInFrontOfPlayer(float distance);
  // Tearing intensity and glitch volume from distanceToPlayer.
  void UpdateGlitchEffectBasedOnDistance();
  // Back to no stare and no jump sequence.
  void ResetTeleportation();
  // Tells loseGame the player was caught; the figure's meshes are switched
  // off, as the catch shows its own figure in the player's face.
  void YouLose();
  void SetRayDistance(float a) { raycastDistance = a; }
  void SetTeleportDistance(float a) { teleportDistance = a; }
  void SetChaseDistance(float b) { chaseDistance = b; }

 private:
  // A ray from the figure reaches the player first, and the player faces it.
  bool IsStaredAt(const engine::Vector3& position, const engine::Vector3& target) const;
  // One frame of stare: the timers and the two jumps.
  void StareFrame(float dt);
  // Switches off the meshes of `part` and everything below it.
  static void HideFigure(engine::Transform& part);
};

}  // namespace game
