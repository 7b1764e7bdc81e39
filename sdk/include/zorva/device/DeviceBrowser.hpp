// The system browser.
//
// EngineDeviceBrowser logs "Open URL <address>." and hands the address to the
// engine, which opens http and https addresses only (anything else is refused
// with an engine warning) and starts the browser without a shell, so nothing
// in the address is ever interpreted as a command.
#pragma once

#include <memory>
#include <string>

#include "zorva/kernel/EventAggregator.hpp"

namespace zorva {

class IDeviceBrowser {
 public:
  virtual ~IDeviceBrowser() = default;
  // Opens `targetURL` in the system browser.
  virtual void OpenURL(const std::string& targetURL) = 0;
};

class EngineDeviceBrowser final : public IDeviceBrowser {
 public:
  explicit EngineDeviceBrowser(std::shared_ptr<IEventAggregator> eventAggregator);
  void OpenURL(const std::string& targetURL) override;

 private:
  std::shared_ptr<IEventAggregator> eventAggregator;
};

}  // namespace zorva
