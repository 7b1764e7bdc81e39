#include "zorva/socials/ScoreTable.hpp"

#include <stdexcept>

namespace zorva {

const PlayerScore& ScoreTable::Item(int index) const {
  // A platform's table may be shorter than the caller expects: refuse rather
  // than read past the rows.
  if (index < 0 || static_cast<std::size_t>(index) >= scores.size())
    throw std::out_of_range("ScoreTable has no row " + std::to_string(index) + " (it has " +
                            std::to_string(scores.size()) + ").");
  return scores[static_cast<std::size_t>(index)];
}

}  // namespace zorva
