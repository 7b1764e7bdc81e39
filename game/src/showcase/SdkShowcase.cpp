// The SDK showcase scene's component: try the SDK's ads and services by key,
// and see what they do to the game in the log.
//
//   I  interstitial        C  interstitial after a 3 + 2 second countdown
//   R  rewarded video      B  banner on / off
//   L  next language       Escape  quit
//
// Whenever the game's time scale, audio or UI input changes (an ad or a pause
// request holds them), it logs the new state:
//   "SdkShowcase: time scale 0, audio paused, UI input off."
#include <sstream>

#include "engine/Application.hpp"
#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/EventSystem.hpp"
#include "engine/Gui.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

class SdkShowcase final : public engine::Component {
 public:
  engine::EventSystem* eventSystem = nullptr;

  void Start() override {
    Say("ready. I interstitial, C countdown, R rewarded, B banner, L language, Escape quit.");
    ReportState();
  }

  void Update() override {
    using engine::Input;
    using engine::Key;
    auto ads = zorva::ZorvaSDK::Ads();
    if (Input::GetKeyDown(Key::I)) ads->InvokeInterstitial([this] { Say("interstitial closed."); });
    if (Input::GetKeyDown(Key::C))
      ads->InvokeCountdown(
          3, 2, [this] { Say("countdown interstitial closed."); }, [this] { Say("countdown pause begins."); },
          [this] { Say("countdown over."); });
    if (Input::GetKeyDown(Key::R))
      ads->InvokeRewarded([this] { Say("reward earned."); }, [this] { Say("rewarded not ready."); },
                          [this] { Say("rewarded closed."); }, "showcase");
    if (Input::GetKeyDown(Key::B)) {
      if (ads->IsBannerVisible())
        ads->DisableBanner();
      else
        ads->InvokeBanner();
    }
    if (Input::GetKeyDown(Key::L)) {
      auto language = zorva::ZorvaSDK::Language();
      language->SetCurrent(
          static_cast<zorva::LanguageType>((static_cast<int>(language->Current()) + 1) % 15));
    }
    if (Input::GetKeyDown(Key::Escape)) engine::Application::Quit();
  }

  void LateFrame() override { ReportState(); }

  void GuiPass() override {
    engine::Gui::Label({20, 20, 900, 40}, "I interstitial   C countdown   R rewarded   B banner   L language",
                       hintStyle);
  }

 private:
  void Say(const std::string& text) { engine::Log::Info("SdkShowcase: " + text); }

  // Logs the game's time, audio and UI input state when it changed.
  void ReportState() {
    std::ostringstream state;
    state << "time scale " << zorva::NumberText(engine::Time::timeScale()) << ", audio "
          << (engine::AudioListener::pause() ? "paused" : "playing") << ", UI input "
          << (eventSystem == nullptr || eventSystem->enabled() ? "on" : "off") << ".";
    if (state.str() == lastState) return;
    lastState = state.str();
    Say(lastState);
  }

  std::string lastState;
  engine::GuiStyle hintStyle;
};

ENGINE_REGISTER_COMPONENT(SdkShowcase) { type.Field("eventSystem", &SdkShowcase::eventSystem); }

}  // namespace game
