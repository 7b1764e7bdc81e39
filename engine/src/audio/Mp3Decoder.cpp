// MP3 through libmpg123 in feed mode: the whole buffer is fed at once and
// decoded to 32-bit floats until the decoder asks for more.
#include <mpg123.h>

#include <array>
#include <mutex>
#include <string>

#include "audio/AudioDecoders.hpp"

namespace engine::audio {
namespace {

// mpg123_init is a no-op in current versions but not thread-safe in old ones.
void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

struct Decoder {
  mpg123_handle* handle = nullptr;
  ~Decoder() {
    if (handle != nullptr) mpg123_delete(handle);
  }
};

std::string Why(mpg123_handle* handle) { return mpg123_strerror(handle); }

}  // namespace

DecodedAudio DecodeMp3(std::span<const std::uint8_t> bytes) {
  InitOnce();
  Decoder decoder;
  int error = MPG123_OK;
  decoder.handle = mpg123_new(nullptr, &error);
  if (decoder.handle == nullptr)
    throw AudioDecodeError(std::string("no decoder: ") + mpg123_plain_strerror(error));
  mpg123_handle* mh = decoder.handle;
  // Quiet: the library would otherwise print warnings about damaged frames to stderr.
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Float output at whatever rate and channel count the stream has.
  if (mpg123_format_none(mh) != MPG123_OK ||
      mpg123_format2(mh, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK)
    throw AudioDecodeError("the decoder cannot give float samples: " + Why(mh));
  if (mpg123_open_feed(mh) != MPG123_OK) throw AudioDecodeError("the decoder cannot start: " + Why(mh));
  if (!bytes.empty() && mpg123_feed(mh, bytes.data(), bytes.size()) != MPG123_OK)
    throw AudioDecodeError("the decoder refused the data: " + Why(mh));

  DecodedAudio out;
  std::array<float, 4608> buffer;  // four frames of 1152 stereo samples
  for (;;) {
    std::size_t done = 0;
    const int status = mpg123_read(mh, buffer.data(), sizeof buffer, &done);
    if (status == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(mh, &rate, &channels, &encoding);
      if (out.channels != 0 && (channels != out.channels || rate != out.sampleRate))
        throw AudioDecodeError("the stream changes its channels or sample rate");
      CheckFormat(channels, rate);
      out.channels = channels;
      out.sampleRate = static_cast<int>(rate);
    }
    if (done > 0) {
      const std::size_t count = done / sizeof(float);
      CheckRoom(out.samples, count);
      out.samples.insert(out.samples.end(), buffer.begin(),
                         buffer.begin() + static_cast<std::ptrdiff_t>(count));
    }
    if (status == MPG123_NEED_MORE || status == MPG123_DONE) break;  // everything was fed
    if (status == MPG123_ERR) throw AudioDecodeError("the stream is damaged: " + Why(mh));
  }
  if (out.channels == 0) throw AudioDecodeError("the data holds no MPEG audio frame");
  // A frame cut off at the end would leave half a stereo pair.
  out.samples.resize(out.samples.size() - out.samples.size() % static_cast<std::size_t>(out.channels));
  return out;
}

}  // namespace engine::audio
