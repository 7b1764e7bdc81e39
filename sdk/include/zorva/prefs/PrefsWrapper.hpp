// PrefsWrapper: the platform-neutral part of a platform-backed saved-data
// module. A platform provider derives from it and supplies the Extern
// operations, the cooldown and its container class (a PrefsContainerWrapper).
//
// Upload cycle, on the main thread:
//   A container writes its JSON into the platform cache and publishes
//   PrefsScopeEvent::writePrefsRequest: needsWrite is set.
//   The lifetime routine looks once per frame; when idle with needsWrite set
//   it starts the upload routine, which
//     logs "Writing prefs to the server.", asks WritePrefsExtern(),
//     waits for the platform's PrefsPlatformEvent (write success or error),
//     on success logs "Prefs written successfully." and clears needsWrite,
//     waits WriteCooldownSeconds of real time, logs "Write cooldown is done."
//     and goes idle.
//   So one upload runs at a time, requests made while it waits for success
//   are covered by it, and a request during the cooldown starts one more
//   upload on the first frame after the cooldown.
// Log lines are LoggerSharedEvent messages with the provider as their source.
//
// Beyond the bare cycle:
// - A write error (PrefsPlatformEvent::writePrefsError), or WritePrefsExtern
//   throwing, ends the wait as a failure: a warning is logged, needsWrite stays
//   set and the upload is tried again after the cooldown. Without this one
//   lost reply would stop every later upload for the rest of the session.
// - Inside the editor the containers write into the engine's store, so there
//   is nothing to upload: the routine publishes
//   PrefsMasterEvent::writePrefsSuccess and counts the upload as succeeded
//   (no platform would ever report it).
// - WriteCooldownSeconds is read once, when the first upload starts, not in
//   the constructor: a base constructor cannot call a subclass's override.
//   Until an upload starts nothing depends on it, so the result is the same.
// - The destructor stops a running upload routine as well as the lifetime
//   routine: both hold this object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/Routine.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/prefs/IPrefs.hpp"

namespace zorva {

class PrefsWrapper : public IPrefs,
                     public ISubscriber<PrefsPlatformEvent>,
                     public ISubscriber<PrefsScopeEvent> {
 public:
  // A key name platform providers may keep the session signature under.
  static inline const std::string sessionSignatureKey{"sessionSignature"};

  // Subscribes to PrefsPlatformEvent and PrefsScopeEvent and starts the lifetime routine.
  PrefsWrapper(std::shared_ptr<IEventAggregator> eventAggregator,
               std::shared_ptr<IEventDispatcher> eventDispatcher);
  // Unsubscribes and stops the routines.
  ~PrefsWrapper() override;
  PrefsWrapper(const PrefsWrapper&) = delete;
  PrefsWrapper& operator=(const PrefsWrapper&) = delete;

  // The container of `containerTag`, made by CreateContainer on first use.
  IPrefsContainer& operator[](const std::string& containerTag) override;

  // Write requests from the containers; other scope events are ignored.
  void OnEvent(PrefsScopeEvent prefsScopeEvent) override;
  // Resolve and write outcomes from the platform.
  void OnEvent(PrefsPlatformEvent prefsPlatformEvent) override;

 protected:
  // The least time between the success of one upload and the start of the next, in seconds.
  virtual float WriteCooldownSeconds() = 0;
  // Asks the platform to load the saves.
  virtual void ResolvePrefsExtern() = 0;
  // Asks the platform to upload the cached saves.
  virtual void WritePrefsExtern() = 0;
  // The platform's text for a container.
  virtual std::string ResolveContainerExtern(const std::string& containerTag) = 0;
  // Makes the container object for a tag.
  virtual std::unique_ptr<IPrefsContainer> CreateContainer(const std::string& containerTag) = 0;

  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<IEventDispatcher> eventDispatcher;
  engine::RoutineHandle lifetimeRoutine;
  bool writeCooldown = false;                           // an upload or its cooldown is in progress
  bool resolveSuccess = false;                          // the platform reported the saves resolved
  bool writeSuccess = false;                            // the platform reported the current upload written
  bool needsWrite = false;                              // an upload has been asked for
  std::int32_t writeCount = 0;                          // for platform providers; never changed here
  engine::WaitUntil waitResolve;                        // until resolveSuccess
  engine::WaitUntil waitWrite;                          // until the platform reports the upload's outcome
  std::optional<engine::WaitRealSeconds> waitCooldown;  // built when the first upload starts
  std::string sessionSignature;
  std::unordered_map<std::string, std::unique_ptr<IPrefsContainer>> containers;

 private:
  engine::Routine LifetimeRoutine();
  engine::Routine UploadRoutine();

  engine::RoutineHandle uploadRoutine_;
  bool writeFailed_ = false;  // the platform reported the current upload failed
};

}  // namespace zorva
