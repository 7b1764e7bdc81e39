// AlBufferCache: one AL buffer per clip and layout, made on first use.
//
// A clip is known by its shared_ptr identity; the cache holds a reference, so
// an address cannot be reused for another clip while its buffers live. Every
// source that plays a buffer takes it with Acquire and gives it back with
// Release; Purge deletes the buffers of clips nobody else holds any more and
// no source plays.
#pragma once

#include <AL/al.h>

#include <memory>
#include <unordered_map>

#include "engine/AudioClip.hpp"

namespace engine::audio {

class AlBufferCache {
 public:
  AlBufferCache() = default;
  ~AlBufferCache();
  AlBufferCache(const AlBufferCache&) = delete;
  AlBufferCache& operator=(const AlBufferCache&) = delete;

  // The buffer of `clip` (mono when `mono`, else mono or stereo as the clip
  // is; other layouts are mixed down to mono), counted as in use; 0 when
  // OpenAL refuses it.
  ALuint Acquire(const std::shared_ptr<AudioClip>& clip, bool mono);
  // Gives back a buffer taken with Acquire; 0 is ignored.
  void Release(ALuint buffer);
  // Deletes the buffers nobody uses of clips only this cache still holds.
  void Purge();
  // Buffers alive.
  int size() const;

 private:
  struct Entry {
    std::shared_ptr<AudioClip> clip;
    ALuint native = 0;  // the clip's own layout, when mono or stereo
    ALuint mono = 0;
    int users = 0;
  };
  static ALuint Upload(const AudioClip& clip, bool mono);

  std::unordered_map<const AudioClip*, Entry> entries_;
  std::unordered_map<ALuint, const AudioClip*> owners_;
};

}  // namespace engine::audio
