/*
 * Loads streaming audio clips end to end: WAV bytes built in memory are written under the
 * streaming assets folder, requested from the module, and the answer is counted in an Outcome. A
 * successful load is answered only while frames run, so the tests pump RunUntil or Frames after
 * Resolve before they read the counters. The callbacks keep a reference to the Outcome, which must
 * therefore outlive the request. The log recorded by the base fixture is checked beside the
 * callbacks, so the wording of the module's log lines is part of what is tested.
 */
#include "zorva/remote/EngineRemoteStreaming.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/Application.hpp"
#include "sdk/remote/RemoteFixture.hpp"

namespace {

using engine::AudioClip;

// A 16-bit PCM WAV of the given samples.
std::string Wav(int channels, int rate, const std::vector<std::int16_t>& samples) {
  std::string out;
  // Appends the low `bytes` bytes of v, least significant first, as RIFF requires: 22050 is
  // 0x5622, so four bytes come out as 22 56 00 00.
  auto put = [&out](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Two bytes per value; with several channels the values are interleaved, so the vector already
  // covers every channel.
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  out += "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36. The samples thus start at byte 44.
  put(36 + dataSize, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(static_cast<std::uint32_t>(channels), 2);
  put(static_cast<std::uint32_t>(rate), 4);
  // Bytes per second: 22050 Hz in stereo gives 22050 * 2 * 2 = 88200.
  put(static_cast<std::uint32_t>(rate * channels * 2), 4);
  put(static_cast<std::uint32_t>(channels * 2), 2);
  put(16, 2);
  out += "data";
  put(dataSize, 4);
  // The cast keeps the two's complement bits: -16384 becomes 0xC000, written as 00 C0.
  for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
  return out;
}

// Counts answers instead of flagging them, so a request answered twice fails a comparison with 1.
struct Outcome {
  int successes = 0;
  int errors = 0;
  std::shared_ptr<AudioClip> clip;
  bool answered() const { return successes + errors > 0; }
};

class EngineRemoteStreamingTest : public testing_support::RemoteTest {
 protected:
  // The base fixture has already started the engine on its temporary folder, so this path lies
  // inside it.
  EngineRemoteStreamingTest() {
    std::filesystem::create_directories(engine::Application::streamingAssetsPath());
  }

  void Put(const std::string& relative, const std::string& contents) {
    const auto path = engine::Application::streamingAssetsPath() / relative;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a load can open it.
    std::ofstream(path, std::ios::binary) << contents;
  }
  void Resolve(const std::string& path, Outcome& outcome) {
    streaming->ResolveStreamingAudioClip(
        path,
        [&outcome](std::shared_ptr<AudioClip> clip) {
          ++outcome.successes;
          outcome.clip = std::move(clip);
        },
        [&outcome] { ++outcome.errors; });
  }

  // Built from the base class's bus and dispatcher, which exist by then, and destroyed before
  // them. The pointer lets a test end the module early.
  std::unique_ptr<zorva::EngineRemoteStreaming> streaming =
      std::make_unique<zorva::EngineRemoteStreaming>(bus, dispatcher);
};

TEST_F(EngineRemoteStreamingTest, TheStreamingFolderIsUnderTheAssetsFolder) {
  EXPECT_EQ(engine::Application::streamingAssetsPath(), assets_.path / "StreamingAssets");
}

TEST_F(EngineRemoteStreamingTest, LoadsAClipFromTheStreamingFolder) {
  // Four values over two channels are two frames. Each value is divided by 32768, so 16384 gives
  // 0.5 and 8192 gives 0.25, both exact in a float, which allows the plain equality below.
  Put("sfx/Step One.WAV", Wav(2, 22050, {16384, -16384, 0, 8192}));
  Outcome outcome;
  Resolve("sfx/Step One.WAV", outcome);
  ASSERT_TRUE(RunUntil([&] { return outcome.answered(); }));
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.clip->channels(), 2);
  EXPECT_EQ(outcome.clip->sampleRate(), 22050);
  EXPECT_EQ(outcome.clip->samples(), (std::vector<float>{0.5f, -0.5f, 0.0f, 0.25f}));
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                "EngineRemoteStreaming: Loading AudioClip sfx/Step One.WAV.",
                                "EngineRemoteStreaming: AudioClip sfx/Step One.WAV loaded successfully.",
                            }));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(EngineRemoteStreamingTest, FailuresNameTheRequestsResult) {
  Put("notes.txt", "not audio");
  // The full file is 44 + 8 = 52 bytes. Cutting it at 46 keeps a valid header that promises 8
  // bytes of samples, with only 2 present.
  Put("cut.wav", Wav(1, 8000, {1, 2, 3, 4}).substr(0, 46));
  Put("music.ogg", Wav(1, 8000, {1, 2}));  // a WAV under an Ogg name
  const std::pair<std::string, std::string> cases[] = {
      {"missing.wav", "ConnectionError"},
      {"notes.txt", "DataProcessingError"},
      {"cut.wav", "DataProcessingError"},
      {"music.ogg", "DataProcessingError"},
  };
  for (const auto& [path, result] : cases) {
    // The recorder is shared by all the cases; without this, Errors() would still hold the
    // previous case's line.
    log.lines.clear();
    Outcome outcome;
    Resolve(path, outcome);
    ASSERT_TRUE(RunUntil([&] { return outcome.answered(); })) << path;
    EXPECT_EQ(outcome.errors, 1) << path;
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"EngineRemoteStreaming: AudioClip " + path +
                                                     " returned " + result + "."});
  }
}

