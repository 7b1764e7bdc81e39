// Helpers shared by the ads tests: recorders on the bus and the overlay's
// side of the ad handshake.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Application.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/Events.hpp"

// Readable events in test failures.
namespace zorva {
inline void PrintTo(const AdsMasterEvent& e, std::ostream* os) {
  *os << EnumName(e.eventSource) << "/" << EnumName(e.eventType);
  if (e.warningSeconds != 0 || e.pauseSeconds != 0)
    *os << "(" << e.warningSeconds << ", " << e.pauseSeconds << ")";
}
inline void PrintTo(const AdsPlatformEvent& e, std::ostream* os) {
  *os << EnumName(e.eventSource) << "/" << EnumName(e.eventType);
}
inline void PrintTo(const PauseSharedEvent& e, std::ostream* os) {
  *os << EnumName(e.eventSource) << "=" << BoolText(e.pauseValue);
}
}  // namespace zorva

namespace ads_test {

// Keeps every event of one type published while it lives; `onEvent`, if set,
// runs as each one arrives.
template <class TEvent>
class Recorder : public zorva::ISubscriber<TEvent> {
 public:
  explicit Recorder(std::shared_ptr<zorva::IEventAggregator> bus) : bus_(std::move(bus)) {
    bus_->template Subscribe<TEvent>(*this);
  }
  ~Recorder() override { bus_->template Unsubscribe<TEvent>(*this); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void OnEvent(TEvent e) override {
    events.push_back(e);
    if (onEvent) onEvent(events.back());
  }

  std::vector<TEvent> events;
  std::function<void(const TEvent&)> onEvent;

 private:
  std::shared_ptr<zorva::IEventAggregator> bus_;
};

// The SDK's log lines of one source (every source when it is empty), read
// by level.
class LogLines : public Recorder<zorva::LoggerSharedEvent> {
 public:
  LogLines(std::shared_ptr<zorva::IEventAggregator> bus, std::string source)
      : Recorder(std::move(bus)), source_(std::move(source)) {}
  // The messages of one level, oldest first.
  std::vector<std::string> Of(zorva::EventType level) const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.eventType == level && (source_.empty() || e.sourceName == source_)) out.push_back(e.message);
    return out;
  }
  std::vector<std::string> Messages() const { return Of(zorva::EventType::Message); }
  std::vector<std::string> Warnings() const { return Of(zorva::EventType::Warning); }
  std::vector<std::string> Errors() const { return Of(zorva::EventType::Error); }

 private:
  std::string source_;
};

// The overlay's answers to the wrapper's requests, as the real overlay gives
// them: an interstitial or rewarded invoke is answered with its loading step
// at once, from inside the request; inside the editor the overlay's popup
// then reports the ad begun, as an ad network would. A countdown request is
// only recorded: the test plays its steps.
class OverlayAnswers : public zorva::ISubscriber<zorva::AdsMasterEvent> {
 public:
  explicit OverlayAnswers(std::shared_ptr<zorva::IEventAggregator> bus) : bus_(std::move(bus)) {
    bus_->Subscribe<zorva::AdsMasterEvent>(*this);
  }
  ~OverlayAnswers() override { bus_->Unsubscribe<zorva::AdsMasterEvent>(*this); }
  OverlayAnswers(const OverlayAnswers&) = delete;
  OverlayAnswers& operator=(const OverlayAnswers&) = delete;

  void OnEvent(zorva::AdsMasterEvent e) override {
    using zorva::EventSource;
    if (e.eventType != zorva::EventType::Invoke) return;
    if (e.eventSource == EventSource::Interstitial) {
      bus_->Publish(zorva::OverlayMasterEvent::interstitialLoading);
      if (engine::Application::isEditor()) bus_->Publish(zorva::AdsPlatformEvent::interstitialBegin);
    } else if (e.eventSource == EventSource::Rewarded) {
      bus_->Publish(zorva::OverlayMasterEvent::rewardedLoading);
      if (engine::Application::isEditor()) bus_->Publish(zorva::AdsPlatformEvent::rewardedBegin);
    } else if (e.eventSource == EventSource::Countdown) {
      ++countdownsStarted;
      if (whenCountdownStarts) whenCountdownStarts();
    }
  }

  // The end of a countdown: its pause is over and the interstitial loads.
  void EndCountdown() { bus_->Publish(zorva::OverlayMasterEvent::interstitialLoading); }

  int countdownsStarted = 0;
  // Runs inside the countdown request, as a countdown of no seconds would.
  std::function<void()> whenCountdownStarts;

 private:
  std::shared_ptr<zorva::IEventAggregator> bus_;
};

}  // namespace ads_test
