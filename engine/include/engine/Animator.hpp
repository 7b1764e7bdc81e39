// Animator: named boolean parameters, and the clips they play.
//
// A parameter never set reads false. A clip is a set of tracks, each changing
// one thing of one object over time; it starts when its parameter changes to
// its value (SetBool to the value it already has starts nothing), or, for a
// clip with no parameter, every time the animator's object is shown (its
// first frame active, after a scene load or after being inactive). Clips
// that start stop the clips started the same way before them (same
// parameter, or both on show), leaving what those changed where it was; a
// track's `from` left out therefore continues from that point. A clip started by SetBool
// applies its tracks at time 0 at once, so a "Show" at 0 shows an inactive
// object in the same frame; after that the animator steps it once a frame in
// its Update, in scaled time (it stops while the time scale is 0 and while
// the animator's object is inactive).
//
// Scene data:
//
//   {"type": "Animator", "parameters": {"Take": false}, "clips": [
//     {"name": "In", "parameter": "Take", "value": true, "tracks": [
//       {"kind": "Show"},
//       {"kind": "Fade", "from": 0, "to": 1, "duration": 0.3}]},
//     {"name": "Out", "parameter": "Take", "value": false, "tracks": [
//       {"kind": "Fade", "to": 0, "duration": 0.6},
//       {"kind": "Hide", "at": 0.6}]},
//     {"name": "Open", "tracks": [
//       {"kind": "Scale", "target": {"ref": "panel"}, "from": 0.8, "to": 1, "duration": 0.25}]}]}
//
// A clip: "name" (a text for messages, optional), "parameter" (a text; left
// out: the clip plays on show), "value" (true or false, default true; only
// with a parameter), "tracks" (a list of one or more). A track:
//   "kind"      "Show" or "Hide" (activate or deactivate the target at "at"),
//               "Fade" (the alpha of the target's CanvasGroup, 0..1; one
//               with alpha 1 is added to the target when it has none),
//               "Scale" (a factor of the target's transform scale as
//               authored: on a widget this scales it and what is under it
//               about its pivot), or "Move" (an offset from the target's
//               position as authored: [x, y] reference pixels for a widget,
//               [x, y] or [x, y, z] metres of local position otherwise)
//   "target"    {"ref": "id"}; left out, the animator's own object
//   "at"        seconds after the clip starts, >= 0 (default 0)
//   "duration"  seconds from "from" to "to", >= 0 (default 0: at once);
//               Fade, Scale and Move only
//   "from"      the value at "at"; left out, the value the target has then
//   "to"        the value after "duration" (required for Fade, Scale, Move)
// Values move linearly. A key that a kind does not take, a value of the
// wrong type or range, or an unknown kind is a load error naming the clip
// and the track.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

class GameObject;

enum class AnimationTrackKind { Show, Hide, Fade, Scale, Move };

// One change of one object over time (see the format above).
struct AnimationTrack {
  AnimationTrackKind kind = AnimationTrackKind::Show;
  GameObject* target = nullptr;  // null: the animator's own object
  float at = 0.0f;
  float duration = 0.0f;
  std::optional<Vector3> from;  // Fade and Scale use x; Move x, y (and z)
  Vector3 to{0.0f};
};

struct AnimationClip {
  std::string name;
  std::optional<std::string> parameter;  // none: plays when the object is shown
  bool value = true;
  std::vector<AnimationTrack> tracks;

  // Seconds until the last track ends.
  float Length() const;
};

class Animator : public Component {
 public:
  // Parameters as a scene gives them: {"walking": true}.
  std::map<std::string, bool> parameters;
  std::vector<AnimationClip> clips;

  // Sets a parameter; a change starts the clips that wait for the new value.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // Whether the clip of this name is playing (started and not yet ended).
  bool IsPlaying(const std::string& clipName) const;

  void OnCreate() override;
  void Update() override;

 private:
  struct Playing {
    std::size_t clip;
    float time = 0.0f;
    std::uint64_t startFrame = 0;  // the clip's time starts moving on the frame after
    std::vector<bool> started;     // per track: its `from` is taken
    std::vector<Vector3> from;     // per track
  };
  struct Authored {
    Vector3 scale{1.0f};
    Vector3 position{0.0f};
    Vector2 widgetPosition{0.0f};
  };

  // Stops the clips started by `parameter` (none: on show) and starts those
  // that wait for `value` of it (every on-show clip for none).
  void Play(const std::optional<std::string>& parameter, bool value);
  // Applies the clip at its time; true when it has ended.
  bool Apply(Playing& playing);
  GameObject& TargetOf(const AnimationTrack& track);
  Vector3 Current(const AnimationTrack& track);
  void Set(const AnimationTrack& track, const Vector3& value);
  const Authored& AuthoredOf(GameObject& target);

  std::vector<Playing> playing_;
  std::map<const GameObject*, Authored> authored_;
  std::uint64_t lastUpdateFrame_ = 0;
  bool updatedBefore_ = false;
};

}  // namespace engine
