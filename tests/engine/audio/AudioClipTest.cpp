/*
 * Tests the decoding of WAV, Ogg Vorbis and MP3 bytes into an AudioClip, and the clip's own checks
 * and conversions. WAV input is assembled byte by byte from a header description that may be
 * false, Ogg input is encoded in memory, and MP3 input is read from a sample file. The decoder
 * tests go through one Decode helper that returns the clip and the error text. WAV samples are
 * compared value by value; the lossy formats are judged by length and by the frequency measured in
 * the result. Refused input must give a null clip together with an error.
 */
#include "engine/AudioClip.hpp"

#include <gtest/gtest.h>

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace {

using engine::AudioClip;
using engine::AudioType;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------
// A WAV writer whose header fields can be made to lie.

struct WavHeader {
  // The defaults describe a truthful 16-bit mono PCM file at 8 kHz, so a test sets just the fields
  // it wants to differ.
  std::uint16_t formatTag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 8000;
  std::uint16_t bits = 16;
  std::uint16_t subFormat = 1;     // inside an extensible header
  // With the default frame of 2 bytes, -2 claims a frame size of zero and 2 claims 4.
  int blockAlignDelta = 0;         // added to the true frame size
  // Signed and 64 bits wide, so that it can lower the size or push it close to the 32-bit limit.
  std::int64_t dataSizeDelta = 0;  // added to the true data size in the header
  bool dataBeforeFmt = false;
  bool twoFmt = false;
  bool noData = false;
  Bytes extraChunkBeforeData;  // a whole chunk, header included
};

// Low byte first whatever the host's byte order: 0x1234 becomes 0x34, 0x12. Bits above the
// sixteenth are dropped.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutId(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(id[i]));
}

// Samples in [-1, 1], interleaved, encoded as the header says: integer PCM of
// `bits` bits (8-bit unsigned, wider signed little-endian), or 32-bit float
// when the format tag (or an extensible header's sub-format) is 3.
Bytes EncodeSamples(const WavHeader& header, const std::vector<float>& samples) {
  Bytes out;
  // An extensible header carries its real format in subFormat, so both places have to be looked
  // at.
  const bool isFloat = header.formatTag == 3 || (header.formatTag == 0xFFFE && header.subFormat == 3);
  for (float s : samples) {
    if (isFloat) {
      std::uint32_t raw;
      // Copies the bit pattern of the float; a cast would convert its value to an integer instead.
      std::memcpy(&raw, &s, 4);
      Put32(out, raw);
      continue;
    }
    // For 16 bits full is 32768: -1.0 becomes -32768, while 1.0 would become 32768, which does not
    // fit, and is clamped to 32767. A PCM width with no branch below, such as 12, writes nothing,
    // so the data chunk is then empty.
    const double full = std::ldexp(1.0, header.bits - 1);
    const auto v = static_cast<std::int64_t>(std::clamp(std::round(s * full), -full, full - 1));
    // Moves the signed range -128..127 to 0..255, so silence is stored as 128.
    if (header.bits == 8) out.push_back(static_cast<std::uint8_t>(v + 128));
    if (header.bits == 16) Put16(out, static_cast<std::uint32_t>(v));
    if (header.bits == 24) {
      // Two low bytes, then the third. -1.0 is -8388608, or 0xFF800000 as unsigned, and is stored
      // as 00 00 80; the top byte only repeats the sign.
      Put16(out, static_cast<std::uint32_t>(v) & 0xFFFF);
      out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> 16));
    }
    if (header.bits == 32) Put32(out, static_cast<std::uint32_t>(v));
  }
  return out;
}

