// SocialsWrapper: the platform-neutral half of every socials provider.
//
// Inside the editor no platform is there to ask: scores live in the saved
// data under the score tag itself and the other requests are only logged.
// Outside it, each request goes to the provider's Extern hook.
//
//   ShareThisGame, SuggestGames, RequestGameRating   log "<Name> called."
//   GetScore, SetScore                               no log line; SetScore writes at once
//   InvokeLeaderboard                                logs "InvokeLeaderboard called.";
//                                                    the hook gets the tag "score"
//   GetScoreTable                                    logs "GetScoreTable called.", keeps
//                                                    both callbacks, asks the hook
//
// Score tables the web page bridge reports (SocialsPlatformEvent) are heard
// and not acted on: no caller's callback is ever called with one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/prefs/IPrefs.hpp"
#include "zorva/socials/Socials.hpp"

namespace zorva {

class SocialsWrapper : public ISocials, public ISubscriber<SocialsPlatformEvent> {
 public:
  ~SocialsWrapper() override;
  SocialsWrapper(const SocialsWrapper&) = delete;
  SocialsWrapper& operator=(const SocialsWrapper&) = delete;

  void ShareThisGame() override;
  void SuggestGames() override;
  void RequestGameRating() override;
  int GetScore(const std::string& scoreTag, int defaultValue) override;
  void SetScore(const std::string& scoreTag, int scoreValue) override;
  void InvokeLeaderboard(const std::string& scoreTag) override;
  void GetScoreTable(const std::string& scoreTag, int leadingPlayers, bool includePlayer, int playersAround,
                     ScoreTableCallback onScoreTableResolve,
                     std::function<void()> onScoreTableError) override;

  // Does nothing: how a delivered table reaches the kept callbacks is not decided.
  void OnEvent(SocialsPlatformEvent socialsPlatformEvent) override;

 protected:
  // Keeps both and subscribes to SocialsPlatformEvent.
  SocialsWrapper(std::shared_ptr<IEventAggregator> eventAggregator, std::shared_ptr<IPrefs> prefs);

  virtual void ShareThisGameExtern() = 0;
  virtual void SuggestGamesExtern() = 0;
  virtual void RequestGameRatingExtern() = 0;
  virtual int GetScoreExtern(const std::string& scoreTag, int defaultValue) = 0;
  virtual void SetScoreExtern(const std::string& scoreTag, int scoreValue) = 0;
  virtual void InvokeLeaderboardExtern(const std::string& scoreTag) = 0;
  // The platform's table; the wrapper does not use what it returns.
  virtual std::shared_ptr<IScoreTable> GetScoreTableExtern(const std::string& scoreTag, int leadingPlayers,
                                                           bool includePlayer, int playersAround) = 0;

  void Log(const std::string& message);

  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<IPrefs> prefs;
  ScoreTableCallback onScoreTableResolve;
  std::function<void()> onScoreTableError;
};

}  // namespace zorva
