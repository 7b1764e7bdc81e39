// Telling the platform that the game has loaded and can be played.
//
// DecoyGameReady only logs "GameIsReady called.".
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"

namespace zorva {

class IGameReady {
 public:
  virtual ~IGameReady() = default;
  // The game is loaded and ready for the player.
  virtual void GameIsReady() = 0;
};

class DecoyGameReady final : public IGameReady {
 public:
  explicit DecoyGameReady(std::shared_ptr<IEventAggregator> eventAggregator);
  void GameIsReady() override;

 private:
  std::shared_ptr<IEventAggregator> eventAggregator;
};

}  // namespace zorva