// Builds the fmt and data chunks separately, joins them in the order the header asks for and puts
// the RIFF header in front. The sizes of the RIFF and fmt chunks are always true; the false values
// sit in the fmt fields and in the data size.
Bytes MakeWav(const WavHeader& header, const std::vector<float>& samples) {
  Bytes fmt;
  PutId(fmt, "fmt ");
  const bool extensible = header.formatTag == 0xFFFE;
  // The plain fields take 2+2+4+4+2+2 = 16 bytes; the extensible part below adds 24.
  Put32(fmt, extensible ? 40 : 16);
  // A negative delta wraps as unsigned and the sum wraps back: 2 plus -2 gives 0. Truthful stereo
  // at 24 bits gives 2 * 3 = 6.
  const std::uint32_t align =
      header.channels * (header.bits / 8u) + static_cast<std::uint32_t>(header.blockAlignDelta);
  Put16(fmt, header.formatTag);
  Put16(fmt, header.channels);
  Put32(fmt, header.sampleRate);
  Put32(fmt, header.sampleRate * align);
  Put16(fmt, align);
  Put16(fmt, header.bits);
  if (extensible) {
    // Bytes that follow this field: 2 + 4 + 2 + 14.
    Put16(fmt, 22);
    Put16(fmt, header.bits);
    Put32(fmt, header.channels == 2 ? 3 : 4);
    Put16(fmt, header.subFormat);
    // These bytes follow the two of subFormat and complete the 16-byte sub-format identifier, so
    // just its first two bytes vary between cases.
    const std::uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), std::begin(tail), std::end(tail));
  }
  const Bytes body = EncodeSamples(header, samples);
  Bytes data;
  PutId(data, "data");
  // Only the size field is altered; the samples themselves are all written. The sum is done in 64
  // bits so that a negative delta works before the cast.
  Put32(data, static_cast<std::uint32_t>(static_cast<std::int64_t>(body.size()) + header.dataSizeDelta));
  data.insert(data.end(), body.begin(), body.end());

  Bytes chunks;
  auto add = [&chunks](const Bytes& chunk) { chunks.insert(chunks.end(), chunk.begin(), chunk.end()); };
  // A data chunk put first is not repeated at the end. It is also written when noData is set,
  // since that flag is looked at only for the usual place.
  if (header.dataBeforeFmt) add(data);
  add(fmt);
  if (header.twoFmt) add(fmt);
  // Copied as it stands, so the caller supplies the id, size and any pad byte. Empty by default,
  // which adds nothing.
  add(header.extraChunkBeforeData);
  if (!header.dataBeforeFmt && !header.noData) add(data);

  Bytes file;
  PutId(file, "RIFF");
  // The RIFF size counts what follows it: 4 bytes for "WAVE" and then the chunks.
  Put32(file, static_cast<std::uint32_t>(4 + chunks.size()));
  PutId(file, "WAVE");
  file.insert(file.end(), chunks.begin(), chunks.end());
  return file;
}

// Gives every clip the same name and lets a test that does not look at the error text leave it
// out.
std::shared_ptr<AudioClip> Decode(AudioType type, const Bytes& bytes, std::string* error = nullptr) {
  std::string text;
  auto clip = AudioClip::Decode("clip", type, bytes, text);
  if (error) *error = text;
  return clip;
}

// A few values across the range, including both ends.
const std::vector<float> kRamp = {-1.0f, -0.75f, -0.5f, -0.125f, 0.0f, 0.25f, 0.5f, 0.875f};

TEST(WavDecoder, ReadsEverySampleFormat) {
  struct Case {
    const char* name;
    std::uint16_t tag, bits, subFormat;
  } cases[] = {
      {"PCM 8", 1, 8, 1},
      {"PCM 16", 1, 16, 1},
      {"PCM 24", 1, 24, 1},
      {"PCM 32", 1, 32, 1},
      {"float 32", 3, 32, 3},
      {"extensible PCM 24", 0xFFFE, 24, 1},
      {"extensible float", 0xFFFE, 32, 3},
  };
  for (const Case& c : cases) {
    // The same eight values are read as eight mono frames or as four stereo frames.
    for (std::uint16_t channels : {1, 2}) {
      WavHeader header;
      header.formatTag = c.tag;
      header.bits = c.bits;
      header.subFormat = c.subFormat;
      header.channels = channels;
      // 11025 for mono and 22050 for stereo, so a rate that was not taken from the header would
      // show.
      header.sampleRate = 11025 * channels;
      std::string error;
      const auto clip = Decode(AudioType::Wav, MakeWav(header, kRamp), &error);
      ASSERT_NE(clip, nullptr) << c.name << ": " << error;
      EXPECT_EQ(clip->channels(), channels) << c.name;
      EXPECT_EQ(clip->sampleRate(), static_cast<int>(header.sampleRate)) << c.name;
      EXPECT_EQ(clip->frameCount(), kRamp.size() / channels) << c.name;
      ASSERT_EQ(clip->samples().size(), kRamp.size()) << c.name;
      // Exact for these values, bar the top of the range (full scale - 1 step).
      const float step = std::ldexp(1.0f, 1 - c.bits);
      // The tolerance is one quantisation step: 1/128 for 8 bits, 1/32768 for 16.
      for (std::size_t i = 0; i < kRamp.size(); ++i)
        EXPECT_NEAR(clip->samples()[i], kRamp[i], step) << c.name << " sample " << i;
    }
  }
}

