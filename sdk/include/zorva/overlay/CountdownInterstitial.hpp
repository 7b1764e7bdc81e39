// CountdownInterstitial: the notice that counts down to an interstitial.
//
// StartCountdown(3, 2) shows the "PauseStartsIn" text with 3, 2 and 1, one
// second each, then publishes OverlayScopeEvent.countdownBeforePause (the
// overlay pauses the game), shows the "AdStartsIn" text with 2 and 1, then
// publishes OverlayScopeEvent.invokeInterstitial (the overlay releases the
// pause and asks for the ad) and hides. Every "[...]" in a text becomes the
// number; a text without one is shown as it is. The seconds are real time,
// so the second phase counts on while the game is paused. A phase of 0 or
// fewer seconds is skipped without a frame's delay: StartCountdown(0, 0)
// publishes both events and hides within the call.
//
// One countdown at a time: a second StartCountdown while one runs logs the
// warning "Countdown already in progress." and leaves the running one as it is.
// StopCountdown ends a running countdown where it stands, publishing nothing
// more; it may be called from inside the countdown's own publications.
#pragma once

#include <memory>
#include <string>

#include "engine/Routine.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/overlay/CountdownNotification.hpp"

namespace zorva {

class RuntimeAssets;

class CountdownInterstitial final : public CountdownNotification {
 public:
  CountdownInterstitial(std::shared_ptr<IEventAggregator> eventAggregator,
                        std::shared_ptr<IEventDispatcher> eventDispatcher,
                        std::shared_ptr<RuntimeAssets> runtimeAssets);
  // Stops a running countdown: its routine must not outlive the module.
  ~CountdownInterstitial() override;

  // NotificationStyle with the language's font; the two phase texts.
  void Localize(LanguageType languageType) override;

  // Starts the countdown, or warns if one is running.
  void StartCountdown(int warningSeconds, int pauseSeconds);
  // Stops a running countdown where it is and hides it; nothing more is
  // published. Does nothing while none runs.
  void StopCountdown();
  // True from StartCountdown until the countdown publishes its last event
  // (the ad's invoke, already over by then) or is stopped.
  bool IsCountingDown() const { return counting; }

  std::string pauseStartsInText;  // holds "[...]" for the number
  std::string adStartsInText;     // holds "[...]" for the number
  const engine::WaitRealSeconds waitForOneSecond{1.0f};
  engine::RoutineHandle countdownRoutine;  // empty while idle

 private:
  engine::Routine CountdownRoutine(int warningSeconds, int pauseSeconds);

  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<IEventDispatcher> eventDispatcher;
  std::shared_ptr<RuntimeAssets> runtimeAssets;
  // Set before the routine starts, so that a countdown which ends inside
  // StartRoutine (no seconds to count) is not mistaken for a running one.
  bool counting = false;
  // Numbers the countdowns: a routine that finds another number (or none
  // counting) after one of its publications was stopped inside it.
  unsigned runs = 0;
};

}  // namespace zorva
