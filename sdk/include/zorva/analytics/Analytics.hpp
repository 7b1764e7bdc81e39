// The analytics module: game-ready, event and gameplay reports behind one
// interface.
//
// AnalyticsFacade forwards every member to the part that implements it and
// adds nothing of its own.
#pragma once

#include <memory>
#include <string>

#include "zorva/analytics/EventsReporter.hpp"
#include "zorva/analytics/GameReady.hpp"
#include "zorva/analytics/GameplayReporter.hpp"

namespace zorva {

class IAnalytics : public IGameReady, public IEventsReporter, public IGameplayReporter {};

class AnalyticsFacade final : public IAnalytics {
 public:
  AnalyticsFacade(std::shared_ptr<IGameReady> gameReady, std::shared_ptr<IEventsReporter> eventsReporter,
                  std::shared_ptr<IGameplayReporter> gameplayReporter)
      : gameReady(std::move(gameReady)),
        eventsReporter(std::move(eventsReporter)),
        gameplayReporter(std::move(gameplayReporter)) {}

  void GameIsReady() override { gameReady->GameIsReady(); }
  void Report(const std::string& eventName) override { eventsReporter->Report(eventName); }
  void Report(const std::string& eventName, EventStatus eventStatus) override {
    eventsReporter->Report(eventName, eventStatus);
  }
  void Report(const std::string& eventName, const EventParameters& eventParameters) override {
    eventsReporter->Report(eventName, eventParameters);
  }
  void GameplayStart() override { gameplayReporter->GameplayStart(); }
  void GameplayStop() override { gameplayReporter->GameplayStop(); }

 private:
  std::shared_ptr<IGameReady> gameReady;
  std::shared_ptr<IEventsReporter> eventsReporter;
  std::shared_ptr<IGameplayReporter> gameplayReporter;
};

}  // namespace zorva
