#include "zorva/remote/EngineRemoteBundles.hpp"

#include "zorva/kernel/Events.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {
namespace {

const char* FailureText(engine::WebRequestResult result) {
  switch (result) {
    case engine::WebRequestResult::ProtocolError: return " returned protocol error.";
    case engine::WebRequestResult::DataProcessingError: return " returned data processing error.";
    default: return " returned connection error.";
  }
}

}  // namespace

EngineRemoteBundles::EngineRemoteBundles(std::shared_ptr<IEventAggregator> eventAggregator,
                                         std::shared_ptr<IEventDispatcher> eventDispatcher)
    : eventAggregator(std::move(eventAggregator)), eventDispatcher(std::move(eventDispatcher)) {
  if (!this->eventAggregator) throw ArgumentNullException("eventAggregator");
  if (!this->eventDispatcher) throw ArgumentNullException("eventDispatcher");
}

EngineRemoteBundles::~EngineRemoteBundles() {
  for (const auto& entry : bundles) eventDispatcher->StopRoutine(entry.second.routine);
}

void EngineRemoteBundles::ResolveBundle(const std::string& bundleTag, const std::string& bundleURL,
                                        std::function<void(std::shared_ptr<engine::AssetBundle>)> onSuccess,
                                        std::function<void()> onError) {
  const auto found = bundles.find(bundleTag);
  if (found == bundles.end()) {
    Log("Start resolving bundle " + bundleTag + ".");
    const engine::RoutineHandle handle = eventDispatcher->StartRoutine(
        LoadingRoutine(bundleTag, bundleURL, std::move(onSuccess), std::move(onError)));
    // The routine has made the entry by now, unless it already ended. A
    // callback that resolved the tag again inside it has stored its own
    // routine there, which must stay.
    if (const auto entry = bundles.find(bundleTag); entry != bundles.end() && !entry->second.routine)
      entry->second.routine = handle;
    return;
  }
  if (const std::shared_ptr<engine::AssetBundle> bundle = found->second.assetBundle) {
    Log("Return existing bundle " + bundleTag + " from buffer.");
    if (onSuccess) onSuccess(bundle);
    return;
  }
  LogError("Bundle " + bundleTag + " is in progress of loading.");
}

void EngineRemoteBundles::ReleaseBundle(const std::string& bundleTag, bool unloadAllObjects) {
  Log("Unload bundle " + bundleTag + ".");
  const auto found = bundles.find(bundleTag);
  if (found == bundles.end()) {
    LogError("There is no bundle " + bundleTag + " in buffer.");
    return;
  }
  if (!found->second.assetBundle) {
    LogError("Bundle " + bundleTag + " is in progress of loading.");
    return;
  }
  const std::shared_ptr<engine::AssetBundle> bundle = std::move(found->second.assetBundle);
  bundles.erase(found);
  bundle->Unload(unloadAllObjects);
}

engine::Routine EngineRemoteBundles::LoadingRoutine(
    std::string bundleTag, std::string bundleURL,
    std::function<void(std::shared_ptr<engine::AssetBundle>)> onSuccess, std::function<void()> onError) {
  Log("Loading bundle " + bundleTag + ".");
  auto request = std::make_shared<engine::WebRequest>(engine::WebRequest::GetAssetBundle(bundleURL));
  request->Send();
  bundles[bundleTag] = BundleEntry{request, nullptr, {}};
  while (!request->isDone()) co_await engine::NextFrame{};

  // Only this routine removes a loading entry (a release is refused meanwhile).
  BundleEntry& entry = bundles[bundleTag];
  entry.operation.reset();
  const std::shared_ptr<engine::AssetBundle> bundle = request->assetBundle();
  const engine::WebRequestResult result = request->result();
  request.reset();
  if (result == engine::WebRequestResult::Success && bundle) {
    entry.assetBundle = bundle;
    Log("Bundle " + bundleTag + " loaded successfully.");
    if (onSuccess) onSuccess(bundle);
  } else {
    // Dropped, so that the next request for the tag starts a new download
    // instead of being refused as in progress for the rest of the session.
    bundles.erase(bundleTag);
    // (A success without a bundle cannot come from the engine's request; were
    // it to, the data is what failed.)
    LogError("Bundle " + bundleTag +
             FailureText(result == engine::WebRequestResult::Success
                             ? engine::WebRequestResult::DataProcessingError
                             : result));
    if (onError) onError();
  }
}

void EngineRemoteBundles::Log(std::string message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, std::move(message)));
}

void EngineRemoteBundles::LogError(std::string message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateError(*this, std::move(message)));
}

}  // namespace zorva
