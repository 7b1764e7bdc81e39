// DecoyRemoteAddressables: this platform has no addressables catalogue.
// Both operations log the error "Addressables are not available."; a
// resolve also calls its onError at once, so that a caller waiting for an
// answer gets one. onSuccess never runs.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/remote/IRemoteAddressables.hpp"

namespace zorva {

class DecoyRemoteAddressables final : public IRemoteAddressables {
 public:
  // Throws ArgumentNullException for a missing bus.
  explicit DecoyRemoteAddressables(std::shared_ptr<IEventAggregator> eventAggregator);

  using IRemoteAddressables::ResolveAddressable;
  void ResolveAddressable(const std::string& addressablePath,
                          std::function<void(std::shared_ptr<engine::Asset>)> onSuccess,
                          std::function<void()> onError) override;
  void ReleaseAddressable(const std::string& addressablePath) override;

 private:
  std::shared_ptr<IEventAggregator> eventAggregator;
};

}  // namespace zorva
