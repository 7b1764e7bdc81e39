// Leaderboard rows as a platform delivers them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorva {

// One player's row in a leaderboard.
struct PlayerScore {
  std::string name;
  std::int32_t position = 0;
  std::int32_t score = 0;
  std::string pictureURL;

  PlayerScore(std::string name, std::int32_t position, std::int32_t score, std::string pictureURL)
      : name(std::move(name)), position(position), score(score), pictureURL(std::move(pictureURL)) {}
  friend bool operator==(const PlayerScore&, const PlayerScore&) = default;
};

class IScoreTable {
 public:
  virtual ~IScoreTable() = default;
  // The row at `index`; throws std::out_of_range past the table's ends.
  virtual const PlayerScore& Item(int index) const = 0;
};

class ScoreTable final : public IScoreTable {
 public:
  ScoreTable() = default;
  explicit ScoreTable(std::vector<PlayerScore> scores) : scores(std::move(scores)) {}

  const PlayerScore& Item(int index) const override;
  // The number of rows.
  int Count() const { return static_cast<int>(scores.size()); }

  std::vector<PlayerScore> scores;
};

}  // namespace zorva
