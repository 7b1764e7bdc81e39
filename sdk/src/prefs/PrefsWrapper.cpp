/*
 * Hands out one container per tag and turns write requests into uploads spaced by a cooldown. A
 * request event just sets needsWrite; LifetimeRoutine looks at it once a frame and starts
 * UploadRoutine unless one is still running or cooling down. The upload ends through flags that
 * the platform events set, so the routines and both event handlers work on the same shared state.
 */
#include "zorva/prefs/PrefsWrapper.hpp"

#include <cmath>
#include <exception>

#include "engine/Application.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {

PrefsWrapper::PrefsWrapper(std::shared_ptr<IEventAggregator> eventAggregator,
                           std::shared_ptr<IEventDispatcher> eventDispatcher)
    : eventAggregator(std::move(eventAggregator)), eventDispatcher(std::move(eventDispatcher)) {
  // The parameters have the same names and are already moved from, so the check needs this-> to
  // see the members.
  if (!this->eventAggregator) throw ArgumentNullException("eventAggregator");
  if (!this->eventDispatcher) throw ArgumentNullException("eventDispatcher");
  this->eventAggregator->Subscribe<PrefsPlatformEvent>(*this);
  this->eventAggregator->Subscribe<PrefsScopeEvent>(*this);
  waitResolve = engine::WaitUntil{[this] { return resolveSuccess; }};
  // Failure has to end the wait too; otherwise a failed upload would hang here with writeCooldown
  // set, and no later one could start.
  waitWrite = engine::WaitUntil{[this] { return writeSuccess || writeFailed_; }};
  lifetimeRoutine = this->eventDispatcher->StartRoutine(LifetimeRoutine());
}

PrefsWrapper::~PrefsWrapper() {
  // Events are cut off first, then the routines are stopped, because their bodies use this
  // object's members.
  eventAggregator->Unsubscribe<PrefsPlatformEvent>(*this);
  eventAggregator->Unsubscribe<PrefsScopeEvent>(*this);
  eventDispatcher->StopRoutine(lifetimeRoutine);
  eventDispatcher->StopRoutine(uploadRoutine_);
}

IPrefsContainer& PrefsWrapper::operator[](const std::string& containerTag) {
  auto found = containers.find(containerTag);
  if (found == containers.end()) {
    std::unique_ptr<IPrefsContainer> container = CreateContainer(containerTag);
    // Nothing is stored for a null container, so the next lookup of the tag calls CreateContainer
    // again.
    if (!container)
      throw InvalidOperationException("CreateContainer made no container for \"" + containerTag + "\".");
    found = containers.emplace(containerTag, std::move(container)).first;
  }
  return *found->second;
}

void PrefsWrapper::OnEvent(PrefsScopeEvent prefsScopeEvent) {
  if (prefsScopeEvent == PrefsScopeEvent::writePrefsRequest) needsWrite = true;
}

void PrefsWrapper::OnEvent(PrefsPlatformEvent prefsPlatformEvent) {
  if (prefsPlatformEvent == PrefsPlatformEvent::resolvePrefsSuccess) resolveSuccess = true;
  if (prefsPlatformEvent == PrefsPlatformEvent::writePrefsSuccess) writeSuccess = true;
  if (prefsPlatformEvent == PrefsPlatformEvent::writePrefsError) writeFailed_ = true;
}

engine::Routine PrefsWrapper::LifetimeRoutine() {
  // The first look is on the next frame: StartRoutine runs a routine at once,
  // here inside the constructor, where no upload (and no override) may start.
  for (;;) {
    co_await engine::NextFrame{};
    if (!writeCooldown && needsWrite) {
      // Set before the start, since UploadRoutine runs at once and clears the flag at its end; set
      // afterwards, it could overwrite that and block all later uploads.
      writeCooldown = true;
      uploadRoutine_ = eventDispatcher->StartRoutine(UploadRoutine());
    }
  }
}

engine::Routine PrefsWrapper::UploadRoutine() {
  if (!waitCooldown) {
    const float seconds = WriteCooldownSeconds();
    // The length is read on the first upload and kept. Negative, NaN and infinite values become 0;
    // an infinite wait would never let another upload start.
    waitCooldown = engine::WaitRealSeconds{std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f};
  }
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, "Writing prefs to the server."));
  writeFailed_ = false;
  if (engine::Application::isEditor()) {
    writeSuccess = true;
    eventAggregator->Publish(PrefsMasterEvent::writePrefsSuccess);
  } else {
    // An exception is turned into a failed write, so the routine still reaches the cooldown and
    // the reset of writeCooldown.
    try {
      WritePrefsExtern();
    } catch (const std::exception& e) {
      eventAggregator->Publish(
          LoggerSharedEvent::CreateError(*this, std::string("WritePrefsExtern: ") + e.what()));
      writeFailed_ = true;
    }
  }
  co_await waitWrite;

  if (writeSuccess) {
    eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, "Prefs written successfully."));
    // After a failure needsWrite stays set, and that is what makes LifetimeRoutine upload again
    // once the cooldown is over.
    needsWrite = false;
  } else {
    eventAggregator->Publish(LoggerSharedEvent::CreateWarning(
        *this, "Prefs upload failed; it is tried again after the cooldown."));
  }
  co_await *waitCooldown;

  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, "Write cooldown is done."));
  // The outcome must be cleared before the next upload, or waitWrite would be satisfied at once by
  // the old one.
  writeSuccess = false;
  writeFailed_ = false;
  writeCooldown = false;
}

}  // namespace zorva