TEST(WavDecoder, SkipsOtherChunksAndTheirPadByte) {
  Bytes list;
  PutId(list, "LIST");
  Put32(list, 3);  // odd: a pad byte follows
  // The chunk claims 3 bytes but takes up 4. A reader that skipped just the 3 would look for the
  // next chunk id one byte too early.
  list.insert(list.end(), {'a', 'b', 'c', 0});
  WavHeader header;
  header.extraChunkBeforeData = list;
  const auto clip = Decode(AudioType::Wav, MakeWav(header, kRamp));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frameCount(), kRamp.size());
  EXPECT_FLOAT_EQ(clip->samples().front(), -1.0f);
}

TEST(WavDecoder, RefusesLyingOrBrokenHeaders) {
  struct Case {
    const char* name;
    WavHeader header;
    const char* why;
  };
  // Applies a change to the default header, so each row shows just what departs from a valid file.
  auto with = [](auto change) {
    WavHeader s;
    change(s);
    return s;
  };
  // The default header and the ramp give 8 * 2 = 16 data bytes. A delta of 2 claims 18, more than
  // the file holds; 0xFFFFFFF0 - 16 makes the size field exactly 0xFFFFFFF0; -1 claims 15, which
  // ends in the middle of the eighth frame.
  const Case cases[] = {
      {"data longer than the file", with([](WavHeader& s) { s.dataSizeDelta = 2; }), "truncated"},
      {"data size of 4 GiB", with([](WavHeader& s) { s.dataSizeDelta = 0xFFFFFFF0ll - 16; }), "truncated"},
      {"data ending inside a frame", with([](WavHeader& s) { s.dataSizeDelta = -1; }), "inside a frame"},
      {"frame size too large", with([](WavHeader& s) { s.blockAlignDelta = 2; }), "frame size"},
      {"frame size zero", with([](WavHeader& s) { s.blockAlignDelta = -2; }), "frame size"},
      {"no channels", with([](WavHeader& s) { s.channels = 0; }), "channels"},
      {"too many channels", with([](WavHeader& s) { s.channels = 9; }), "channels"},
      {"sample rate 0", with([](WavHeader& s) { s.sampleRate = 0; }), "sample rate"},
      {"sample rate 4 GHz", with([](WavHeader& s) { s.sampleRate = 4000000000u; }), "sample rate"},
      {"12-bit PCM", with([](WavHeader& s) { s.bits = 12; }), "12-bit"},
      {"64-bit float", with([](WavHeader& s) {
         // The samples are still written as 32-bit floats; the header alone says 64.
         s.formatTag = 3;
         s.bits = 64;
       }),
       "64-bit"},
      {"ADPCM", with([](WavHeader& s) { s.formatTag = 2; }), "format code 2"},
      {"extensible ADPCM", with([](WavHeader& s) {
         s.formatTag = 0xFFFE;
         s.subFormat = 2;
       }),
       "format code 2"},
      {"data before fmt", with([](WavHeader& s) { s.dataBeforeFmt = true; }), "before the fmt"},
      {"two fmt chunks", with([](WavHeader& s) { s.twoFmt = true; }), "two fmt"},
      {"no data chunk", with([](WavHeader& s) { s.noData = true; }), "no data chunk"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Decode(AudioType::Wav, MakeWav(c.header, kRamp), &error), nullptr) << c.name;
    // Looking for the reason shows that the file was refused for the intended fault and not for
    // some other one.
    EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
  }
}

TEST(WavDecoder, RefusesEveryTruncationOfAFile) {
  WavHeader header;
  header.channels = 2;
  // 60 bytes: 12 for RIFF and WAVE, 24 for the fmt chunk, 8 for the data header and 16 for
  // samples.
  const Bytes whole = MakeWav(header, kRamp);
  ASSERT_NE(Decode(AudioType::Wav, whole), nullptr);
  // Stops one byte short of the whole file. A cut on a frame boundary must fail too, since the
  // data header still claims all 16 bytes.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    std::string error;
    EXPECT_EQ(Decode(AudioType::Wav, cut, &error), nullptr) << size << " bytes";
    EXPECT_FALSE(error.empty()) << size << " bytes";
  }
}

