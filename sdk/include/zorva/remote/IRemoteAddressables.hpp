// Addressable assets: loaded by address from a content catalogue.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/Asset.hpp"

namespace zorva {

class IRemoteAddressables {
 public:
  virtual ~IRemoteAddressables() = default;
  // Gives the asset at `addressablePath` to `onSuccess`, or calls `onError`.
  // Either callback may be empty.
  virtual void ResolveAddressable(const std::string& addressablePath,
                                  std::function<void(std::shared_ptr<engine::Asset>)> onSuccess,
                                  std::function<void()> onError) = 0;
  // The typed form: `onSuccess` gets the asset as a T; an asset of another
  // class counts as a failure and calls `onError`.
  template <class T>
  void ResolveAddressable(const std::string& addressablePath,
                          std::function<void(std::shared_ptr<T>)> onSuccess, std::function<void()> onError) {
    ResolveAddressable(
        addressablePath,
        [onSuccess = std::move(onSuccess), onError](std::shared_ptr<engine::Asset> asset) {
          if (auto typed = std::dynamic_pointer_cast<T>(std::move(asset))) {
            if (onSuccess) onSuccess(std::move(typed));
          } else if (onError) {
            onError();
          }
        },
        onError);
  }
  // Lets go of the asset at `addressablePath`.
  virtual void ReleaseAddressable(const std::string& addressablePath) = 0;
};

}  // namespace zorva
