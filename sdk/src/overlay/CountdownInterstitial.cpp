/*
 * Runs a countdown in two stages, a warning and then a pause, and finally asks over the bus for an
 * interstitial. Localize supplies the text templates, and the routine writes the current number
 * into notificationText once a second. The counting flag admits one countdown at a time.
 */
#include "zorva/overlay/CountdownInterstitial.hpp"

#include "ModuleLocalization.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {
namespace {

constexpr std::string_view kPlaceholder = "[...]";

std::string WithNumber(std::string text, int number) {
  const std::string digits = std::to_string(number);
  // The search resumes behind the inserted digits and replaces every placeholder: "[...] s" with 3
  // becomes "3 s". A text without one is returned unchanged.
  for (std::size_t at = text.find(kPlaceholder); at != std::string::npos;
       at = text.find(kPlaceholder, at + digits.size()))
    text.replace(at, kPlaceholder.size(), digits);
  return text;
}

}  // namespace

CountdownInterstitial::CountdownInterstitial(std::shared_ptr<IEventAggregator> eventAggregator,
                                             std::shared_ptr<IEventDispatcher> eventDispatcher,
                                             std::shared_ptr<RuntimeAssets> runtimeAssets)
    : eventAggregator(std::move(eventAggregator)),
      eventDispatcher(std::move(eventDispatcher)),
      runtimeAssets(std::move(runtimeAssets)) {}

CountdownInterstitial::~CountdownInterstitial() {
  // The routine uses this object's members, so it must not outlive them.
  if (countdownRoutine) eventDispatcher->StopRoutine(countdownRoutine);
}

void CountdownInterstitial::Localize(LanguageType languageType) {
  notificationStyle = StyleWithFont(*runtimeAssets, runtimeAssets->NotificationStyle, languageType);
  pauseStartsInText = LocalizedText(*runtimeAssets, "PauseStartsIn", languageType);
  adStartsInText = LocalizedText(*runtimeAssets, "AdStartsIn", languageType);
}

void CountdownInterstitial::StartCountdown(int warningSeconds, int pauseSeconds) {
  if (counting) {
    eventAggregator->Publish(LoggerSharedEvent::CreateWarning(*this, "Countdown already in progress."));
    return;
  }
  // Set before the routine starts, because a routine that runs to its end at once clears the flag
  // itself.
  counting = true;
  const engine::RoutineHandle handle =
      eventDispatcher->StartRoutine(CountdownRoutine(warningSeconds, pauseSeconds));
  if (!handle) counting = false;  // the dispatcher is gone (shutdown): nothing runs
  // If that has happened, as it can with 0 and 0 seconds, the finished routine's handle is not
  // kept.
  if (counting) countdownRoutine = handle;
}

engine::Routine CountdownInterstitial::CountdownRoutine(int warningSeconds, int pauseSeconds) {
  // The texts are read at every step, so a language change shows at the next number.
  for (int x = warningSeconds; x > 0; --x) {
    notificationText = WithNumber(pauseStartsInText, x);
    co_await waitForOneSecond;
  }
  // With 3 and 2 seconds the numbers run 3, 2, 1, then this event, then 2, 1. A stage of zero or
  // fewer seconds is skipped, but its event is still published.
  eventAggregator->Publish(OverlayScopeEvent::countdownBeforePause);
  for (int x = pauseSeconds; x > 0; --x) {
    notificationText = WithNumber(adStartsInText, x);
    co_await waitForOneSecond;
  }
  eventAggregator->Publish(OverlayScopeEvent::invokeInterstitial);
  // Cleared after the publish, so a handler that calls StartCountdown from within it gets the
  // "already in progress" warning.
  countdownRoutine = {};
  counting = false;
  Visible = false;
}

}  // namespace zorva
