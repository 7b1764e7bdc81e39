/*
 * Reads, writes and announces the player's comfort options, with one table giving each its key,
 * default, range and kind. Both directions go through Clamp, so a value out of range, whether
 * passed in or already in the store, never reaches a caller. Set stores the value and then
 * notifies the shared listener list, but only when the value as read by Get has changed.
 */
#include "game/ComfortSettings.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/KeyValueStore.hpp"

namespace game {

namespace {

// The field of view's default is the level camera's, so the zoom's bounds
// and rate read as before for a player who never moves the slider.
constexpr ComfortSpec kTable[] = {
    {Comfort::ReduceFlashing, "ReduceFlashing", 0.0f, 0.0f, 1.0f, true},
    {Comfort::Brightness, "Brightness", 1.0f, 0.5f, 1.5f, false},
    {Comfort::FieldOfView, "FieldOfView", 60.0f, 45.0f, 90.0f, false},
    {Comfort::MasterVolume, "MasterVolume", 1.0f, 0.0f, 1.0f, false},
    {Comfort::EffectsVolume, "EffectsVolume", 1.0f, 0.0f, 1.0f, false},
    {Comfort::AmbienceVolume, "AmbienceVolume", 1.0f, 0.0f, 1.0f, false},
    {Comfort::InvertLook, "InvertLook", 0.0f, 0.0f, 1.0f, true},
    {Comfort::GamepadLookSpeed, "GamepadLookSpeed", 1.0f, 0.25f, 3.0f, false},
    {Comfort::Captions, "Captions", 0.0f, 0.0f, 1.0f, true},
    {Comfort::TouchControlSize, "TouchControlSize", 1.0f, 1.0f, 1.6f, false},
    {Comfort::TouchControlOpacity, "TouchControlOpacity", 1.0f, 0.3f, 1.0f, false},
};

// Built on first use, so it exists even for a caller that registers during static initialisation.
engine::ListenerList<Comfort, float>& Listeners() {
  static engine::ListenerList<Comfort, float> listeners;
  return listeners;
}

float Clamp(const ComfortSpec& spec, float value) {
  // std::clamp would let NaN through, since every comparison with it is false; infinities also go
  // to the default rather than to a bound.
  if (!std::isfinite(value)) return spec.defaultValue;
  value = std::clamp(value, spec.minValue, spec.maxValue);
  // Switches snap to exactly 0 or 1: 0.5 gives 1, 0.49 gives 0.
  return spec.onOff ? (value >= 0.5f ? 1.0f : 0.0f) : value;
}

}  // namespace

std::span<const ComfortSpec> ComfortTable() { return kTable; }

const ComfortSpec& SpecOf(Comfort setting) {
  for (const ComfortSpec& spec : kTable)
    if (spec.setting == setting) return spec;
  return kTable[0];  // unreachable: every enumerator has a row
}

// An entry of the wrong type counts as absent and gives the default: switches are kept as int, the
// rest as float. A stored field of view of 120 reads as 90.
float ComfortSettings::Get(Comfort setting) {
  const ComfortSpec& spec = SpecOf(setting);
  const auto& store = engine::KeyValueStore::Current();
  const auto& entries = store.entries();
  const auto found = entries.find(spec.key);
  if (found == entries.end()) return spec.defaultValue;
  if (spec.onOff) {
    const int* stored = std::get_if<int>(&found->second);
    return stored ? Clamp(spec, static_cast<float>(*stored)) : spec.defaultValue;
  }
  const float* stored = std::get_if<float>(&found->second);
  return stored ? Clamp(spec, *stored) : spec.defaultValue;
}

void ComfortSettings::Set(Comfort setting, float value) {
  const ComfortSpec& spec = SpecOf(setting);
  // Taken before the store is written, or there would be nothing to compare with.
  const float before = Get(setting);
  const float after = Clamp(spec, value);
  auto& store = engine::KeyValueStore::Current();
  if (spec.onOff)
    store.SetInt(spec.key, after >= 0.5f ? 1 : 0);
  else
    store.SetFloat(spec.key, after);
  // Notified after the write, so a listener that calls Get sees the new value. With the field of
  // view at 90, setting 200 clamps to 90 and notifies nobody.
  if (after != before) Listeners().Notify(setting, after);
}

// Going through Set, it writes the defaults into the store rather than erasing keys, and listeners
// hear only of settings that really change.
void ComfortSettings::Reset(std::span<const Comfort> settings) {
  for (Comfort setting : settings) Set(setting, SpecOf(setting).defaultValue);
}

// Whoever registers keeps the id and passes it to RemoveListener before anything the callback
// captured is destroyed.
engine::ListenerId ComfortSettings::AddListener(Listener listener) {
  return Listeners().Add(std::move(listener));
}

void ComfortSettings::RemoveListener(engine::ListenerId id) { Listeners().Remove(id); }

}  // namespace game