TEST_F(EngineRemoteStreamingTest, PathsMayNotLeaveTheStreamingFolder) {
  // Real files outside the folder, which a path with ".." or an absolute one would reach.
  std::ofstream(assets_.path / "secret.wav", std::ios::binary) << Wav(1, 8000, {1});
  const std::string absolute = (assets_.path / "secret.wav").string();
  const std::string refused[] = {
      "../secret.wav", "sfx/../../secret.wav", "..\\secret.wav", absolute, "", ".."};
  for (const std::string& path : refused) {
    log.lines.clear();
    Outcome outcome;
    Resolve(path, outcome);
    // A refusal has no file to wait for, so two frames are enough, and they would also reveal a
    // second answer.
    Frames(2);
    EXPECT_EQ(outcome.errors, 1) << path;
    EXPECT_EQ(outcome.successes, 0) << path;
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"EngineRemoteStreaming: Loading AudioClip " + path + "."});
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"EngineRemoteStreaming: AudioClip " + path +
                                                     " is outside the streaming assets folder."});
  }
  // Dots inside a name are only a name.
  Put("a..b/..c.wav", Wav(1, 8000, {1}));
  Outcome dotted;
  Resolve("a..b/..c.wav", dotted);
  ASSERT_TRUE(RunUntil([&] { return dotted.answered(); }));
  EXPECT_EQ(dotted.successes, 1);
}

TEST_F(EngineRemoteStreamingTest, DestroyingTheModuleStopsItsLoads) {
  // Long enough that reading and decoding it takes a while.
  Put("long.wav", Wav(1, 48000, std::vector<std::int16_t>(2'000'000, 100)));
  Outcome outcome;
  Resolve("long.wav", outcome);
  // Resolve must return before it answers; otherwise nothing would be pending when the module is
  // destroyed.
  ASSERT_FALSE(outcome.answered());
  streaming.reset();
  // Drops the "Loading" line of the request, so whatever is recorded from here on comes from the
  // abandoned load.
  log.lines.clear();
  // The condition never holds, so this simply runs frames for half a second, giving a late answer
  // time to show up.
  RunUntil([] { return false; }, 0.5);
  EXPECT_FALSE(outcome.answered());
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
