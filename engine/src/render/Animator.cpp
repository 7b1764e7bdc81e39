/*
 * Reads animation clips from JSON and plays them on game objects. Play turns the clips that match
 * a parameter change, or a fresh showing, into running entries in playing_; Update moves those on
 * by the frame's delta time, and Apply writes their tracks to the targets through Set. Scale and
 * Move values are relative to the pose kept in authored_, so OnCreate has to record it before
 * anything moves a target.
 */
#include "engine/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"

namespace engine {

namespace {

// These names are also the spelling ReadTrack accepts in data, so changing one here breaks
// existing clips.
const char* KindName(AnimationTrackKind kind) {
  switch (kind) {
    case AnimationTrackKind::Show: return "Show";
    case AnimationTrackKind::Hide: return "Hide";
    case AnimationTrackKind::Fade: return "Fade";
    case AnimationTrackKind::Scale: return "Scale";
    case AnimationTrackKind::Move: return "Move";
  }
  return "?";
}

// Separates the kinds that blend a value over time from Show and Hide, which act once. ReadTrack
// uses it to decide which keys a track may have, Apply to decide whether to interpolate.
bool Changes(AnimationTrackKind kind) {
  return kind == AnimationTrackKind::Fade || kind == AnimationTrackKind::Scale ||
         kind == AnimationTrackKind::Move;
}

float ReadSeconds(const nlohmann::json& j, const char* key) {
  // is_number comes first because get<double> on a text or list would throw the JSON library's own
  // error, which the FieldError handlers above this call do not catch.
  if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < 0.0)
    throw FieldError(std::string("\"") + key + "\": expected seconds (a number >= 0), got " + j.dump());
  return j.get<float>();
}

// A Fade, Scale or Move value as a vector (Fade and Scale use x only).
Vector3 ReadValue(AnimationTrackKind kind, const nlohmann::json& j, const char* key) {
  const std::string where = std::string("\"") + key + "\": ";
  if (kind == AnimationTrackKind::Move) {
    if (!j.is_array() || (j.size() != 2 && j.size() != 3))
      throw FieldError(where + "expected an offset [x, y] or [x, y, z], got " + DescribeJson(j));
    // With two numbers z stays 0, so [3, 4] reads as (3, 4, 0).
    Vector3 v{0.0f};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number() || !std::isfinite(j[i].get<double>()))
        throw FieldError(where + "expected numbers in the offset, got " + j[i].dump());
      v[static_cast<int>(i)] = j[i].get<float>();
    }
    return v;
  }
  if (!j.is_number() || !std::isfinite(j.get<double>()))
    throw FieldError(where + "expected a number, got " + DescribeJson(j));
  const double v = j.get<double>();
  if (kind == AnimationTrackKind::Fade && (v < 0.0 || v > 1.0))
    throw FieldError(where + "an alpha must lie from 0 to 1, got " + j.dump());
  if (kind == AnimationTrackKind::Scale && v < 0.0)
    throw FieldError(where + "a scale factor must be >= 0, got " + j.dump());
  return Vector3(static_cast<float>(v), 0.0f, 0.0f);
}

