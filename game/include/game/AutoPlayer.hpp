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
// The exploring player (Mode::Explore) plays the same way but knows only what
// it has seen through Sight (the camera's view, lit by the flashlight, lamps
// or glows) and where it has been: it heads for the items and landmarks it
// has seen, searches the walls of each landmark it reaches, and otherwise
// walks off into ground it has not lit yet, stopping to look round. The
// navigation mesh only walks it to a point it chose; it never tells it where
// anything lies.
//
// Call BeforeFrame after the backend's input and before Engine::Frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

namespace autoplay {
class Memory;
struct KnownItem;
struct KnownLandmark;
}  // namespace autoplay

class AutoPlayer {
 public:
  enum class Mode {
    AllKnowing,  // knows where every page, battery and the stalker is
    Explore,     // knows only what it has seen
  };

  struct Outcome {
    bool won = false;
    double seconds = 0.0;  // of play, from the match's first frame
    int pages = 0;
    std::vector<double> pageSeconds;  // when each page was taken, from the match's first frame
    double darkSeconds = 0.0;         // of play with the flashlight out
    bool explored = false;            // played by the exploring player
    std::vector<std::string> unseen;  // explorer: the pages it never saw, "Page3 at (-2.5, 64.0)"
    // How the threat felt, by the pages held at the time (index 0 to 8):
    // seconds played, and of them the tearing summed over time and the
    // seconds with the stalker within 15 m. Read from the world for the
    // report; the player never acts on it.
    std::vector<double> secondsByPages, tearingByPages, nearByPages;
    // A loss: seconds from the stalker's last move to the catch, and
    // whether the explorer saw it in between (explorer only).
    double leadSeconds = -1.0;
    bool seenSinceMove = false;
  };

  explicit AutoPlayer(engine::Engine& engine, Mode mode = Mode::AllKnowing);
  ~AutoPlayer();

  // Looks at the current frame's world and screen and sets this frame's input.
  void BeforeFrame();

  // How the latest match ended, once one has. After a match the player goes
  // back to the menu and plays the next.
  std::optional<Outcome> outcome() const {
    return outcomes_.empty() ? std::nullopt : std::optional<Outcome>(outcomes_.back());
  }
  // The match being played, as it stands, when one is under way.
  std::optional<Outcome> progress() const;
  // Every match played so far, in order.
  const std::vector<Outcome>& outcomes() const { return outcomes_; }
  // "won in 312.5 s with 8 pages" / "lost in 80.2 s with 3 pages"; the
  // explorer's adds "; pages at 40.1 95.0 s; light out 12.0 s" and, when it
  // missed some, "; never saw Page3 at (-2.5, 64.0), ...".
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
  // The steps of PlayMatch: the counts of a match set going on its first
  // frame; this frame noted for the report; whether the match is lost.
  void BeginMatch(double now);
  void NoteFrame(double now);
  bool Lost() const;
  // The all-knowing player's frame: to the next item, and take it.
  void PlayKnowing(double now);
  // The item it goes for: the nearest page, or a battery first when the
  // light is failing; `distance` as NearestItem's.
  engine::GameObject* NextItem(const engine::Vector3& eye, double now, float& distance);
  // Every ten seconds, a line in the log on where it is and where it goes.
  void ReportGoing(double now, const engine::GameObject& item, float distance);
  // At an item lying at `goal`: aims and takes it, or backs off first when
  // the stalker stands too near it.
  void TakeFrom(const engine::Vector3& eye, const engine::Vector3& goal);
  void KeepLight();
  // Notes for the report how near and how felt the stalker is this frame.
  void WatchThreat(double now, double dt);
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
  // Walks along the mesh towards `goal`; false when the mesh does not reach it.
  bool FollowPath(const engine::Vector3& goal, float distance);
  // Where the stalker is, as far as this player knows.
  std::optional<engine::Vector3> Stalker() const;
  // A point of the navigation mesh near `position` (in front of `facing`
  // first) from whose eye height `seen` holds; else any point near it.
  engine::Vector3 StandPoint(const engine::Vector3& position, engine::Vector3 facing,
                             const std::function<bool(const engine::Vector3& eye)>& seen) const;

