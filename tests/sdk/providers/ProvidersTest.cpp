#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "zorva/audio/Audio.hpp"
#include "zorva/device/DeviceCursor.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/time/Time.hpp"

namespace {

using namespace zorva;

// Keeps every event of one type.
template <class E>
struct Recorder : ISubscriber<E> {
  void OnEvent(E e) override { events.push_back(e); }
  std::vector<E> events;
};

class ProvidersTest : public testing_support::EngineTest {
 protected:
  std::shared_ptr<IEventAggregator> bus = std::make_shared<EventAggregator>();
};

TEST_F(ProvidersTest, TimeReadsBackWhatWasAskedAndAnnouncesIt) {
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
  EXPECT_LT(std::abs(time.CurrentDate().SecondsSince(DateTime::Now())), 5.0);
  bus->Unsubscribe<TimeMasterEvent>(heard);
}

TEST_F(ProvidersTest, AudioAnnouncesBothValuesOnEverySetWithoutAChangeCheck) {
  Recorder<AudioMasterEvent> heard;
  bus->Subscribe<AudioMasterEvent>(heard);
  EngineAudio audio(bus);
  audio.SetVolume(0.5f);
  audio.SetVolume(0.5f);
  audio.SetPause(true);
  EXPECT_EQ(heard.events, (std::vector<AudioMasterEvent>{{0.5f, false}, {0.5f, false}, {0.5f, true}}));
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
  EXPECT_EQ(heard.events, (std::vector<CursorMasterEvent>{{true, engine::CursorLockMode::Locked},
                                                          {false, engine::CursorLockMode::Locked}}));
  EXPECT_TRUE(log_.lines.empty());  // the cursor logs nothing
  bus->Unsubscribe<CursorMasterEvent>(heard);
}

}  // namespace
