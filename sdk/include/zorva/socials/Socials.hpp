// The socials module: sharing, suggestions, ratings, scores and leaderboards.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "zorva/socials/ScoreTable.hpp"

namespace zorva {

class ISocials {
 public:
  // Receives a leaderboard asked for with GetScoreTable.
  using ScoreTableCallback = std::function<void(std::shared_ptr<IScoreTable>)>;

  virtual ~ISocials() = default;
  // Asks the platform to share this game.
  virtual void ShareThisGame() = 0;
  // Asks the platform to show other games.
  virtual void SuggestGames() = 0;
  // Asks the player to rate the game.
  virtual void RequestGameRating() = 0;
  // The player's score under `scoreTag`, or `defaultValue` when there is none.
  virtual int GetScore(const std::string& scoreTag, int defaultValue) = 0;
  // Records the player's score under `scoreTag`.
  virtual void SetScore(const std::string& scoreTag, int scoreValue) = 0;
  // Shows the platform's leaderboard.
  virtual void InvokeLeaderboard(const std::string& scoreTag) = 0;
  // Asks for a leaderboard: the `leadingPlayers` best, the player when
  // `includePlayer`, and `playersAround` on each side of the player. Either
  // callback may be empty.
  virtual void GetScoreTable(const std::string& scoreTag, int leadingPlayers, bool includePlayer,
                             int playersAround, ScoreTableCallback onScoreTableResolve,
                             std::function<void()> onScoreTableError) = 0;
};

}  // namespace zorva
