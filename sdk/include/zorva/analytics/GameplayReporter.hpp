// Telling the platform when active play starts and stops (menus, pauses and
// ads are not gameplay).
//
// DecoyGameplayReporter only logs "GameplayStart called." and
// "GameplayStop called.".
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"

namespace zorva {

class IGameplayReporter {
 public:
  virtual ~IGameplayReporter() = default;
  // The player is now playing.
  virtual void GameplayStart() = 0;
  // The player stopped playing.
  virtual void GameplayStop() = 0;
};

class DecoyGameplayReporter final : public IGameplayReporter {
 public:
  explicit DecoyGameplayReporter(std::shared_ptr<IEventAggregator> eventAggregator);
  void GameplayStart() override;
  void GameplayStop() override;

 private:
  std::shared_ptr<IEventAggregator> eventAggregator;
};

}  // namespace zorva