TEST(WavDecoder, RefusesWhatIsNotRiffWave) {
  Bytes notWave = MakeWav({}, kRamp);
  // Offset 8 follows the RIFF id and its size, so the file stays a well-formed RIFF file of
  // another kind.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  std::string error;
  EXPECT_EQ(Decode(AudioType::Wav, notWave, &error), nullptr);
  EXPECT_NE(error.find("not a RIFF WAVE"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------
// Ogg Vorbis, encoded here with libvorbisenc.

// One sine per channel, `frequencies[c]` Hz at half amplitude.
std::vector<float> Sines(const std::vector<double>& frequencies, int rate, std::size_t frames) {
  // Frames in the outer loop and channels in the inner one give interleaved samples.
  std::vector<float> out;
  for (std::size_t f = 0; f < frames; ++f)
    for (double hz : frequencies)
      out.push_back(static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * f / rate)));
  return out;
}

// Encodes in the order libvorbis requires: set up the encoder, emit the three header packets,
// submit all samples at once, mark the end, then drain blocks into packets and packets into pages.
// Expects whole frames, as a remainder of the division by channels would be dropped.
Bytes EncodeOgg(const std::vector<float>& interleaved, int channels, int rate) {
  Bytes out;
  // A page points into memory of the stream, so both of its parts are copied before the next
  // libogg call.
  auto write = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  vorbis_info info;
  vorbis_info_init(&info);
  EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.4f), 0);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The 7 is the serial number of the stream; with a single stream in the file its value does not
  // matter.
  ogg_stream_init(&stream, 7);
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  // A decoder needs identification, comment and codebook packets in this order before any audio.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  // Flushing, unlike pageout, writes a page even if it is not full, so the audio packets start on
  // a new page.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) write(page);

  const std::size_t frames = interleaved.size() / channels;
  // The encoder takes one array per channel, so the loop below takes the interleaved samples
  // apart.
  float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) buffer[c][f] = interleaved[f * channels + c];
  vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
  vorbis_analysis_wrote(&dsp, 0);  // end of stream
  ogg_packet packet;
  // One block may yield no packet or several, and a packet may or may not complete a page, hence
  // the nested loops. The flush after them writes the last, partly filled page.
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page)) write(page);
    }
  }
  while (ogg_stream_flush(&stream, &page)) write(page);
  // The block goes before the encoder state it was made from, and info comes last because that
  // state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// The frequency of one channel, from its rising zero crossings. A crossing
// counts only after the wave has been well below zero, so coding noise near
// zero adds none.
double Frequency(const AudioClip& clip, int channel) {
  const auto& s = clip.samples();
  const auto step = static_cast<std::size_t>(clip.channels());
  std::size_t first = 0, last = 0, crossings = 0;
  bool armed = false;
  // Starts at the channel's own sample in the first frame and moves on by whole frames.
  for (std::size_t i = static_cast<std::size_t>(channel); i < s.size(); i += step) {
    if (s[i] < -0.1f) armed = true;
    if (armed && s[i] >= 0.0f) {
      armed = false;
      // Dividing by step turns an index into the interleaved samples into a frame number.
      if (crossings == 0) first = i / step;
      last = i / step;
      ++crossings;
    }
  }
  // n crossings span n - 1 periods: three at frames 0, 50 and 100 at 22050 Hz give 2 * 22050 / 100
  // = 441 Hz. With fewer than two there is no span to divide by, and the result is 0.
  return crossings < 2 ? 0.0 : (crossings - 1) * static_cast<double>(clip.sampleRate()) / (last - first);
}

TEST(OggDecoder, DecodesWhatTheEncoderWrote) {
  struct Case {
    int rate;
    std::vector<double> frequencies;  // one per channel
  } cases[] = {{22050, {440.0}}, {44100, {300.0, 1000.0}}};
  for (const Case& c : cases) {
    const int channels = static_cast<int>(c.frequencies.size());
    // Half a second: 11025 and 22050 frames.
    const std::size_t frames = static_cast<std::size_t>(c.rate) / 2;
    std::string error;
    const auto clip = Decode(AudioType::OggVorbis,
                             EncodeOgg(Sines(c.frequencies, c.rate, frames), channels, c.rate), &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), channels);
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->frameCount(), frames);  // Vorbis keeps the exact length
    // 2 percent allows 8.8 Hz at 440. The stereo tones are far enough apart that swapped channels
    // would fail.
    for (int ch = 0; ch < channels; ++ch)
      EXPECT_NEAR(Frequency(*clip, ch), c.frequencies[ch], c.frequencies[ch] * 0.02);
  }
}

