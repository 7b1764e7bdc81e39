/*
 * Puts one front on the platforms' social features: public calls are mostly logged, then passed to
 * an Extern method that the platform's subclass supplies. In the editor no Extern method is
 * called, and scores go to prefs instead. The object listens for SocialsPlatformEvent on the bus
 * from construction to destruction.
 */
#include "zorva/socials/SocialsWrapper.hpp"

#include "engine/Application.hpp"

namespace zorva {

SocialsWrapper::SocialsWrapper(std::shared_ptr<IEventAggregator> bus, std::shared_ptr<IPrefs> prefsModule)
    : eventAggregator(std::move(bus)), prefs(std::move(prefsModule)) {
  // The bus is used at once, so it must not be null.
  eventAggregator->Subscribe<SocialsPlatformEvent>(*this);
}

// Ends the subscription made in the constructor, so that the bus does not keep a listener that is
// gone.
SocialsWrapper::~SocialsWrapper() { eventAggregator->Unsubscribe<SocialsPlatformEvent>(*this); }

void SocialsWrapper::Log(const std::string& message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, message));
}

void SocialsWrapper::ShareThisGame() {
  Log("ShareThisGame called.");
  if (!engine::Application::isEditor()) ShareThisGameExtern();
}

void SocialsWrapper::SuggestGames() {
  Log("SuggestGames called.");
  if (!engine::Application::isEditor()) SuggestGamesExtern();
}

void SocialsWrapper::RequestGameRating() {
  Log("RequestGameRating called.");
  if (!engine::Application::isEditor()) RequestGameRatingExtern();
}

int SocialsWrapper::GetScore(const std::string& scoreTag, int defaultValue) {
  if (engine::Application::isEditor()) return prefs->GetInt(scoreTag, defaultValue);
  return GetScoreExtern(scoreTag, defaultValue);
}

void SocialsWrapper::SetScore(const std::string& scoreTag, int scoreValue) {
  if (engine::Application::isEditor()) {
    prefs->SetInt(scoreTag, scoreValue, true);
    return;
  }
  SetScoreExtern(scoreTag, scoreValue);
}

void SocialsWrapper::InvokeLeaderboard(const std::string& /*scoreTag*/) {
  Log("InvokeLeaderboard called.");
  // Platforms show one leaderboard, always under the tag "score".
  if (!engine::Application::isEditor()) InvokeLeaderboardExtern("score");
}

// Both callbacks are stored before the platform is asked, so they are in place even if it replies
// during the call. There is one slot for each, so a later request replaces them.
void SocialsWrapper::GetScoreTable(const std::string& scoreTag, int leadingPlayers, bool includePlayer,
                                   int playersAround, ScoreTableCallback onResolve,
                                   std::function<void()> onError) {
  Log("GetScoreTable called.");
  onScoreTableResolve = std::move(onResolve);
  onScoreTableError = std::move(onError);
  if (!engine::Application::isEditor())
    GetScoreTableExtern(scoreTag, leadingPlayers, includePlayer, playersAround);
}

// The base class ignores the event.
void SocialsWrapper::OnEvent(SocialsPlatformEvent /*socialsPlatformEvent*/) {}

}  // namespace zorva