AnimationTrack ReadTrack(const nlohmann::json& j, LoadContext& context) {
  if (!j.is_object()) throw FieldError("expected a track object, got " + DescribeJson(j));
  // The kind is looked up before the key loop because it decides which keys are allowed and how
  // "from" and "to" are checked. The JSON library sorts keys, so "from" would otherwise arrive
  // before "kind".
  auto kindIt = j.find("kind");
  if (kindIt == j.end() || !kindIt->is_string())
    throw FieldError("a track needs a \"kind\": Show, Hide, Fade, Scale or Move");
  AnimationTrack track;
  const std::string kind = kindIt->get<std::string>();
  bool known = false;
  for (auto k : {AnimationTrackKind::Show, AnimationTrackKind::Hide, AnimationTrackKind::Fade,
                 AnimationTrackKind::Scale, AnimationTrackKind::Move})
    if (kind == KindName(k)) {
      track.kind = k;
      known = true;
    }
  if (!known) throw FieldError("unknown kind \"" + kind + "\" (kinds: Show, Hide, Fade, Scale, Move)");

  const std::string what = kind + " track: ";
  try {
    for (const auto& [key, value] : j.items()) {
      if (key == "kind") continue;
      if (key == "target") {
        track.target = detail::ReadObjectRef(value, context);
      } else if (key == "at") {
        track.at = ReadSeconds(value, "at");
      } else if (key == "duration" && Changes(track.kind)) {
        track.duration = ReadSeconds(value, "duration");
      } else if (key == "from" && Changes(track.kind)) {
        track.from = ReadValue(track.kind, value, "from");
      } else if (key == "to" && Changes(track.kind)) {
        track.to = ReadValue(track.kind, value, "to");
      } else {
        throw FieldError("unknown key \"" + key + "\" (keys: kind, target, at" +
                         (Changes(track.kind) ? ", duration, from, to" : "") + ")");
      }
    }
    // "from" may be left out, and Apply then starts from the target's state at that moment; "to"
    // has no such fallback.
    if (Changes(track.kind) && !j.contains("to")) throw FieldError("\"to\" is missing");
  } catch (const FieldError& e) {
    throw FieldError(what + e.what());
  }
  return track;
}

}  // namespace

// A clip: {"name", "parameter", "value", "tracks"}; see Animator.hpp.
template <>
struct FieldCodec<AnimationClip> {
  // Fills a local clip and moves it to out at the very end, so a failed read leaves out as it was.
  static void Read(const nlohmann::json& j, AnimationClip& out, LoadContext& context) {
    if (!j.is_object()) throw FieldError("expected a clip object, got " + DescribeJson(j));
    AnimationClip clip;
    // The name is read ahead of the other keys so that errors from them can say which clip they
    // are in.
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) throw FieldError("\"name\": expected a text, got " + DescribeJson(*it));
      clip.name = it->get<std::string>();
    }
    const std::string what = clip.name.empty() ? std::string("clip: ") : "clip \"" + clip.name + "\": ";
    try {
      for (const auto& [key, value] : j.items()) {
        if (key == "name") continue;
        if (key == "parameter") {
          if (!value.is_string() || value.get<std::string>().empty())
            throw FieldError("\"parameter\": expected a parameter name, got " + value.dump());
          clip.parameter = value.get<std::string>();
        } else if (key == "value") {
          if (!value.is_boolean()) throw FieldError("\"value\": expected true or false, got " + value.dump());
          clip.value = value.get<bool>();
        } else if (key == "tracks") {
          if (!value.is_array() || value.empty())
            throw FieldError("\"tracks\": expected a list of one or more tracks, got " + DescribeJson(value));
          for (std::size_t i = 0; i < value.size(); ++i) {
            try {
              clip.tracks.push_back(ReadTrack(value[i], context));
            } catch (const FieldError& e) {
              // Each level puts its place in front of the message, for example: clip "open": track
              // 0: Fade track: "to" is missing.
              throw FieldError("track " + std::to_string(i) + ": " + e.what());
            }
          }
        } else {
          throw FieldError("unknown key \"" + key + "\" (keys: name, parameter, value, tracks)");
        }
      }
      if (clip.tracks.empty()) throw FieldError("\"tracks\" is missing");
      if (!clip.parameter && j.contains("value"))
        throw FieldError("\"value\" without a \"parameter\" (a clip without one plays on show)");
    } catch (const FieldError& e) {
      throw FieldError(what + e.what());
    }
    out = std::move(clip);
  }
};

// {"name": true, ...}: every value must be a boolean.
template <>
struct FieldCodec<std::map<std::string, bool>> {
  // A value that is not an object is refused before out is cleared, but a bad entry further in
  // leaves out with the entries read so far.
  static void Read(const nlohmann::json& j, std::map<std::string, bool>& out, LoadContext&) {
    if (!j.is_object()) throw FieldError("expected an object of booleans, got " + DescribeJson(j));
    out.clear();
    for (const auto& [name, value] : j.items()) {
      if (!value.is_boolean()) throw FieldError("parameter \"" + name + "\": expected a boolean");
      out[name] = value.get<bool>();
    }
  }
};

