// ComfortSettings: the player's comfort and accessibility settings, kept in
// the engine's key-value store beside the game's older entries.
//
// Each setting has one row in a table: its store key, its default and its
// range. On/off settings are stored as ints 0/1, the others as floats. A value
// read back is clamped into the range; a missing key, or one holding another
// type, reads as the default, so a hand-edited or older store never gives a
// value the game cannot use. Set() clamps, stores and tells the listeners,
// which apply the change at once (a volume, the picture's brightness).
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "engine/ListenerList.hpp"

namespace game {

enum class Comfort {
  ReduceFlashing,       // on/off: no full-screen flashes from the glitch or the police lights
  Brightness,           // the picture's final brightness step; 1 is the picture as made
  FieldOfView,          // the camera's base vertical field of view, degrees
  MasterVolume,         // 0..1, everything the game plays
  EffectsVolume,        // 0..1, the game's own one-shot sounds
  AmbienceVolume,       // 0..1, wind, night sounds, music and the tension bed
  InvertLook,           // on/off: moving the mouse or stick up looks down
  GamepadLookSpeed,     // a factor on the gamepad's look stick
  Captions,             // on/off: bracketed lines for the sounds that carry information
  TouchControlSize,     // a factor on the on-screen controls' size (never below their least size)
  TouchControlOpacity,  // a factor on the on-screen controls' opacity
};

struct ComfortSpec {
  Comfort setting;
  std::string_view key;  // the store key
  float defaultValue;
  float minValue;
  float maxValue;
  bool onOff;  // stored as an int 0/1
};

// Every setting, in the order above.
std::span<const ComfortSpec> ComfortTable();
const ComfortSpec& SpecOf(Comfort setting);

class ComfortSettings {
 public:
  using Listener = std::function<void(Comfort, float)>;

  // The current engine store's value, clamped into range; the default when
  // missing or of another type.
  static float Get(Comfort setting);
  static bool IsOn(Comfort setting) { return Get(setting) >= 0.5f; }
  // Clamps, stores (on/off settings as 0 or 1) and, when the stored value
  // changed, tells every listener.
  static void Set(Comfort setting, float value);
  static void SetOn(Comfort setting, bool on) { Set(setting, on ? 1.0f : 0.0f); }
  // Puts the given settings back to their defaults.
  static void Reset(std::span<const Comfort> settings);

  // Heard after every change made through Set or Reset; the id removes it.
  // Components add theirs when they start and remove them when destroyed.
  static engine::ListenerId AddListener(Listener listener);
  static void RemoveListener(engine::ListenerId id);
};

}  // namespace game
