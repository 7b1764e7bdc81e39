// Ogg Vorbis through libvorbisfile, reading from the buffer with our own
// callbacks (ov_open_callbacks), so nothing touches the file system.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/AudioDecoders.hpp"

namespace engine::audio {
namespace {

// The read position must stay between 0 and bytes.size(); Read and Seek both keep to this, and the
// subtraction in Read depends on it.
struct MemoryStream {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

// Follows fread: it copies whole items only and returns their number, with 0 at the end. With 10
// bytes left, 5 items of 4 bytes yield 2.
std::size_t Read(void* out, std::size_t size, std::size_t count, void* source) {
  auto& s = *static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const std::size_t items = std::min(count, (s.bytes.size() - s.pos) / size);
  if (items == 0) return 0;
  std::memcpy(out, s.bytes.data() + s.pos, items * size);
  s.pos += items * size;
  return items;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
  auto& s = *static_cast<MemoryStream*>(source);
  const auto size = static_cast<ogg_int64_t>(s.bytes.size());
  ogg_int64_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<ogg_int64_t>(s.pos); break;
    case SEEK_END: base = size; break;
    default: return -1;
  }
  // Checked before adding, so a huge offset cannot overflow. With 100 bytes and the position at
  // 40, SEEK_CUR accepts -40 to 60; landing exactly on the end is allowed.
  if (offset < -base || offset > size - base) return -1;
  s.pos = static_cast<std::size_t>(base + offset);
  return 0;
}

long Tell(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->pos); }

// Codes not listed keep their number in the text.
std::string OpenError(int code) {
  switch (code) {
    case OV_ENOTVORBIS: return "the data is not Ogg Vorbis";
    case OV_EVERSION: return "the Vorbis version is not supported";
    case OV_EBADHEADER: return "the Vorbis headers are damaged";
    case OV_EREAD: return "the data cannot be read";
    default: return "the stream cannot be opened (error " + std::to_string(code) + ")";
  }
}

// Closes the stream on every way out.
struct VorbisFile {
  // Zeroed so that ov_clear finds a defined state even when opening failed.
  OggVorbis_File file{};
  ~VorbisFile() { ov_clear(&file); }
};

}  // namespace

DecodedAudio DecodeOggVorbis(std::span<const std::uint8_t> bytes) {
  // Declared before `vorbis` so that it is destroyed after it: the library holds a pointer to this
  // stream until ov_clear.
  MemoryStream stream{bytes};
  // There is no close callback, because the buffer belongs to the caller.
  const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
  VorbisFile vorbis;
  if (const int code = ov_open_callbacks(&stream, &vorbis.file, nullptr, 0, callbacks); code < 0)
    throw AudioDecodeError(OpenError(code));

  const vorbis_info* info = ov_info(&vorbis.file, -1);
  if (info == nullptr) throw AudioDecodeError("the stream has no Vorbis header");
  // Comes first, since the reservation and the loop below use the channel count.
  CheckFormat(info->channels, info->rate);
  DecodedAudio out;
  out.channels = info->channels;
  out.sampleRate = static_cast<int>(info->rate);
  // The length from the last page is a hint only: it is written by whoever made the file.
  if (const ogg_int64_t total = ov_pcm_total(&vorbis.file, -1); total > 0)
    out.samples.reserve(std::min<std::size_t>(static_cast<std::size_t>(total) * out.channels, 1u << 24));

  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    // Returns the frames per channel, at most 4096 here, and points `pcm` at one array per
    // channel. Those arrays belong to the library, so they are copied before the next read.
    const long frames = ov_read_float(&vorbis.file, &pcm, 4096, &section);
    if (frames == 0) break;
    if (frames == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
    if (frames < 0) throw AudioDecodeError("the stream is damaged (error " + std::to_string(frames) + ")");
    // An Ogg file may chain several streams, each with its own header, but a clip has a single
    // format, so every block is compared with the first.
    const vorbis_info* now = ov_info(&vorbis.file, section);
    if (now == nullptr || now->channels != out.channels || now->rate != out.sampleRate)
      throw AudioDecodeError("a chained stream changes its channels or sample rate");
    const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(out.channels);
    // Must precede the resize, so that an overlong sound is refused before its memory is taken.
    CheckRoom(out.samples, count);
    const std::size_t start = out.samples.size();
    out.samples.resize(start + count);
    float* dest = out.samples.data() + start;
    // Turns separate channels into interleaved samples: stereo becomes left 0, right 0, left 1,
    // right 1.
    for (long f = 0; f < frames; ++f)
      for (int c = 0; c < out.channels; ++c) *dest++ = pcm[c][f];
  }
  return out;
}

}  // namespace engine::audio
