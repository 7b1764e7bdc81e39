/*
 * The upload cycle of a remote preferences provider is stepped frame by frame. An important change
 * goes to the platform cache at once; an upload starts on the next frame, waits for its answer on
 * the bus and is followed by a cooldown. PlatformPrefs counts the calls made to the platform, the
 * fixture advances the frames and publishes the answers, and LogJournal notes the frame of each
 * log line so that the distance between two steps can be measured. The editor variant runs the
 * same provider with the engine's store in place of the cache.
 */
#include "zorva/prefs/PrefsWrapper.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Scheduler.hpp"
#include "zorva/prefs/PrefsContainerWrapper.hpp"

namespace {

using engine::LogLevel;
using testing_support::EngineTest;
using zorva::EventAggregator;
using zorva::EventDispatcher;
using zorva::EventType;
using zorva::IEventAggregator;
using zorva::IPrefsContainer;
using zorva::LoggerSharedEvent;
using zorva::PrefsMasterEvent;
using zorva::PrefsPlatformEvent;

using Cache = std::map<std::string, std::string>;

// A platform cache kept in a map.
class CacheContainer final : public zorva::PrefsContainerWrapper {
 public:
  // Cache and counter are references to members of PlatformPrefs, so what a container writes is
  // what the test reads there. They must not be used once that object is gone.
  CacheContainer(std::shared_ptr<IEventAggregator> bus, std::string tag, Cache& cache, int& reads)
      : PrefsContainerWrapper(std::move(bus), std::move(tag)), cache_(cache), reads_(reads) {}

 protected:
  std::string ResolveCacheSavesExtern(const std::string& containerTag) override {
    ++reads_;
    // Looking up an unknown tag adds an empty text to the map, so even a read leaves a trace. The
    // editor test makes use of this when it expects the cache to be empty.
    return cache_[containerTag];
  }
  void WriteCacheSavesExtern(const std::string& containerTag, const std::string& jsonValue) override {
    cache_[containerTag] = jsonValue;
  }

 private:
  Cache& cache_;
  int& reads_;
};

// A platform that counts its uploads; the test answers them on the bus.
class PlatformPrefs final : public zorva::PrefsWrapper {
 public:
  PlatformPrefs(std::shared_ptr<IEventAggregator> bus, std::shared_ptr<zorva::IEventDispatcher> dispatcher,
                float cooldown)
      : PrefsWrapper(std::move(bus), std::move(dispatcher)), cooldown_(cooldown) {}

  int uploads = 0;
  int cooldownReads = 0;
  int cacheReads = 0;
  bool throwOnUpload = false;
  Cache cache;

 protected:
  float WriteCooldownSeconds() override {
    ++cooldownReads;
    return cooldown_;
  }
  void ResolvePrefsExtern() override {}
  void WritePrefsExtern() override {
    // Counted before the throw, so a failed attempt shows up in the number of uploads too.
    ++uploads;
    if (throwOnUpload) throw std::runtime_error("no connection");
  }
  std::string ResolveContainerExtern(const std::string& containerTag) override { return cache[containerTag]; }
  std::unique_ptr<IPrefsContainer> CreateContainer(const std::string& containerTag) override {
    return std::make_unique<CacheContainer>(eventAggregator, containerTag, cache, cacheReads);
  }

 private:
  float cooldown_;
};

// Every SDK log line, with the frame it came in.
struct LogJournal : zorva::ISubscriber<LoggerSharedEvent> {
  struct Line {
    int frame;
    std::string source;
    EventType level;
    std::string message;
  };
  void OnEvent(LoggerSharedEvent e) override {
    lines.push_back({*frame, e.sourceName, e.eventType, e.message});
  }
  // Finds the n-th line with this text, counting from 1, or gives -1 if there are fewer. The count
  // goes down only on a match, because && skips the decrement otherwise: with occurrence 2 the
  // first match lowers it to 1 and the second returns its frame.
  int FrameOf(const std::string& message, int occurrence = 1) const {
    for (const Line& line : lines)
      if (line.message == message && --occurrence == 0) return line.frame;
    return -1;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const Line& line : lines) out.push_back(line.message);
    return out;
  }
  const int* frame = nullptr;
  std::vector<Line> lines;
};

constexpr float kCooldown = 0.5f;  // 30 frames at 60 Hz

class PrefsWrapperTest : public EngineTest {
 protected:
  explicit PrefsWrapperTest(engine::EngineOptions options = DefaultOptions())
      : EngineTest(std::move(options)) {
    // The journal reads the frame number through this pointer on each event, so it has to be set
    // before the subscription.
    journal.frame = &frame;
    bus->Subscribe<LoggerSharedEvent>(journal);
  }
  ~PrefsWrapperTest() override {
    // The provider goes first, while the bus and the journal can still take anything it publishes
    // as it ends.
    prefs.reset();
    bus->Unsubscribe<LoggerSharedEvent>(journal);
  }

