#include "zorva/overlay/CountdownInterstitial.hpp"

#include <utility>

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
  counting = true;
  const unsigned run = ++runs;
  const engine::RoutineHandle handle =
      eventDispatcher->StartRoutine(CountdownRoutine(warningSeconds, pauseSeconds));
  // A countdown that ended, or was stopped, within its first step (and any
  // countdown started from inside it) has settled the state itself.
  if (runs != run || !counting) return;
  if (!handle)
    counting = false;  // the dispatcher is gone (shutdown): nothing runs
  else
    countdownRoutine = handle;
}

void CountdownInterstitial::StopCountdown() {
  if (!counting) return;
  counting = false;
  Visible = false;
  // Stopped from inside its own step, the routine is only marked finished
  // here, and sees that it was stopped once the publication returns.
  eventDispatcher->StopRoutine(std::exchange(countdownRoutine, {}));
}

engine::Routine CountdownInterstitial::CountdownRoutine(int warningSeconds, int pauseSeconds) {
  const unsigned run = runs;
  // The before-pause publication runs the game's callback, which may make a
  // request that stops this countdown (or even starts the next one).
  const auto stopped = [this, run] { return !counting || runs != run; };
  // The texts are read at every step, so a language change shows at the next number.
  for (int x = warningSeconds; x > 0; --x) {
    notificationText = WithNumber(pauseStartsInText, x);
    co_await waitForOneSecond;
  }
  eventAggregator->Publish(OverlayScopeEvent::countdownBeforePause);
  if (stopped()) co_return;
  for (int x = pauseSeconds; x > 0; --x) {
    notificationText = WithNumber(adStartsInText, x);
    co_await waitForOneSecond;
  }
  // Over before the ad is asked for: what that request sets off (an ad that
  // fails at once, a close callback asking for the next countdown) finds no
  // countdown running.
  countdownRoutine = {};
  counting = false;
  Visible = false;
  eventAggregator->Publish(OverlayScopeEvent::invokeInterstitial);
}

}  // namespace zorva
