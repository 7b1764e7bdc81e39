// WAV: a RIFF file of chunks, each an id, a 32-bit little-endian size and
// that many bytes (plus a pad byte after an odd size). We need "fmt " (how
// samples are stored) and then "data" (the frames); other chunks are skipped.
//
// Nothing in the header is believed before it is checked against the buffer:
// every chunk must end inside the file and the frame size must follow from
// the channels and bits. The RIFF size itself is not used (writers that
// stream often leave it wrong); the chunk walk is bounded by the real end.
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "audio/AudioDecoders.hpp"

namespace engine::audio {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// The last 14 bytes of the KSDATAFORMAT_SUBTYPE GUIDs of WAVE_FORMAT_EXTENSIBLE;
// the first two bytes are the plain format code.
constexpr std::array<std::uint8_t, 14> kSubformatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Format {
  std::uint16_t code = 0;  // kFormatPcm or kFormatFloat once unwrapped
  int channels = 0;
  long sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

Format ReadFormat(const std::uint8_t* body, std::uint32_t size) {
  if (size < 16) throw AudioDecodeError("the fmt chunk is " + std::to_string(size) + " bytes, less than 16");
  Format f;
  f.code = U16(body);
  f.channels = U16(body + 2);
  f.sampleRate = static_cast<long>(U32(body + 4));
  f.blockAlign = U16(body + 12);
  f.bits = U16(body + 14);
  if (f.code == kFormatExtensible) {
    if (size < 40 || U16(body + 16) < 22)
      throw AudioDecodeError("the fmt chunk is too short for WAVE_FORMAT_EXTENSIBLE");
    const int validBits = U16(body + 18);
    if (validBits > f.bits)
      throw AudioDecodeError("the header claims " + std::to_string(validBits) + " valid bits in " +
                             std::to_string(f.bits) + "-bit samples");
    const std::uint8_t* guid = body + 24;
    if (std::memcmp(guid + 2, kSubformatTail.data(), kSubformatTail.size()) != 0)
      throw AudioDecodeError("the extensible sub-format is not PCM or IEEE float");
    f.code = U16(guid);
  }
  CheckFormat(f.channels, f.sampleRate);
  if (f.code == kFormatPcm) {
    if (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32)
      throw AudioDecodeError(std::to_string(f.bits) + "-bit PCM is not read (8, 16, 24 or 32 bits are)");
  } else if (f.code == kFormatFloat) {
    if (f.bits != 32)
      throw AudioDecodeError(std::to_string(f.bits) + "-bit float samples are not read (32-bit ones are)");
  } else {
    throw AudioDecodeError("format code " + std::to_string(f.code) + " is not PCM or IEEE float");
  }
  const int expectedAlign = f.channels * (f.bits / 8);
  if (f.blockAlign != expectedAlign)
    throw AudioDecodeError("the header's frame size is " + std::to_string(f.blockAlign) + " bytes, but " +
                           std::to_string(f.channels) + " channels of " + std::to_string(f.bits) +
                           " bits take " + std::to_string(expectedAlign));
  return f;
}

float Sample(const std::uint8_t* p, const Format& f) {
  if (f.code == kFormatFloat) {
    float value;
    std::memcpy(&value, p, sizeof value);  // little-endian, as the machine
    return value;
  }
  switch (f.bits) {
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
    case 16: return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
    case 24: {
      std::int32_t v = static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
  }
}

}  // namespace

DecodedAudio DecodeWav(std::span<const std::uint8_t> bytes) {
  static_assert(sizeof(float) == 4);
  if (bytes.size() < 12) throw AudioDecodeError("the file is too short to be a WAV file");
  const std::uint8_t* file = bytes.data();
  if (std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0)
    throw AudioDecodeError("the file is not a RIFF WAVE file");

  std::optional<Format> format;
  const std::size_t end = bytes.size();
  std::size_t pos = 12;
  for (;;) {
    if (end - pos < 8)
      throw AudioDecodeError(format ? "the file has no data chunk" : "the file has no fmt chunk");
    const std::uint8_t* header = file + pos;
    const std::uint32_t size = U32(header + 4);
    const std::size_t body = pos + 8;
    const std::string id(reinterpret_cast<const char*>(header), 4);
    if (size > end - body)
      throw AudioDecodeError("the file is truncated: the \"" + id + "\" chunk claims " +
                             std::to_string(size) + " bytes, " + std::to_string(end - body) + " are left");
    if (id == "fmt ") {
      if (format) throw AudioDecodeError("the file has two fmt chunks");
      format = ReadFormat(file + body, size);
    } else if (id == "data") {
      if (!format) throw AudioDecodeError("the data chunk comes before the fmt chunk");
      const auto align = static_cast<std::size_t>(format->blockAlign);
      if (size % align != 0)
        throw AudioDecodeError("the data chunk of " + std::to_string(size) +
                               " bytes ends inside a frame of " + std::to_string(align) + " bytes");
      const std::size_t count = size / align * static_cast<std::size_t>(format->channels);
      DecodedAudio out;
      out.channels = format->channels;
      out.sampleRate = static_cast<int>(format->sampleRate);
      CheckRoom(out.samples, count);
      out.samples.resize(count);
      const std::size_t step = static_cast<std::size_t>(format->bits / 8);
      const std::uint8_t* p = file + body;
      for (std::size_t i = 0; i < count; ++i, p += step) out.samples[i] = Sample(p, *format);
      return out;
    }
    // The pad byte of an odd-sized chunk may be missing at the very end.
    pos = body + size + (size & 1u);
    if (pos > end) pos = end;
  }
}

}  // namespace engine::audio
