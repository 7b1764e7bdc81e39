// MP3 in the browser build: libmpg123 is not built for it, so an MP3 clip is
// refused with a reason instead of being decoded. WAV and Ogg Vorbis play.
#include "audio/AudioDecoders.hpp"

namespace engine::audio {

DecodedAudio DecodeMp3(std::span<const std::uint8_t> /*bytes*/) {
  throw AudioDecodeError("MP3 clips are not decoded in the browser build; use Ogg Vorbis or WAV");
}

}  // namespace engine::audio