  // The exploring player (Explorer.cpp).
  void Explore(double now);
  void Perceive(double now);
  // The steps of Explore: every ten seconds a line in the log on what it
  // knows; the item in hand forgotten once the screen's count says it was
  // taken; the item it goes for (the nearest page, or a battery when the
  // light needs one or it is nearer) and else the nearest landmark not
  // searched yet, of those not given up on.
  void ReportExploring(double now);
  void NoteTaken();
  const autoplay::KnownItem* ItemToTake(const engine::Vector3& eye) const;
  autoplay::KnownLandmark* LandmarkToSearch(const engine::Vector3& feet);
  void TakeKnown(const autoplay::KnownItem& item, double now);
  void Search(autoplay::KnownLandmark& landmark, double now);
  void Wander(double now);
  bool Retreat(double now);
  // Retreat's steps: this frame's tearing on the trail, and the stalker
  // placed from the trail's readings; the way the tearing fell along the
  // trail of the last seconds (zero when the trail tells none).
  void ReadTearing(double now, const engine::Vector3& feet, float tearing);
  engine::Vector3 DownTheTearing(double now) const;
  bool ChooseLeg(const engine::Vector3& feet);
  // Whether the item or landmark `id` is given up on for a while.
  bool Skipping(std::uint64_t id) const;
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
  void Hold(engine::Action action, bool held);
  void Tap(engine::Action action);
  bool Holding(engine::Action action) const;
  // Lets go of the walking actions, and of running too when asked.
  void StopWalking(bool andRunning);
  void Finish(bool won);
  Outcome Summary(bool won) const;

  engine::Engine& engine_;
  Mode mode_;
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
  std::vector<double> pageSeconds_;
  double darkSeconds_ = 0.0;
  double lastFrameTime_ = 0.0;
  // For the report on the threat (never for the player's choices).
  std::vector<double> secondsByPages_, tearingByPages_, nearByPages_;
  engine::Vector3 stalkerWas_{0.0f};
  double stalkerMovedAt_ = -1.0;
  bool seenSinceMove_ = false;
  bool sawStalker_ = false;  // Sight showed it this frame

  // The explorer's knowledge and errands.
  std::unique_ptr<autoplay::Memory> memory_;
  int batteries_ = 0;             // spare batteries last frame
  int takenPages_ = 0;            // pages taken by last frame
  engine::Vector3 errand_{1e9f};  // where the items it has been after lie, since targetSince_
  std::uint64_t searchId_ = 0;    // the landmark being searched
  double searchSince_ = 0.0;
  engine::Vector3 stand_{0.0f};       // where it stands to light a wall,
  engine::Vector3 standWall_{0.0f};   // the point of the wall it lights first,
  engine::Vector3 standAlong_{0.0f};  // and the way along that wall
  int standPhase_ = 0;                // 0 walking there; 1 to 3 lighting the wall ahead, left, right
  double standSince_ = 0.0;
  bool hasLeg_ = false;  // walking off into new ground
  engine::Vector3 legGoal_{0.0f};
  engine::Vector3 legHeading_{0.0f, 0.0f, 1.0f};
  double legSince_ = 0.0;
  struct Crumb {
    engine::Vector3 at;
    float tearing;  // the glitch's strength there
    double time;
  };
  std::vector<Crumb> trail_;      // where it walked lately, and how the screen tore there
  engine::Vector3 flight_{0.0f};  // the way it backs off from a stalker it cannot see,
  double fleeUntil_ = 0.0;        // until then,
  float fleeTearing_ = 0.0f;      // and the tearing when it set off
  float turnLeft_ = 0.0f;         // degrees still to turn while looking round
  engine::Vector3 lookedRoundAt_{1e9f};
};

}  // namespace game