// The end of the track that finishes last: tracks ending at 0.7 and 1.0 seconds give 1.0, and a
// clip without tracks gives 0.
float AnimationClip::Length() const {
  float length = 0.0f;
  for (const AnimationTrack& t : tracks) length = std::max(length, t.at + t.duration);
  return length;
}

// A parameter that was never set reads as false, and asking does not create it.
bool Animator::GetBool(const std::string& name) const {
  auto found = parameters.find(name);
  return found != parameters.end() && found->second;
}

// Clips start on a change only. As an unset parameter reads as false, setting it to false first
// stores it but plays nothing. The value is stored before Play, so code run by a Show or Hide
// track already sees the new one.
void Animator::SetBool(const std::string& name, bool value) {
  const bool before = GetBool(name);
  parameters[name] = value;
  if (before == value) return;
  Play(name, value);
}

// A clip that is over in its first Apply never enters playing_, so it is not reported here.
bool Animator::IsPlaying(const std::string& clipName) const {
  for (const Playing& p : playing_)
    if (clips[p.clip].name == clipName) return true;
  return false;
}

void Animator::OnCreate() {
  // Take what the tracks start from before anything moves it, and give every
  // faded object its group.
  for (const AnimationClip& clip : clips)
    for (const AnimationTrack& track : clip.tracks) {
      GameObject& target = TargetOf(track);
      // Called for its side effect: the first call for an object records its pose.
      AuthoredOf(target);
      // Set skips the alpha of an object without a CanvasGroup, so a Fade would have no effect
      // without this.
      if (track.kind == AnimationTrackKind::Fade && target.GetComponent<CanvasGroup>() == nullptr)
        target.AddComponent<CanvasGroup>();
    }
}

