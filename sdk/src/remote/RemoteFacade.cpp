/*
 * Puts bundles, streaming files and addressables behind one object by passing each call to the
 * backend for its kind. It keeps no state besides the three shared pointers and adds no logging,
 * caching or checks of its own, so when a callback runs, and whether it does, depends on the
 * backend. The constructor refuses null backends, which is why the methods use them unchecked.
 */
#include "zorva/remote/RemoteFacade.hpp"

#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {

RemoteFacade::RemoteFacade(std::shared_ptr<IRemoteBundles> remoteBundles,
                           std::shared_ptr<IRemoteStreaming> remoteStreaming,
                           std::shared_ptr<IRemoteAddressables> remoteAddressables)
    : remoteBundles(std::move(remoteBundles)),
      remoteStreaming(std::move(remoteStreaming)),
      remoteAddressables(std::move(remoteAddressables)) {
  // this-> is needed, as the parameters of the same names were emptied by the moves above. With
  // several nulls, the first in this order is the one named.
  if (!this->remoteBundles) throw ArgumentNullException("remoteBundles");
  if (!this->remoteStreaming) throw ArgumentNullException("remoteStreaming");
  if (!this->remoteAddressables) throw ArgumentNullException("remoteAddressables");
}

void RemoteFacade::ResolveBundle(const std::string& bundleTag, const std::string& bundleURL,
                                 std::function<void(std::shared_ptr<engine::AssetBundle>)> onSuccess,
                                 std::function<void()> onError) {
  // Callbacks are moved on, since they are not used here again. With EngineRemoteBundles a bundle
  // already loaded reaches onSuccess before this returns.
  remoteBundles->ResolveBundle(bundleTag, bundleURL, std::move(onSuccess), std::move(onError));
}

void RemoteFacade::ReleaseBundle(const std::string& bundleTag, bool unloadAllObjects) {
  // EngineRemoteBundles refuses this with a logged error while the tag is still loading, and the
  // bundle then stays.
  remoteBundles->ReleaseBundle(bundleTag, unloadAllObjects);
}

void RemoteFacade::ResolveAddressable(const std::string& addressablePath,
                                      std::function<void(std::shared_ptr<engine::Asset>)> onSuccess,
                                      std::function<void()> onError) {
  // onError may run before this returns, as it does with DecoyRemoteAddressables, so callers
  // should have their state ready first.
  remoteAddressables->ResolveAddressable(addressablePath, std::move(onSuccess), std::move(onError));
}

void RemoteFacade::ReleaseAddressable(const std::string& addressablePath) {
  remoteAddressables->ReleaseAddressable(addressablePath);
}

void RemoteFacade::ResolveStreamingAudioClip(
    const std::string& filePath, std::function<void(std::shared_ptr<engine::AudioClip>)> onSuccess,
    std::function<void()> onError) {
  // EngineRemoteStreaming takes filePath as relative to the streaming assets folder and answers a
  // refused path through onError during this call.
  remoteStreaming->ResolveStreamingAudioClip(filePath, std::move(onSuccess), std::move(onError));
}

void RemoteFacade::ResolveStreamingText(const std::string& filePath,
                                        std::function<void(std::string)> onSuccess,
                                        std::function<void()> onError) {
  // With EngineRemoteStreaming this call does nothing and neither callback runs; the same holds
  // for the texture, sprite and JSON calls below.
  remoteStreaming->ResolveStreamingText(filePath, std::move(onSuccess), std::move(onError));
}

void RemoteFacade::ResolveStreamingTexture2D(const std::string& filePath,
                                             std::function<void(std::shared_ptr<engine::Texture>)> onSuccess,
                                             std::function<void()> onError) {
  remoteStreaming->ResolveStreamingTexture2D(filePath, std::move(onSuccess), std::move(onError));
}

void RemoteFacade::ResolveStreamingSprite(const std::string& filePath,
                                          std::function<void(std::shared_ptr<engine::Texture>)> onSuccess,
                                          std::function<void()> onError) {
  // Sprites arrive as engine::Texture, like textures do. The two calls have the same signature, so
  // the compiler would not notice if they were swapped.
  remoteStreaming->ResolveStreamingSprite(filePath, std::move(onSuccess), std::move(onError));
}

void RemoteFacade::ResolveStreamingJSON(const std::string& filePath,
                                        std::function<void(const nlohmann::json&)> onSuccess,
                                        std::function<void()> onError) {
  // onSuccess gets the JSON by const reference, so a receiver that wants to keep it beyond the
  // callback should copy it.
  remoteStreaming->ResolveStreamingJSON(filePath, std::move(onSuccess), std::move(onError));
}

}  // namespace zorva
