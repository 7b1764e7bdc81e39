// Time: the time scale the game asks for, and the local date.
//
// EngineTimeScale keeps the last requested scale and announces each request
// (TimeMasterEvent); it never writes the engine's scale itself, because the
// pause template decides whether a request applies now or after a pause. So
// `Scale` reads back what was asked for, also while the engine stands at 0.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/time/DateTime.hpp"

namespace zorva {

enum class HolidayType : std::int32_t { None = 0, NewYear = 1, Halloween = 2, Easter = 3 };

class ITimeScaleState {
 public:
  virtual ~ITimeScaleState() = default;
  virtual float Scale() const = 0;
  virtual void SetScale(float scale) = 0;
};

class IDateTimeState {
 public:
  virtual ~IDateTimeState() = default;
  virtual DateTime CurrentDate() const = 0;
  virtual HolidayType CurrentHoliday() const = 0;
};

class ITime : public ITimeScaleState, public IDateTimeState {};

class TimeFacade final : public ITime {
 public:
  TimeFacade(std::shared_ptr<ITimeScaleState> timeScaleState, std::shared_ptr<IDateTimeState> dateTimeState)
      : timeScaleState(std::move(timeScaleState)), dateTimeState(std::move(dateTimeState)) {}
  float Scale() const override { return timeScaleState->Scale(); }
  void SetScale(float scale) override { timeScaleState->SetScale(scale); }
  DateTime CurrentDate() const override { return dateTimeState->CurrentDate(); }
  HolidayType CurrentHoliday() const override { return dateTimeState->CurrentHoliday(); }

 private:
  std::shared_ptr<ITimeScaleState> timeScaleState;
  std::shared_ptr<IDateTimeState> dateTimeState;
};

class EngineTimeScale final : public ITimeScaleState {
 public:
  // Starts from the engine's current scale.
  explicit EngineTimeScale(std::shared_ptr<IEventAggregator> eventAggregator);
  float Scale() const override { return scale; }
  // Logs "Time scale set to S." and publishes TimeMasterEvent.
  void SetScale(float value) override;

 private:
  std::shared_ptr<IEventAggregator> eventAggregator;
  float scale = 1.0f;
};

class EngineDateTime final : public IDateTimeState {
 public:
  DateTime CurrentDate() const override { return DateTime::Now(); }
  // No holidays are observed.
  HolidayType CurrentHoliday() const override { return HolidayType::None; }
};

}  // namespace zorva
