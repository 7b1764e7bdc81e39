/*
 * Turns clips into 16-bit OpenAL buffers and counts the sources using them. Acquire uploads a
 * layout when it is first asked for; Release only lowers the count, and the buffers stay until
 * Purge or the destructor deletes them. entries_ leads from clip to buffers and owners_ from
 * buffer back to clip, so both must change together.
 */
#include "audio/AlBufferCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::audio {
namespace {

// The channels of each frame averaged, as 16-bit samples.
std::vector<std::int16_t> MixDownToInt16(const AudioClip& clip) {
  const auto channels = static_cast<std::size_t>(clip.channels());
  const std::vector<float>& samples = clip.samples();
  std::vector<std::int16_t> out(clip.frameCount());
  for (std::size_t f = 0; f < out.size(); ++f) {
    float sum = 0;
    for (std::size_t c = 0; c < channels; ++c) sum += samples[f * channels + c];
    const float mean = sum / static_cast<float>(channels);
    // std::clamp would pass a NaN on to lround, so it becomes silence first. Stereo 0.5 and -0.1
    // average 0.2, stored as 6553.
    const float clamped = std::isnan(mean) ? 0.0f : std::clamp(mean, -1.0f, 1.0f);
    out[f] = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
  }
  return out;
}

}  // namespace

// Needs the context still current and the sources detached: OpenAL refuses to delete a buffer
// attached to a source.
AlBufferCache::~AlBufferCache() {
  for (auto& [clip, entry] : entries_) {
    if (entry.native != 0) alDeleteBuffers(1, &entry.native);
    if (entry.mono != 0) alDeleteBuffers(1, &entry.mono);
  }
}

ALuint AlBufferCache::Upload(const AudioClip& clip, bool mono) {
  const bool asIs = clip.channels() == 1 || (!mono && clip.channels() == 2);
  const std::vector<std::int16_t> samples = asIs ? clip.ToInt16() : MixDownToInt16(clip);
  const ALenum format = asIs && clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  // Clears any older error, which would otherwise read as a failure of alGenBuffers.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
               clip.sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  return buffer;
}

ALuint AlBufferCache::Acquire(const std::shared_ptr<AudioClip>& clip, bool mono) {
  if (!clip || clip->frameCount() == 0) return 0;
  Entry& entry = entries_[clip.get()];
  if (!entry.clip) entry.clip = clip;
  // A mono clip has one layout: its native buffer serves both.
  ALuint& slot = mono && clip->channels() != 1 ? entry.mono : entry.native;
  if (slot == 0) {
    slot = Upload(*clip, mono);
    // The entry stays without a new user, so the next Acquire tries the upload again.
    if (slot == 0) return 0;
    owners_[slot] = clip.get();
  }
  // One count covers both layouts, so Purge frees them together.
  ++entry.users;
  return slot;
}

void AlBufferCache::Release(ALuint buffer) {
  if (buffer == 0) return;
  auto owner = owners_.find(buffer);
  if (owner == owners_.end()) return;
  --entries_.at(owner->second).users;
}

void AlBufferCache::Purge() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& entry = it->second;
    // A use_count of 1 is the cache's own reference.
    if (entry.users > 0 || entry.clip.use_count() > 1) {
      ++it;
      continue;
    }
    for (ALuint* buffer : {&entry.native, &entry.mono}) {
      if (*buffer == 0) continue;
      owners_.erase(*buffer);
      alDeleteBuffers(1, buffer);
    }
    it = entries_.erase(it);
  }
}

int AlBufferCache::size() const { return static_cast<int>(owners_.size()); }

}  // namespace engine::audio
