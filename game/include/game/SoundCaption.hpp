// SoundCaption: tells Captions when the audio source beside it says
// something worth a line.
//
// Two kinds of sound carry information:
//   - a sound that is played (a page's paper, the stalker's sting): each Play
//     or one-shot of the source shows `playCaption`;
//   - a loop whose volume follows what happens (the static as the stalker
//     nears, breathing when out of breath): `audibleCaption` when its gain
//     rises to `audibleGain`, `louderCaption` each time it grows by another
//     `louderStep` times since the last line, and `fadeCaption` when it falls
//     back under half of `audibleGain` (the gap keeps a gain hovering at the
//     threshold from showing lines over and over).
// The gain read is the source's own (its volume through its curve), not what
// the player's volume sliders leave of it: a player who turned the effects
// down still gets the warning. An empty caption shows nothing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.hpp"

namespace engine {
class AudioSource;
}

namespace game {

class Captions;

class SoundCaption final : public engine::Component {
 public:
  engine::AudioSource* source = nullptr;  // null: the audio source on this object
  Captions* captions = nullptr;           // null: the scene's Captions, found when needed
  std::string playCaption;
  std::string audibleCaption;
  std::string louderCaption;
  std::string fadeCaption;
  float audibleGain = 0.025f;
  float louderStep = 2.0f;  // a factor on the gain, > 1 (2 is about 6 dB)

  void Start() override;
  void Update() override;

 private:
  void Say(const std::string& line);

  std::uint64_t playCount_ = 0;
  std::size_t oneShots_ = 0;
  bool audible_ = false;
  float level_ = 0.0f;  // the gain the last audible or louder line was shown at
};

}  // namespace game