  // One frame; `frame` counts them from 1.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Raised before the frame runs, so that lines logged during a frame carry that frame's own
      // number.
      ++frame;
      Frames(1);
    }
  }
  // The counter gives a new value each time. Setting the same value again would be no change and
  // would request nothing.
  void RequestWrite(const std::string& key = "k") { prefs->SetInt(key, ++writes, true); }
  void ReportWritten() { bus->Publish(PrefsPlatformEvent::writePrefsSuccess); }

  int frame = 0;
  int writes = 0;
  std::shared_ptr<EventAggregator> bus = std::make_shared<EventAggregator>();
  std::shared_ptr<EventDispatcher> dispatcher = std::make_shared<EventDispatcher>();
  LogJournal journal;
  std::unique_ptr<PlatformPrefs> prefs = std::make_unique<PlatformPrefs>(bus, dispatcher, kCooldown);
};

TEST_F(PrefsWrapperTest, NothingHappensWithoutARequest) {
  Step(10);
  EXPECT_EQ(prefs->uploads, 0);
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_EQ(prefs->cooldownReads, 0);
}

TEST_F(PrefsWrapperTest, RequestsInOneFrameLeadToOneUpload) {
  RequestWrite("a");
  RequestWrite("b");
  (*prefs)["other"].SetBool("x", true, true);
  // The cache already holds both containers before any frame has run; only the upload waits for
  // the next one.
  EXPECT_EQ(prefs->cache["json-data"], R"({"a":1,"b":2})");
  EXPECT_EQ(prefs->cache["other"], R"({"x":true})");
  Step();
  EXPECT_EQ(prefs->uploads, 1);
  ReportWritten();
  // Far more than the 30 frames of the cooldown, so a second upload that was merely delayed would
  // be seen as well.
  Step(100);
  EXPECT_EQ(prefs->uploads, 1);
  EXPECT_EQ(journal.Messages(),
            (std::vector<std::string>{"Writing prefs to the server.", "Prefs written successfully.",
                                      "Write cooldown is done."}));
  for (const auto& line : journal.lines) {
    EXPECT_EQ(line.source, "PlatformPrefs");
    EXPECT_EQ(line.level, EventType::Message);
  }
  EXPECT_EQ(prefs->cooldownReads, 1);
}

TEST_F(PrefsWrapperTest, ARequestWhileAnUploadAwaitsSuccessIsCoveredByIt) {
  RequestWrite();
  Step();
  // This request and the one after the five frames fall between the start of the upload and its
  // success. They change the cache but queue no further upload, even once the cooldown is over.
  RequestWrite();
  Step(5);
  RequestWrite();
  EXPECT_EQ(prefs->uploads, 1);
  ReportWritten();
  Step(100);
  EXPECT_EQ(prefs->uploads, 1);
}

TEST_F(PrefsWrapperTest, ARequestDuringTheCooldownUploadsOnTheFirstFrameAfterIt) {
  RequestWrite();
  Step();
  ReportWritten();
  Step();
  const int written = journal.FrameOf("Prefs written successfully.");
  // The success was published between two frames, and the provider logs it in the frame that
  // follows.
  ASSERT_EQ(written, frame);
  RequestWrite();
  RequestWrite();
  // The limit of 200 frames ends the loop should the cooldown never finish.
  while (journal.FrameOf("Write cooldown is done.") < 0 && frame < 200) {
    Step();
    if (journal.FrameOf("Write cooldown is done.") < 0) {
      EXPECT_EQ(prefs->uploads, 1) << "frame " << frame;
    }
  }
  const int cooled = journal.FrameOf("Write cooldown is done.");
  // Half a second at 60 Hz is 30 frames; 29 to 31 are accepted, which leaves room for rounding at
  // either end.
  EXPECT_GE(cooled - written, static_cast<int>(kCooldown * 60) - 1) << "the cooldown was cut short";
  EXPECT_LE(cooled - written, static_cast<int>(kCooldown * 60) + 1);
  EXPECT_EQ(prefs->uploads, 1);
  Step();
  EXPECT_EQ(prefs->uploads, 2);
  EXPECT_EQ(journal.FrameOf("Writing prefs to the server.", 2), cooled + 1);
  ReportWritten();
  Step(100);
  EXPECT_EQ(prefs->uploads, 2);
}

