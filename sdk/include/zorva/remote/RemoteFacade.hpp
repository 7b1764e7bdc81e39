// RemoteFacade: the remote-content module, joining one provider for each of
// bundles, streamed files and addressables. Every call goes to the part that
// implements it, unchanged.
#pragma once

#include <memory>

#include "zorva/remote/IRemote.hpp"

namespace zorva {

// Lets a caller hold one IRemote while bundles, streamed files and addressables come from three
// separately supplied objects. The three shared pointers are its only state, so buffers and
// running downloads belong to the parts. The typed templates inherited from the interfaces call
// the untyped virtual overloads, so typed requests also pass through the overrides here.
class RemoteFacade final : public IRemote {
 public:
  // Throws ArgumentNullException for a missing part.
  RemoteFacade(std::shared_ptr<IRemoteBundles> remoteBundles,
               std::shared_ptr<IRemoteStreaming> remoteStreaming,
               std::shared_ptr<IRemoteAddressables> remoteAddressables);

  void ResolveBundle(const std::string& bundleTag, const std::string& bundleURL,
                     std::function<void(std::shared_ptr<engine::AssetBundle>)> onSuccess,
                     std::function<void()> onError) override;
  // Has to reach the same part as ResolveBundle, because the tag means something only to the
  // object that loaded the bundle.
  void ReleaseBundle(const std::string& bundleTag, bool unloadAllObjects) override;

  using IRemoteAddressables::ResolveAddressable;
  // On its own this override would hide the base's typed template of the same name; the
  // using-declaration above keeps it callable on a RemoteFacade.
  void ResolveAddressable(const std::string& addressablePath,
                          std::function<void(std::shared_ptr<engine::Asset>)> onSuccess,
                          std::function<void()> onError) override;
  void ReleaseAddressable(const std::string& addressablePath) override;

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
  // The part called here deals only in nlohmann::json. Conversion to a T, and onError when that
  // fails, happens in the callback that the base template wraps around the caller's.
  void ResolveStreamingJSON(const std::string& filePath, std::function<void(const nlohmann::json&)> onSuccess,
                            std::function<void()> onError) override;

 private:
  // Shared ownership: each part lives at least as long as the facade, and longer if someone else
  // holds it too.
  std::shared_ptr<IRemoteBundles> remoteBundles;
  std::shared_ptr<IRemoteStreaming> remoteStreaming;
  std::shared_ptr<IRemoteAddressables> remoteAddressables;
};

}  // namespace zorva
