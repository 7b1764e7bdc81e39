// Streamed files: read from the application's streaming-assets folder.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/AudioClip.hpp"
#include "engine/Gui.hpp"

namespace zorva {

class IRemoteStreaming {
 public:
  virtual ~IRemoteStreaming() = default;
  // `filePath` is relative to the streaming-assets folder. Each operation
  // gives the item to `onSuccess` or calls `onError`; either may be empty.
  virtual void ResolveStreamingAudioClip(const std::string& filePath,
                                         std::function<void(std::shared_ptr<engine::AudioClip>)> onSuccess,
                                         std::function<void()> onError) = 0;
  virtual void ResolveStreamingText(const std::string& filePath, std::function<void(std::string)> onSuccess,
                                    std::function<void()> onError) = 0;
  virtual void ResolveStreamingTexture2D(const std::string& filePath,
                                         std::function<void(std::shared_ptr<engine::Texture>)> onSuccess,
                                         std::function<void()> onError) = 0;
  // The engine has no sprite type of its own: a sprite arrives as its texture.
  virtual void ResolveStreamingSprite(const std::string& filePath,
                                      std::function<void(std::shared_ptr<engine::Texture>)> onSuccess,
                                      std::function<void()> onError) = 0;
  // The file's JSON document.
  virtual void ResolveStreamingJSON(const std::string& filePath,
                                    std::function<void(const nlohmann::json&)> onSuccess,
                                    std::function<void()> onError) = 0;
  // The typed form: the document read as a T (nlohmann's from_json); a
  // document that does not read as one calls `onError`.
  template <class T>
  void ResolveStreamingJSON(const std::string& filePath, std::function<void(T)> onSuccess,
                            std::function<void()> onError) {
    ResolveStreamingJSON(
        filePath,
        [onSuccess = std::move(onSuccess), onError](const nlohmann::json& document) {
          std::optional<T> value;
          try {
            value.emplace(document.get<T>());
          } catch (const nlohmann::json::exception&) {
            if (onError) onError();
            return;
          }
          if (onSuccess) onSuccess(std::move(*value));
        },
        onError);
  }
};

}  // namespace zorva