// A gap in the frame numbers is taken as the object having been hidden. If the last update was in
// frame 10 and this one is in frame 15, then 15 != 11 and the clips without a parameter play
// again.
void Animator::Update() {
  const std::uint64_t frame = Time::frameCount();
  const bool shown = !updatedBefore_ || frame != lastUpdateFrame_ + 1;
  updatedBefore_ = true;
  lastUpdateFrame_ = frame;
  if (shown) Play(std::nullopt, true);

  const float dt = Time::deltaTime();
  // By index: a Show or Hide may run other components' code, never this list's.
  for (std::size_t i = 0; i < playing_.size();) {
    // Play has already applied a run begun in this frame at its starting time. Adding dt as well
    // would skip the start of the animation by one frame.
    if (playing_[i].startFrame != frame) playing_[i].time += dt;
    if (Apply(playing_[i]))
      playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

// Runs of the same parameter are dropped first, so opening and closing clips do not write to the
// same target together. If "open" turns false halfway through its true clip, that run ends where
// it is, and a false clip without "from" continues from there. An empty parameter matches the
// clips that have none, and value is then ignored.
void Animator::Play(const std::optional<std::string>& parameter, bool value) {
  std::erase_if(playing_, [&](const Playing& p) { return clips[p.clip].parameter == parameter; });
  for (std::size_t clip = 0; clip < clips.size(); ++clip) {
    if (clips[clip].parameter != parameter || (parameter && clips[clip].value != value)) continue;
    Playing playing;
    playing.clip = clip;
    playing.startFrame = Time::frameCount();
    // Apply indexes both lists by track, so they need one entry per track of the clip.
    playing.started.assign(clips[clip].tracks.size(), false);
    playing.from.assign(clips[clip].tracks.size(), Vector3(0.0f));
    // Applying at once makes tracks at time 0 take effect within this call, not a frame later. A
    // clip of zero length is finished here and is not stored.
    if (!Apply(playing)) playing_.push_back(std::move(playing));
  }
}

// Writes every track that has been reached and tells whether the clip is over. A track that ended
// early goes on writing its final value until the longest track is done, so other changes to that
// property are overwritten until then.
bool Animator::Apply(Playing& playing) {
  const AnimationClip& clip = clips[playing.clip];
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    if (playing.time < track.at) continue;
    if (!playing.started[i]) {
      // Set once per run, which keeps Show and Hide from firing again in later frames.
      playing.started[i] = true;
      // The start is taken when the track is reached, not when the clip begins, so it includes
      // what earlier tracks did to the target.
      playing.from[i] = track.from ? *track.from : Current(track);
      if (!Changes(track.kind)) {
        TargetOf(track).SetActive(track.kind == AnimationTrackKind::Show);
        continue;
      }
    }
    if (!Changes(track.kind)) continue;
    // With at 0.5, duration 2 and time 1.0, f is 0.25, so a change from 0 to 1 stands at 0.25. A
    // duration of 0 jumps straight to the end and avoids dividing by zero.
    const float f =
        track.duration > 0.0f ? std::clamp((playing.time - track.at) / track.duration, 0.0f, 1.0f) : 1.0f;
    Set(track, playing.from[i] + (track.to - playing.from[i]) * f);
  }
  return playing.time >= clip.Length();
}

// A track without a target acts on the Animator's own object.
GameObject& Animator::TargetOf(const AnimationTrack& track) {
  return track.target ? *track.target : gameObject();
}

// Records the pose on the first call for an object; try_emplace leaves an existing entry alone, so
// later calls return the original values however far the target has moved.
const Animator::Authored& Animator::AuthoredOf(GameObject& target) {
  auto [it, added] = authored_.try_emplace(&target);
  if (added) {
    it->second.scale = target.transform().localScale();
    it->second.position = target.transform().localPosition();
    if (const auto* widget = target.GetComponent<Widget>()) it->second.widgetPosition = widget->position;
  }
  return it->second;
}

// The inverse of Set: gives the target's state in the units of the track, which are an alpha, a
// factor of the authored scale or an offset from the authored position.
Vector3 Animator::Current(const AnimationTrack& track) {
  GameObject& target = TargetOf(track);
  const Authored& authored = AuthoredOf(target);
  switch (track.kind) {
    case AnimationTrackKind::Fade: {
      const auto* group = target.GetComponent<CanvasGroup>();
      return Vector3(group ? group->alpha : 1.0f, 0.0f, 0.0f);
    }
    case AnimationTrackKind::Scale:
      // Judged by x alone: an authored 2 now at 3 gives 1.5. An authored x of 0 gives 0 instead of
      // a division by zero.
      return Vector3(authored.scale.x != 0.0f ? target.transform().localScale().x / authored.scale.x : 0.0f,
                     0.0f, 0.0f);
    case AnimationTrackKind::Move:
      if (const auto* widget = target.GetComponent<Widget>())
        return Vector3(widget->position - authored.widgetPosition, 0.0f);
      return target.transform().localPosition() - authored.position;
    default: return Vector3(0.0f);
  }
}

// Computes from the authored pose, not the current one, so writing every frame does not add up: an
// authored scale of 2 with value 0.5 is 1 each time.
void Animator::Set(const AnimationTrack& track, const Vector3& value) {
  GameObject& target = TargetOf(track);
  const Authored& authored = AuthoredOf(target);
  switch (track.kind) {
    case AnimationTrackKind::Fade:
      if (auto* group = target.GetComponent<CanvasGroup>()) group->alpha = value.x;
      break;
    case AnimationTrackKind::Scale: target.transform().SetLocalScale(authored.scale * value.x); break;
    case AnimationTrackKind::Move:
      // A Widget is moved through its own 2D position, so z is dropped and the transform stays
      // untouched.
      if (auto* widget = target.GetComponent<Widget>())
        widget->position = authored.widgetPosition + Vector2(value.x, value.y);
      else
        target.transform().SetLocalPosition(authored.position + value);
      break;
    default: break;
  }
}

ENGINE_REGISTER_COMPONENT(Animator) {
  type.Field("parameters", &Animator::parameters)
      .Field("clips", &Animator::clips)
      .Method("SetEnabled", &Animator::SetEnabled);
}

}  // namespace engine
