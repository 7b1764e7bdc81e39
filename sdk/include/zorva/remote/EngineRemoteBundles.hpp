// EngineRemoteBundles: asset bundles downloaded with the engine's web
// requests and kept by tag in memory.
//
// ResolveBundle(tag, url, onSuccess, onError):
//   no entry for the tag    logs "Start resolving bundle TAG." and starts the
//                           loading routine (through the dispatcher)
//   bundle already loaded   logs "Return existing bundle TAG from buffer." and
//                           calls onSuccess with it (the address is not looked at)
//   still loading           error "Bundle TAG is in progress of loading.", no callback
// The loading routine logs "Loading bundle TAG.", sends the request, keeps it
// in the tag's entry and looks once a frame until it is done. Then either
// "Bundle TAG loaded successfully.": the bundle is kept and given to
// onSuccess; or an error by the request's result, "Bundle TAG returned
// connection error." (also for an address refused outright), "... protocol
// error." or "... data processing error.", and onError. A failed tag is
// dropped from the buffer, so the next ResolveBundle for it tries again. The
// request is let go in every case.
//
// ReleaseBundle(tag, unloadAllObjects) logs "Unload bundle TAG."; no entry:
// error "There is no bundle TAG in buffer."; still loading: the in-progress
// error; otherwise the bundle is unloaded and its entry removed.
//
// Callbacks may be empty. They run inside the routine, after the buffer is
// up to date, so they may resolve or release bundles themselves. Destroying
// the module stops its routines: downloads under way are cancelled and
// their callbacks never run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Routine.hpp"
#include "engine/WebRequest.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/remote/IRemoteBundles.hpp"

namespace zorva {

class EngineRemoteBundles final : public IRemoteBundles {
 public:
  // Throws ArgumentNullException for a missing collaborator.
  EngineRemoteBundles(std::shared_ptr<IEventAggregator> eventAggregator,
                      std::shared_ptr<IEventDispatcher> eventDispatcher);
  // Stops the loading routines.
  ~EngineRemoteBundles() override;
  EngineRemoteBundles(const EngineRemoteBundles&) = delete;
  EngineRemoteBundles& operator=(const EngineRemoteBundles&) = delete;

  void ResolveBundle(const std::string& bundleTag, const std::string& bundleURL,
                     std::function<void(std::shared_ptr<engine::AssetBundle>)> onSuccess,
                     std::function<void()> onError) override;
  void ReleaseBundle(const std::string& bundleTag, bool unloadAllObjects) override;

 private:
  struct BundleEntry {
    // The download while it runs. The loading routine owns it, so that it
    // ends with the routine, also when the engine tears routines down first.
    std::weak_ptr<engine::WebRequest> operation;
    std::shared_ptr<engine::AssetBundle> assetBundle;  // once loaded
    engine::RoutineHandle routine;
  };

  engine::Routine LoadingRoutine(std::string bundleTag, std::string bundleURL,
                                 std::function<void(std::shared_ptr<engine::AssetBundle>)> onSuccess,
                                 std::function<void()> onError);
  void Log(std::string message);
  void LogError(std::string message);

  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<IEventDispatcher> eventDispatcher;
  std::unordered_map<std::string, BundleEntry> bundles;
};

}  // namespace zorva
