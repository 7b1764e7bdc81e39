// AutoPlayer: the built-in player behind `--autoplay`.
//
// It plays a match the way a person does, through input only: it closes
// adverts by pressing their close buttons, presses Play in the menu and Next
// on the loading screen, walks to each page along the navigation mesh with
// W (and LeftShift while it has breath), turns with the mouse, looks at the
// page and presses E, keeps the flashlight lit with F, picks up batteries and
// puts one in with T when the charge runs low, and looks away when the
// screen's glitch grows strong. It knows where things lie (pages, batteries,
// the stalker) and reads what the screen shows (buttons, the charge bar,
// the glitch); it changes nothing in the world itself.
//
// Call BeforeFrame after the backend's input and before Engine::Frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.hpp"
#include "engine/Math.hpp"

namespace engine {
class Engine;
class GameObject;
class FirstPersonController;
class FirstPersonLook;
class GlitchEffect;
class World;
}  // namespace engine

namespace game {

class FlashLightSystems;
class GameManager;
class LoseGame;

class AutoPlayer {
 public:
  struct Outcome {
    bool won = false;
    double seconds = 0.0;  // of play, from the match's first frame
    int pages = 0;
  };

  explicit AutoPlayer(engine::Engine& engine);

  // Looks at the current frame's world and screen and sets this frame's input.
  void BeforeFrame();

  // How the latest match ended, once one has. After a match the player goes
  // back to the menu and plays the next.
  std::optional<Outcome> outcome() const {
    return outcomes_.empty() ? std::nullopt : std::optional<Outcome>(outcomes_.back());
  }
  // Every match played so far, in order.
  const std::vector<Outcome>& outcomes() const { return outcomes_; }
  // "won in 312.5 s with 8 pages" / "lost in 80.2 s with 3 pages".
  static std::string Describe(const Outcome& outcome);

 private:
  // Within this horizontal distance of an item the bot stops to aim and take it.
  static constexpr float kReach = 2.5f;
  // How far from an item it stands to take it.
  static constexpr float kStandOff = 1.4f;
  // How far from a near stalker's direction the view stays, in degrees.
  static constexpr float kLookAway = 75.0f;
  // Nearer than this to the stalker the player walks round it (it catches at 5 m).
  static constexpr float kKeepClear = 10.0f;

  enum class Want { Page, Battery, Any };
  struct Skip {
    std::uint64_t id;
    double until;
  };

  engine::World& world() const;
  double Now() const;
  bool CloseAdverts();
  bool ClickButton(const std::vector<std::string>& captions);
  void ForgetMatch();
  bool FindMatch();
  void PlayMatch();
  void KeepLight();
  // Turns the view towards `target`; true once aimed at it.
  bool Aim(const engine::Vector3& target);
  // Moves the mouse to turn the view by these many degrees, at a person's pace.
  void Turn(float yawError, float pitchError);
  // Turns towards the heading `viewYaw` (level) and holds the keys that walk
  // along `direction` (none for a zero one); true when that is straight ahead.
  bool Walk(const engine::Vector3& direction, float viewYaw);
  // A path along the navigation mesh that keeps clear of the stalker if it can.
  std::vector<engine::Vector3> Plan(const engine::Vector3& from, const engine::Vector3& to);
  // A heading to walk off in when the player is held up.
  engine::Vector3 WayOut(const engine::Vector3& feet);
  // `heading`, bent to walk round the stalker at a safe distance.
  engine::Vector3 KeepClear(engine::Vector3 heading) const;
  // `wantedYaw`, or a heading that keeps a near stalker out of the view.
  float ViewYaw(float wantedYaw) const;
  void FollowPath(const engine::Vector3& goal, float distance);
  // The nearest active item of the kind wanted that is not being skipped,
  // nearer than `distance` (which it lowers to the item's).
  engine::GameObject* NearestItem(const engine::Vector3& eye, Want want, double now, float& distance);
  // True when nothing stands between `eye` and the item.
  bool InSight(const engine::Vector3& eye, const engine::GameObject& item) const;
  // A point of the navigation mesh from which the item can be seen and taken.
  engine::Vector3 StandPoint(const engine::GameObject& item) const;
  void Click(const engine::Vector2& point);
  void Hold(engine::Key key, bool held);
  void Tap(engine::Key key);
  void Finish(bool won);

  engine::Engine& engine_;
  std::vector<Outcome> outcomes_;
  bool matchOver_ = false;  // the match in this scene has ended
  std::string scene_;
  std::uint64_t sceneFrames_ = 0;     // frames since the current scene loaded
  std::uint64_t lastClickFrame_ = 0;  // the menus are pressed at a person's pace
  std::uint64_t advertSince_ = 0;     // frame an advert was first seen
  bool pointerDown_ = false;
  std::vector<engine::Key> tapped_;
  bool held_[static_cast<int>(engine::Key::Count)] = {};

  // The match, found again whenever the level loads.
  std::uint64_t playerId_ = 0;
  engine::FirstPersonLook* look_ = nullptr;
  engine::FirstPersonController* controller_ = nullptr;
  GameManager* manager_ = nullptr;
  FlashLightSystems* flashlight_ = nullptr;
  LoseGame* lose_ = nullptr;
  engine::GlitchEffect* glitch_ = nullptr;
  std::uint64_t stalkerId_ = 0;
  std::vector<std::uint64_t> items_;  // pages and batteries
  std::vector<Skip> skipped_;         // items given up on for a while
  double matchStart_ = -1.0;
  int pages_ = 0;
  std::uint64_t targetId_ = 0;
  double targetSince_ = 0.0;
  engine::Vector3 standPoint_{0.0f};
  std::vector<engine::Vector3> path_;
  std::size_t corner_ = 0;
  std::uint64_t planFrame_ = 0;
  engine::Vector3 lastPosition_{0.0f};
  double stuckSince_ = 0.0;
  double escapeUntil_ = 0.0;
  engine::Vector3 escape_{0.0f};
  int escapes_ = 0;
  std::uint64_t lastTakeFrame_ = 0;
  std::uint64_t lastLightFrame_ = 0;
  double lastReport_ = 0.0;
};

}  // namespace game
