#include "game/SoundCaption.hpp"

#include "engine/AudioSource.hpp"
#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"
#include "engine/World.hpp"
#include "game/Captions.hpp"

namespace game {

void SoundCaption::Start() {
  if (source == nullptr) source = GetComponent<engine::AudioSource>();
  if (source == nullptr) return;
  // What the source did before this component started is not news.
  playCount_ = source->playCount();
  oneShots_ = source->oneShots().size();
}

void SoundCaption::Say(const std::string& line) {
  if (line.empty()) return;
  if (captions == nullptr) captions = engine::Engine::Get().world().FindObjectOfType<Captions>(true);
  if (captions != nullptr) captions->Show(line, gameObject().id());
}

void SoundCaption::Update() {
  if (source == nullptr) return;

  // A play bumps the count and leaves the clip playing; a Stop bumps it too,
  // and a clip change alone leaves nothing playing.
  const bool played = source->playCount() != playCount_ && source->clipPlaying();
  const bool shot = source->oneShots().size() > oneShots_;
  playCount_ = source->playCount();
  oneShots_ = source->oneShots().size();
  if (played || shot) Say(playCaption);

  const float gain = source->gain();
  if (!audible_) {
    if (gain >= audibleGain && gain > 0.0f) {
      audible_ = true;
      level_ = gain;
      Say(audibleCaption);
    }
    return;
  }
  if (gain < audibleGain * 0.5f) {
    audible_ = false;
    Say(fadeCaption);
    return;
  }
  // Louder by a whole step over the quietest it has been since the last line.
  if (louderStep > 1.0f && gain >= level_ * louderStep) {
    level_ = gain;
    Say(louderCaption);
  } else if (gain < level_) {
    level_ = gain;
  }
}

ENGINE_REGISTER_COMPONENT(SoundCaption) {
  type.Field("source", &SoundCaption::source)
      .Field("captions", &SoundCaption::captions)
      .Field("playCaption", &SoundCaption::playCaption)
      .Field("audibleCaption", &SoundCaption::audibleCaption)
      .Field("louderCaption", &SoundCaption::louderCaption)
      .Field("fadeCaption", &SoundCaption::fadeCaption)
      .Field("audibleGain", &SoundCaption::audibleGain)
      .Field("louderStep", &SoundCaption::louderStep);
}

}  // namespace game
