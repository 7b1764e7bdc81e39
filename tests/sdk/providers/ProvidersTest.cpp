/*
 * Checks the time, audio and cursor providers by calling their setters and comparing the full list
 * of events that a Recorder hears on the bus. The time scale and the audio group volumes are kept
 * by their providers and only announced, while the cursor provider also applies its state to
 * engine::Cursor. A provider picks up its starting values when constructed, so the tests set the
 * engine's values before that.
 */
#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Audio.hpp"
#include "engine/Time.hpp"
#include "zorva/audio/Audio.hpp"
#include "zorva/device/DeviceCursor.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/kernel/Logger.hpp"
#include "zorva/settings/RuntimeSettings.hpp"
#include "zorva/time/Time.hpp"

namespace {

using namespace zorva;

// Keeps every event of one type.
template <class E>
struct Recorder : ISubscriber<E> {
  // Equal events are stored again, in order of arrival, which lets a test count repeated
  // announcements.
  void OnEvent(E e) override { events.push_back(e); }
  std::vector<E> events;
};

class ProvidersTest : public testing_support::EngineTest {
 protected:
  std::shared_ptr<IEventAggregator> bus = std::make_shared<EventAggregator>();
  // Declared after bus because members are initialised in order of declaration and the logger is
  // built from it.
  EngineLogger logger{bus, std::make_shared<RuntimeSettings>()};
};

TEST_F(ProvidersTest, TimeReadsBackWhatWasAskedAndAnnouncesIt) {
  // A value other than the usual 1 shows that the provider really reads the engine's scale at its
  // start.
  engine::Time::SetTimeScale(0.75f);
  Recorder<TimeMasterEvent> heard;
  bus->Subscribe<TimeMasterEvent>(heard);
  TimeFacade time(std::make_shared<EngineTimeScale>(bus), std::make_shared<EngineDateTime>());
  EXPECT_EQ(time.Scale(), 0.75f);  // starts from the engine's scale
  time.SetScale(0.5f);
  EXPECT_EQ(time.Scale(), 0.5f);
  EXPECT_EQ(engine::Time::timeScale(), 0.75f);  // the provider never writes the engine itself
  EXPECT_EQ(heard.events, std::vector<TimeMasterEvent>{TimeMasterEvent{0.5f}});
  EXPECT_EQ(time.CurrentHoliday(), HolidayType::None);
  // The two clock readings happen at different moments, so they are compared with a tolerance of
  // five seconds.
  EXPECT_LT(std::abs(time.CurrentDate().SecondsSince(DateTime::Now())), 5.0);
  // The recorder is a local that dies before the fixture's bus, so it is taken off the bus while
  // it still exists.
  bus->Unsubscribe<TimeMasterEvent>(heard);
}

TEST_F(ProvidersTest, AudioAnnouncesBothValuesOnEverySetWithoutAChangeCheck) {
  Recorder<AudioMasterEvent> heard;
  bus->Subscribe<AudioMasterEvent>(heard);
  EngineAudio audio(bus);
  audio.SetVolume(0.5f);
  audio.SetVolume(0.5f);
  audio.SetPause(true);
  // The repeated 0.5 appears twice because equal values are announced too. The pause event carries
  // the volume set earlier, so a listener needs no memory of past events.
  EXPECT_EQ(heard.events, (std::vector<AudioMasterEvent>{{0.5f, false}, {0.5f, false}, {0.5f, true}}));
  bus->Unsubscribe<AudioMasterEvent>(heard);
}

// A group volume is announced with the whole audio state, clamped, and
// never written to the engine by the provider itself; it starts from the
// listener's.
TEST_F(ProvidersTest, AudioGroupVolumesAreAnnouncedWithTheWholeState) {
  using engine::AudioGroup;
  engine::AudioListener::SetGroupVolume(AudioGroup::Ambience, 0.75f);
  Recorder<AudioMasterEvent> heard;
  bus->Subscribe<AudioMasterEvent>(heard);
  EngineAudio audio(bus);
  EXPECT_EQ(audio.GroupVolume(AudioGroup::Ambience), 0.75f);
  EXPECT_EQ(audio.GroupVolume(AudioGroup::Effects), 1.0f);
  audio.SetGroupVolume(AudioGroup::Effects, 0.25f);
  audio.SetVolume(0.5f);
  audio.SetGroupVolume(AudioGroup::Ambience, 3.0f);
  audio.SetGroupVolume(static_cast<AudioGroup>(7), 0.1f);  // no such group: refused, nothing announced
  EXPECT_EQ(audio.GroupVolume(AudioGroup::Ambience), 1.0f);
  // The inner pair holds Effects, then Ambience. The first event already has 0.75 for Ambience,
  // taken from the listener, and the last shows 3.0 clamped to 1.
  EXPECT_EQ(heard.events,
            (std::vector<AudioMasterEvent>{
                {1.0f, false, {0.25f, 0.75f}}, {0.5f, false, {0.25f, 0.75f}}, {0.5f, false, {0.25f, 1.0f}}}));
  EXPECT_EQ(engine::AudioListener::groupVolume(AudioGroup::Effects), 1.0f) << "the pause template applies it";
  // One line per announced change, with the clamped value and not the requested 3. The refused
  // group adds a warning instead.
  EXPECT_EQ(log_.Texts(engine::LogLevel::Info),
            (std::vector<std::string>{"EngineAudio: Effects volume set to 0.25.",
                                      "EngineAudio: Audio volume set to 0.5.",
                                      "EngineAudio: Ambience volume set to 1."}));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "No audio group 7"));
  bus->Unsubscribe<AudioMasterEvent>(heard);
}

TEST_F(ProvidersTest, TheCursorKeepsAppliesAndAnnouncesItsState) {
  Recorder<CursorMasterEvent> heard;
  bus->Subscribe<CursorMasterEvent>(heard);
  EngineDeviceCursor cursor(bus);
  EXPECT_TRUE(cursor.CursorVisible());
  cursor.SetCursorLock(engine::CursorLockMode::Locked);
  cursor.SetCursorVisible(false);
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
  EXPECT_FALSE(engine::Cursor::visible());
  // The first event reports the cursor as visible, since each event carries both settings and only
  // the lock had changed by then.
  EXPECT_EQ(heard.events, (std::vector<CursorMasterEvent>{{true, engine::CursorLockMode::Locked},
                                                          {false, engine::CursorLockMode::Locked}}));
  EXPECT_TRUE(log_.lines.empty());  // the cursor logs nothing
  bus->Unsubscribe<CursorMasterEvent>(heard);
}

}  // namespace
