// The decoders behind AudioClip::Decode. Each reads a whole file from memory
// and throws AudioDecodeError with the reason when it cannot.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace engine::audio {

class AudioDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DecodedAudio {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;  // interleaved
};

DecodedAudio DecodeWav(std::span<const std::uint8_t> bytes);
DecodedAudio DecodeOggVorbis(std::span<const std::uint8_t> bytes);
DecodedAudio DecodeMp3(std::span<const std::uint8_t> bytes);

// Throws unless the stream's channel count and rate are within the clip limits.
void CheckFormat(int channels, long sampleRate);
// Throws if `count` more samples would take `samples` over the clip limit.
void CheckRoom(const std::vector<float>& samples, std::size_t count);

}  // namespace engine::audio
