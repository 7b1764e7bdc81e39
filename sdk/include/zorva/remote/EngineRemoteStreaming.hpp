// EngineRemoteStreaming: files read from the application's streaming-assets
// folder with the engine's web requests (file addresses).
//
// ResolveStreamingAudioClip(filePath, onSuccess, onError) starts a routine
// (through the dispatcher) that logs "Loading AudioClip PATH.", requests the
// file as a clip of the type its extension names (".wav", ".ogg", ".mp3", in
// any letter case; another extension fails as DataProcessingError), looks
// once a frame until the request is done, then logs "AudioClip PATH loaded
// successfully." and calls onSuccess with the clip, or logs the error
// "AudioClip PATH returned RESULT." (RESULT the result's name, such as
// ConnectionError for a missing file) and calls onError.
//
// `filePath` is outside input as far as this module knows, so it must name a
// file inside the folder: an empty path, an absolute one, or one with a ".."
// element (either slash counts as a separator) is refused after the
// "Loading" line with the error "AudioClip PATH is outside the streaming
// assets folder." and onError, and nothing is read.
//
// Clips are not kept: every call reads the file again. Text, texture, sprite
// and JSON streaming do nothing on this platform (no callback, no log line).
// Destroying the module stops its routines; their callbacks never run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Routine.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/remote/IRemoteStreaming.hpp"

namespace zorva {

class EngineRemoteStreaming final : public IRemoteStreaming {
 public:
  // Throws ArgumentNullException for a missing collaborator.
  EngineRemoteStreaming(std::shared_ptr<IEventAggregator> eventAggregator,
                        std::shared_ptr<IEventDispatcher> eventDispatcher);
  // Stops the loading routines.
  ~EngineRemoteStreaming() override;
  EngineRemoteStreaming(const EngineRemoteStreaming&) = delete;
  EngineRemoteStreaming& operator=(const EngineRemoteStreaming&) = delete;

  void ResolveStreamingAudioClip(const std::string& filePath,
                                 std::function<void(std::shared_ptr<engine::AudioClip>)> onSuccess,
                                 std::function<void()> onError) override;
  void ResolveStreamingText(const std::string& filePath, std::function<void(std::string)> onSuccess,
                            std::function<void()> onError) override;
  void ResolveStreamingTexture2D(const std::string& filePath,
                                 std::function<void(std::shared_ptr<engine::Texture>)> onSuccess,
                                 std::function<void()> onError) override;
  void ResolveStreamingSprite(const std::string& filePath,
                              std::function<void(std::shared_ptr<engine::Texture>)> onSuccess,
                              std::function<void()> onError) override;
  using IRemoteStreaming::ResolveStreamingJSON;
  void ResolveStreamingJSON(const std::string& filePath, std::function<void(const nlohmann::json&)> onSuccess,
                            std::function<void()> onError) override;

  // Whether `filePath` names something inside the streaming-assets folder (see above).
  static bool IsInsideStreamingAssets(const std::string& filePath);

 private:
  engine::Routine AudioClipRoutine(std::uint64_t routineId, std::string filePath,
                                   std::function<void(std::shared_ptr<engine::AudioClip>)> onSuccess,
                                   std::function<void()> onError);

  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<IEventDispatcher> eventDispatcher;
  // The routines under way, by an id of ours: each removes itself as it ends.
  std::unordered_map<std::uint64_t, engine::RoutineHandle> routines;
  std::uint64_t nextRoutineId = 1;
};

}  // namespace zorva
