// The download handlers of WebRequest::GetAudioClip and GetAssetBundle.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "assets/AssetBundleReader.hpp"
#include "engine/AudioClip.hpp"
#include "engine/WebRequest.hpp"

namespace engine::net {

// Decodes the body as an audio clip, all on the worker thread.
class AudioClipDownloadHandler final : public DownloadHandler {
 public:
  AudioClipDownloadHandler(std::string clipName, AudioType type)
      : clipName_(std::move(clipName)), type_(type) {}
  void Process(std::vector<std::uint8_t>& body) override;
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

 private:
  std::string clipName_;
  AudioType type_;
  std::shared_ptr<AudioClip> clip_;
};

// Reads the bundle document on the worker thread and builds its assets on
// the requesting one, in the engine running then.
class AssetBundleDownloadHandler final : public DownloadHandler {
 public:
  explicit AssetBundleDownloadHandler(std::string source) : source_(std::move(source)) {}
  void Process(std::vector<std::uint8_t>& body) override;
  void Complete() override;
  const std::shared_ptr<AssetBundle>& bundle() const { return bundle_; }

 private:
  std::string source_;
  std::optional<ParsedBundle> parsed_;
  std::shared_ptr<AssetBundle> bundle_;
};

// The last element of an address's path, percent-decoded ("step.wav" of
// "file:///sounds/step.wav?x=1"); the address itself if it has no path.
std::string LastPathElement(const std::string& url);

}  // namespace engine::net
