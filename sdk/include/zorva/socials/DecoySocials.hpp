// DecoySocials: socials where the platform offers none.
//
// Sharing, suggestions, ratings and leaderboards do nothing beyond the
// wrapper's log lines; scores live in the saved data under the score tag,
// in and out of the editor alike; a score table has no rows.
#pragma once

#include <memory>
#include <string>

#include "zorva/socials/SocialsWrapper.hpp"

namespace zorva {

class DecoySocials final : public SocialsWrapper {
 public:
  DecoySocials(std::shared_ptr<IEventAggregator> eventAggregator, std::shared_ptr<IPrefs> prefs);

 protected:
  void ShareThisGameExtern() override {}
  void SuggestGamesExtern() override {}
  void RequestGameRatingExtern() override {}
  // prefs->GetInt(scoreTag, defaultValue).
  int GetScoreExtern(const std::string& scoreTag, int defaultValue) override;
  // prefs->SetInt(scoreTag, scoreValue), written at once.
  void SetScoreExtern(const std::string& scoreTag, int scoreValue) override;
  void InvokeLeaderboardExtern(const std::string&) override {}
  // An empty ScoreTable.
  std::shared_ptr<IScoreTable> GetScoreTableExtern(const std::string& scoreTag, int leadingPlayers,
                                                   bool includePlayer, int playersAround) override;
};

}  // namespace zorva
