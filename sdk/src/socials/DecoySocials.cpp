/*
 * Keeps scores in the prefs module under the caller's tag, just as the base class does in the
 * editor, and answers a score table request with a new, empty table.
 */
#include "zorva/socials/DecoySocials.hpp"

namespace zorva {

DecoySocials::DecoySocials(std::shared_ptr<IEventAggregator> bus, std::shared_ptr<IPrefs> prefsModule)
    : SocialsWrapper(std::move(bus), std::move(prefsModule)) {}

int DecoySocials::GetScoreExtern(const std::string& scoreTag, int defaultValue) {
  return prefs->GetInt(scoreTag, defaultValue);
}

void DecoySocials::SetScoreExtern(const std::string& scoreTag, int scoreValue) {
  prefs->SetInt(scoreTag, scoreValue, true);
}

std::shared_ptr<IScoreTable> DecoySocials::GetScoreTableExtern(const std::string&, int, bool, int) {
  return std::make_shared<ScoreTable>();
}

}  // namespace zorva
