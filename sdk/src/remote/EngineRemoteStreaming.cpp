/*
 * Loads audio clips from the streaming assets folder, one routine per call. The resolver reserves
 * an id in routines and starts AudioClipRoutine, which checks the path, polls the web request once
 * a frame, removes its id and then reports through a log event and one of the callbacks. What is
 * still in the map is what the destructor has to stop. The text, texture, sprite and JSON calls do
 * nothing.
 */
#include "zorva/remote/EngineRemoteStreaming.hpp"

#include "engine/Application.hpp"
#include "engine/WebRequest.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {

EngineRemoteStreaming::EngineRemoteStreaming(std::shared_ptr<IEventAggregator> eventAggregator,
                                             std::shared_ptr<IEventDispatcher> eventDispatcher)
    : eventAggregator(std::move(eventAggregator)), eventDispatcher(std::move(eventDispatcher)) {
  if (!this->eventAggregator) throw ArgumentNullException("eventAggregator");
  if (!this->eventDispatcher) throw ArgumentNullException("eventDispatcher");
}

EngineRemoteStreaming::~EngineRemoteStreaming() {
  // Loads still running are stopped without calling either of their callbacks.
  for (const auto& entry : routines) eventDispatcher->StopRoutine(entry.second);
}

bool EngineRemoteStreaming::IsInsideStreamingAssets(const std::string& filePath) {
  // A leading separator would make the path absolute instead of relative to the folder.
  if (filePath.empty() || filePath.front() == '/' || filePath.front() == '\\') return false;
  // C interfaces end a string at a zero byte, so the file opened could differ from the path
  // checked here.
  if (filePath.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  // With "<=" a path that ends in a separator gets one last empty segment; compare accepts a start
  // equal to the size.
  while (start <= filePath.size()) {
    const std::size_t end = std::min(filePath.find_first_of("/\\", start), filePath.size());
    // Whole segments are compared, so "a..b/c" passes. "a/../b" is refused even though it would
    // lead back into the folder.
    if (filePath.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

void EngineRemoteStreaming::ResolveStreamingAudioClip(
    const std::string& filePath, std::function<void(std::shared_ptr<engine::AudioClip>)> onSuccess,
    std::function<void()> onError) {
  // The id is per call, not per path, so two calls for the same file run as two separate loads.
  const std::uint64_t id = nextRoutineId++;
  // The entry must exist before the start, because the routine may end inside StartRoutine, before
  // its handle is known. It then erases the id, and the lookup below finds nothing to fill in.
  routines[id] = {};
  const engine::RoutineHandle handle =
      eventDispatcher->StartRoutine(AudioClipRoutine(id, filePath, std::move(onSuccess), std::move(onError)));
  // Kept only while the routine runs: one that already ended removed its id,
  // and one the dispatcher refused (it has shut down) never ran.
  if (const auto found = routines.find(id); found != routines.end()) {
    if (handle)
      found->second = handle;
    else
      routines.erase(found);
  }
}

// The path and the callbacks are taken by value because the routine outlives the call that started
// it; references would dangle after the first wait.
engine::Routine EngineRemoteStreaming::AudioClipRoutine(
    std::uint64_t routineId, std::string filePath,
    std::function<void(std::shared_ptr<engine::AudioClip>)> onSuccess, std::function<void()> onError) {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, "Loading AudioClip " + filePath + "."));
  if (!IsInsideStreamingAssets(filePath)) {
    // The id goes before any callback on this path as well, so a refused path leaves no entry
    // behind.
    routines.erase(routineId);
    eventAggregator->Publish(LoggerSharedEvent::CreateError(
        *this, "AudioClip " + filePath + " is outside the streaming assets folder."));
    if (onError) onError();
    co_return;
  }
  engine::WebRequest request =
      engine::WebRequest::GetAudioClip(engine::FileUrl(engine::Application::streamingAssetsPath() / filePath),
                                       engine::AudioTypeFromPath(filePath));
  request.Send();
  while (!request.isDone()) co_await engine::NextFrame{};

  // Erased before the callbacks: one that destroys this object then does not make the destructor
  // stop the routine it is called from.
  routines.erase(routineId);
  const std::shared_ptr<engine::AudioClip> clip = request.audioClip();
  if (clip) {
    eventAggregator->Publish(
        LoggerSharedEvent::CreateMessage(*this, "AudioClip " + filePath + " loaded successfully."));
    if (onSuccess) onSuccess(clip);
  } else {
    // The clip decides, not the result code. A request that succeeded without giving a clip is
    // reported as a data processing error, so the error message does not name a success.
    const engine::WebRequestResult result = request.result() == engine::WebRequestResult::Success
                                                ? engine::WebRequestResult::DataProcessingError
                                                : request.result();
    eventAggregator->Publish(LoggerSharedEvent::CreateError(
        *this, "AudioClip " + filePath + " returned " + engine::ToString(result) + "."));
    if (onError) onError();
  }
}

// Not provided on this platform: no callback runs and nothing is logged.
void EngineRemoteStreaming::ResolveStreamingText(const std::string&, std::function<void(std::string)>,
                                                 std::function<void()>) {}
// A caller must not wait for an outcome here, as neither onSuccess nor onError is called.
void EngineRemoteStreaming::ResolveStreamingTexture2D(const std::string&,
                                                      std::function<void(std::shared_ptr<engine::Texture>)>,
                                                      std::function<void()>) {}
void EngineRemoteStreaming::ResolveStreamingSprite(const std::string&,
                                                   std::function<void(std::shared_ptr<engine::Texture>)>,
                                                   std::function<void()>) {}
void EngineRemoteStreaming::ResolveStreamingJSON(const std::string&,
                                                 std::function<void(const nlohmann::json&)>,
                                                 std::function<void()>) {}

}  // namespace zorva