TEST_F(PrefsWrapperTest, AFailedUploadIsTriedAgainAfterTheCooldown) {
  struct Case {
    const char* what;
    std::function<void()> fail;
  };
  const Case cases[] = {
      {"error event", [this] { bus->Publish(PrefsPlatformEvent::writePrefsError); }},
      {"throwing platform", [this] { prefs->throwOnUpload = true; }},
  };
  for (const Case& c : cases) {
    // The new provider is built before the assignment destroys the old one, so both are on the bus
    // for a moment. The journal is cleared afterwards to start the round without old lines.
    prefs = std::make_unique<PlatformPrefs>(bus, dispatcher, kCooldown);
    journal.lines.clear();
    // The failure is triggered twice because the two kinds need different moments. The throwing
    // flag must be set before the upload starts, while the error event only answers an upload that
    // is already under way.
    c.fail();
    RequestWrite();
    Step();
    c.fail();
    Step();
    EXPECT_EQ(prefs->uploads, 1) << c.what;
    prefs->throwOnUpload = false;
    // The cooldown takes 30 frames, and the two extra ones cover its rounding and the start of the
    // upload in the frame after it.
    Step(static_cast<int>(kCooldown * 60) + 2);
    EXPECT_EQ(prefs->uploads, 2) << c.what << ": no second try";
    ReportWritten();
    Step(100);
    EXPECT_EQ(prefs->uploads, 2) << c.what;
    // Asking for a second success line and getting -1 proves, together with the next check, that
    // success was logged exactly once: the failed try must not report it.
    EXPECT_EQ(journal.FrameOf("Prefs written successfully.", 2), -1) << c.what;
    EXPECT_NE(journal.FrameOf("Prefs written successfully."), -1) << c.what;
    bool warned = false;
    for (const auto& line : journal.lines) warned = warned || line.level == EventType::Warning;
    EXPECT_TRUE(warned) << c.what;
  }
}

TEST_F(PrefsWrapperTest, TheContainerReadsThePlatformCacheOnceOnFirstUse) {
  prefs->cache["json-data"] = R"({"k":5})";
  prefs->cache["broken"] = "{";
  // Building the provider reads nothing; the first getter does.
  EXPECT_EQ(prefs->cacheReads, 0);
  EXPECT_EQ(prefs->GetInt("k", 0), 5);
  prefs->SetInt("k", 6, false);
  prefs->cache["json-data"] = R"({"k":99})";  // another writer: never re-read
  EXPECT_EQ(prefs->GetInt("k", 0), 6);
  EXPECT_EQ(prefs->cacheReads, 1);

  EXPECT_FALSE((*prefs)["broken"].HasKey("k"));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "IsValidJSON catched an exception: "));
  EXPECT_EQ(prefs->cache["broken"], "{");
}

TEST_F(PrefsWrapperTest, DestroyingTheProviderEndsItsRoutinesAndSubscriptions) {
  prefs.reset();
  Step();
  // The number of routines without any provider, taken after a frame so that those of the
  // fixture's first provider have ended.
  const std::size_t idle = engine_.scheduler().routineCount();
  prefs = std::make_unique<PlatformPrefs>(bus, dispatcher, kCooldown);
  RequestWrite();
  Step();
  ASSERT_EQ(prefs->uploads, 1);
  EXPECT_EQ(engine_.scheduler().routineCount(), idle + 2);  // lifetime and upload
  prefs.reset();
  Step();
  EXPECT_EQ(engine_.scheduler().routineCount(), idle);
  EXPECT_EQ(bus->SubscriberCount<PrefsPlatformEvent>(), 0u);
  EXPECT_EQ(bus->SubscriberCount<zorva::PrefsScopeEvent>(), 0u);
  // The upload was still waiting when its provider was destroyed. The late answer and the frames
  // after it must find nobody left to act on them.
  ReportWritten();
  Step(40);
}

// Inside the editor the containers write to the engine's store and nothing
// remote waits for the upload.
class PrefsWrapperEditorTest : public PrefsWrapperTest {
 protected:
  // Static because the constructor calls it for the base class argument, before any part of this
  // object exists.
  static engine::EngineOptions Editor() {
    auto options = DefaultOptions();
    options.editor = true;
    return options;
  }
  PrefsWrapperEditorTest() : PrefsWrapperTest(Editor()) {}
};

struct MasterJournal : zorva::ISubscriber<PrefsMasterEvent> {
  void OnEvent(PrefsMasterEvent e) override { events.push_back(e); }
  std::vector<PrefsMasterEvent> events;
};

TEST_F(PrefsWrapperEditorTest, ContainersUseTheEngineStoreAndUploadsCompleteAtOnce) {
  engine::KeyValueStore::Current().SetString("json-data", R"({"k":41})");
  MasterJournal master;
  bus->Subscribe<PrefsMasterEvent>(master);
  EXPECT_EQ(prefs->GetInt("k", 0), 41);
  RequestWrite();
  // The first request writes the value 1, which replaces the seeded 41 in the engine's store
  // before any frame has run.
  EXPECT_EQ(engine::KeyValueStore::Current().GetString("json-data"), R"({"k":1})");
  Step();
  // The test reports no success here; the provider completes the upload by itself within the same
  // frame.
  EXPECT_EQ(master.events, std::vector<PrefsMasterEvent>{PrefsMasterEvent::writePrefsSuccess});
  Step(100);
  EXPECT_EQ(journal.Messages(),
            (std::vector<std::string>{"Writing prefs to the server.", "Prefs written successfully.",
                                      "Write cooldown is done."}));
  // The log reads as for a real upload, yet none of the platform calls was made.
  EXPECT_EQ(prefs->uploads, 0);
  EXPECT_EQ(prefs->cacheReads, 0);
  EXPECT_TRUE(prefs->cache.empty());
  // The recorder is a local variable, so it has to leave the bus before the test returns.
  bus->Unsubscribe<PrefsMasterEvent>(master);
}

}  // namespace
