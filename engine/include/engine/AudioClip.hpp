// AudioClip: a sound decoded into memory, and the decoders that make one from
// the bytes of a WAV, Ogg Vorbis or MP3 file.
//
//   std::string error;
//   std::shared_ptr<AudioClip> clip =
//       AudioClip::Decode("step.wav", AudioTypeFromPath("step.wav"), bytes, error);
//   if (!clip) Log::Warning("step.wav: " + error);
//
// Samples are 32-bit floats, nominally in [-1, 1], interleaved by channel
// (L R L R ... for stereo); ToInt16() gives them as 16-bit integers.
//
// What each decoder reads:
//   WAV         our own RIFF reader: PCM of 8 (unsigned), 16, 24 or 32 bits
//               and 32-bit IEEE float, plain or as WAVE_FORMAT_EXTENSIBLE.
//   Ogg Vorbis  libvorbisfile, reading straight from the buffer; chained
//               streams must keep one channel count and rate.
//   MP3         libmpg123 in feed mode (MPEG 1, 2 and 2.5, layers I to III),
//               with the encoder's delay and padding trimmed when the file
//               tells them.
//
// The bytes are outside input (downloads, streamed files): a decoder checks
// every size against the buffer before reading and refuses, with a text that
// says why, a file that is truncated or whose header lies: a chunk running
// past the end, a frame size that does not match the channels and bits, a
// data chunk ending inside a frame, no channels or more than kMaxChannels, a
// sample rate of 0 or above kMaxSampleRate. A clip never holds more than
// kMaxSamples samples, however well a file compresses.
//
// Not done here: resampling, playing (audio sources take clips), other
// formats, streaming a clip in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioType { Unknown, Wav, OggVorbis, Mpeg };
// "Unknown", "WAV", "Ogg Vorbis" or "MPEG".
const char* ToString(AudioType type);

// The type a file name's extension names, letter case ignored: ".wav" Wav,
// ".ogg" OggVorbis, ".mp3" Mpeg, anything else (no extension too) Unknown.
AudioType AudioTypeFromPath(std::string_view path);

class AudioClip {
 public:
  static constexpr int kMaxChannels = 8;
  static constexpr int kMaxSampleRate = 768000;
  // All channels together: about 23 minutes of 48 kHz stereo.
  static constexpr std::size_t kMaxSamples = std::size_t{1} << 27;

  // A clip of `samples`, interleaved; `samples.size()` must be a multiple of
  // `channels` (throws std::invalid_argument otherwise, or for channels or a
  // rate outside the limits above).
  AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

  // Decodes a whole file held in memory; null, with `error` set, when the
  // bytes are not a file of that type or break the limits above.
  static std::shared_ptr<AudioClip> Decode(std::string name, AudioType type,
                                           std::span<const std::uint8_t> bytes, std::string& error);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  // Frames per second.
  int sampleRate() const { return sampleRate_; }
  // Frames: samples per channel.
  std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Seconds.
  double length() const { return static_cast<double>(frameCount()) / sampleRate_; }
  // Every sample, interleaved.
  const std::vector<float>& samples() const { return samples_; }
  // The samples as 16-bit integers, clamped to the range, interleaved.
  std::vector<std::int16_t> ToInt16() const;

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  std::vector<float> samples_;
};

}  // namespace engine