TEST(OggDecoder, RefusesWhatIsNotOggVorbis) {
  const Bytes wav = MakeWav({}, kRamp);
  const Bytes ogg = EncodeOgg(Sines({440.0}, 8000, 800), 1, 8000);
  // Begins like a valid stream but is cut off before any audio.
  const Bytes headersOnly(ogg.begin(), ogg.begin() + 40);
  for (const Bytes& bytes : {Bytes{}, wav, headersOnly}) {
    std::string error;
    EXPECT_EQ(Decode(AudioType::OggVorbis, bytes, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

// ---------------------------------------------------------------------------
// MP3. No encoder library is on the build machines, so the sample is a file:
// half a second of a 440 Hz sine at half amplitude, 22050 Hz mono 16-bit,
// encoded with `lame --silent -m m -b 64` (LAME 3.100). At this bit rate a
// frame has room for the encoder's Info tag, which tells the decoder the
// delay and padding to trim.

Bytes ReadSample(const char* name) {
  // Read from the source tree, in binary mode so that no bytes are translated. A file that cannot
  // be opened gives an empty result.
  std::ifstream in(std::string(VRAKEL_SOURCE_DIR) + "/tests/data/audio/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(Mp3Decoder, DecodesTheSampleWithItsGaplessLength) {
  const Bytes mp3 = ReadSample("tone-440hz-mono-22050hz-half-second.mp3");
  // Stops here if the sample could not be read, so that this is not reported as a decoding error.
  ASSERT_FALSE(mp3.empty());
  std::string error;
  const auto clip = Decode(AudioType::Mpeg, mp3, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), 22050);
  // The encoder's delay and padding are trimmed: the source's length exactly.
  EXPECT_EQ(clip->frameCount(), 22050u / 2);
  EXPECT_NEAR(Frequency(*clip, 0), 440.0, 440.0 * 0.02);
}

TEST(Mp3Decoder, RefusesDataWithoutFramesAndSurvivesACutFile) {
  const Bytes mp3 = ReadSample("tone-440hz-mono-22050hz-half-second.mp3");
  // Nothing at all, zeros in which no frame can start since a frame header begins with set bits,
  // and another audio format.
  for (const Bytes& bytes : {Bytes{}, Bytes(3000, 0x00), MakeWav({}, kRamp)}) {
    std::string error;
    EXPECT_EQ(Decode(AudioType::Mpeg, bytes, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  // Unlike a cut WAV, a cut MP3 still decodes: the frames before the cut give a shorter clip.
  const Bytes half(mp3.begin(), mp3.begin() + static_cast<std::ptrdiff_t>(mp3.size() / 2));
  const auto clip = Decode(AudioType::Mpeg, half);
  ASSERT_NE(clip, nullptr);
  EXPECT_LT(clip->frameCount(), 22050u / 2);
}

// ---------------------------------------------------------------------------

TEST(AudioClip, TypeComesFromTheExtensionInAnyCase) {
  // The text after the last dot decides, and a dot in a folder name does not count.
  const std::pair<const char*, AudioType> cases[] = {
      {"a.wav", AudioType::Wav},
      {"music/Theme.OGG", AudioType::OggVorbis},
      {"x.Mp3", AudioType::Mpeg},
      {"x.ogg.txt", AudioType::Unknown},
      {"dir.ogg/file", AudioType::Unknown},
      {"noextension", AudioType::Unknown},
      {"x.flac", AudioType::Unknown},
      {"", AudioType::Unknown},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(engine::AudioTypeFromPath(path), type) << path;
}

TEST(AudioClip, UnknownTypeIsAnError) {
  std::string error;
  // The bytes are a valid WAV file, so this shows that the type is not guessed from the contents.
  EXPECT_EQ(Decode(AudioType::Unknown, MakeWav({}, kRamp), &error), nullptr);
  EXPECT_NE(error.find("unknown"), std::string::npos);
}

TEST(AudioClip, Int16SamplesAreClampedAndNaNIsSilence) {
  const AudioClip clip("c", 1, 8000, {2.0f, -2.0f, 0.5f, -0.5f, std::nanf("")});
  // The scale is 32767, so the lower end is -32767 and not -32768. 0.5 * 32767 = 16383.5 rounds
  // away from zero to 16384.
  const std::vector<std::int16_t> expected = {32767, -32767, 16384, -16384, 0};
  EXPECT_EQ(clip.ToInt16(), expected);
}

TEST(AudioClip, RefusesPartialFramesAndFormatsOutOfRange) {
  // Three samples do not fill whole stereo frames.
  EXPECT_THROW(AudioClip("c", 2, 8000, {0.0f, 0.0f, 0.0f}), std::invalid_argument);
  EXPECT_THROW(AudioClip("c", 0, 8000, {}), std::invalid_argument);
  EXPECT_THROW(AudioClip("c", 1, 0, {}), std::invalid_argument);
  // 16000 samples in two channels are 8000 frames, one second at 8 kHz.
  EXPECT_DOUBLE_EQ(AudioClip("c", 2, 8000, std::vector<float>(8000 * 2)).length(), 1.0);
}

}  // namespace
