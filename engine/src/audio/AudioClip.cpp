/*
 * Holds a decoded sound as interleaved float samples and creates it from the bytes of an audio
 * file. Decode passes the bytes to the decoder for the given type, and the clip's constructor
 * checks the result again before a clip exists. The decoders report trouble by throwing; Decode
 * turns that into a null pointer and an error text. CheckFormat and CheckRoom apply the clip
 * limits for the decoders while they work, before memory is spent on a sound that would be
 * refused.
 */
#include "engine/AudioClip.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "audio/AudioDecoders.hpp"

namespace engine {

const char* ToString(AudioType type) {
  switch (type) {
    case AudioType::Wav: return "WAV";
    case AudioType::OggVorbis: return "Ogg Vorbis";
    case AudioType::Mpeg: return "MPEG";
    case AudioType::Unknown: break;
  }
  return "Unknown";
}

// Judges by the name alone, not the content, and ignores case: "a/Theme.OGG" is Ogg Vorbis.
// Folders are cut off first, so the dot in "music.v2/theme" is not taken for an extension.
AudioType AudioTypeFromPath(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view fileName = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return AudioType::Unknown;
  std::string extension(fileName.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".wav") return AudioType::Wav;
  if (extension == ".ogg") return AudioType::OggVorbis;
  if (extension == ".mp3") return AudioType::Mpeg;
  return AudioType::Unknown;
}

// Throws std::invalid_argument instead of making a clip that breaks its limits. The channel check
// must stay ahead of the modulo, which would otherwise divide by zero. Five samples in two
// channels are refused; no samples at all are allowed.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
  if (channels_ < 1 || channels_ > kMaxChannels)
    throw std::invalid_argument("an audio clip has 1 to " + std::to_string(kMaxChannels) + " channels");
  if (sampleRate_ < 1 || sampleRate_ > kMaxSampleRate)
    throw std::invalid_argument("an audio clip's sample rate is 1 to " + std::to_string(kMaxSampleRate));
  if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
    throw std::invalid_argument("an audio clip holds whole frames");
}

// On success `error` is cleared; on failure the result is null and `error` says why, led by the
// type's name when a decoder was run. The catch order matters: the last handler takes
// std::exception, a base of the two before it.
std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, AudioType type,
                                             std::span<const std::uint8_t> bytes, std::string& error) {
  try {
    audio::DecodedAudio decoded;
    switch (type) {
      case AudioType::Wav: decoded = audio::DecodeWav(bytes); break;
      case AudioType::OggVorbis: decoded = audio::DecodeOggVorbis(bytes); break;
      case AudioType::Mpeg: decoded = audio::DecodeMp3(bytes); break;
      case AudioType::Unknown:
        error = "the audio type is unknown (the decoders read .wav, .ogg and .mp3 files)";
        return nullptr;
    }
    error.clear();
    return std::make_shared<AudioClip>(std::move(name), decoded.channels, decoded.sampleRate,
                                       std::move(decoded.samples));
  } catch (const audio::AudioDecodeError& e) {
    error = std::string(ToString(type)) + ": " + e.what();
  } catch (const std::bad_alloc&) {
    error = std::string(ToString(type)) + ": out of memory while decoding";
  } catch (const std::exception& e) {
    error = std::string(ToString(type)) + ": " + e.what();
  }
  return nullptr;
}

std::vector<std::int16_t> AudioClip::ToInt16() const {
  std::vector<std::int16_t> out(samples_.size());
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const float s = samples_[i];
    // NaN becomes silence rather than whatever the cast makes of it.
    const float clamped = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range and symmetric: 1.0 gives 32767, -1.0 gives -32767,
    // and 0.5 gives 16383.5, rounded to 16384.
    out[i] = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
  }
  return out;
}

namespace audio {

// The rate is a long so that a decoder can check it as its library reports it, before narrowing it
// to int.
void CheckFormat(int channels, long sampleRate) {
  if (channels < 1 || channels > AudioClip::kMaxChannels)
    throw AudioDecodeError("the stream has " + std::to_string(channels) + " channels (1 to " +
                           std::to_string(AudioClip::kMaxChannels) + " are read)");
  if (sampleRate < 1 || sampleRate > AudioClip::kMaxSampleRate)
    throw AudioDecodeError("the sample rate " + std::to_string(sampleRate) + " Hz is out of range (1 to " +
                           std::to_string(AudioClip::kMaxSampleRate) + ")");
}

void CheckRoom(const std::vector<float>& samples, std::size_t count) {
  // Subtracting avoids the overflow that adding `count` to the size could cause. It relies on
  // samples.size() being within the limit already, which holds when this is called before every
  // append.
  if (count > AudioClip::kMaxSamples - samples.size())
    throw AudioDecodeError("the sound is longer than the limit of " + std::to_string(AudioClip::kMaxSamples) +
                           " samples");
}

}  // namespace audio
}  // namespace engine
