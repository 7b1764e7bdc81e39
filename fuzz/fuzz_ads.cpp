// The ad path driven by random sequences of game requests and plugin
// callbacks: the ads wrapper and its adapter over the scripted mediation
// plugin, the overlay with its countdown, and the pause template, all on one
// bus in one engine that lives for the whole process (a fresh SDK side for
// every input). Each input byte is one step:
//   requests      interstitial, countdown (0 to 3 + 0 to 3 seconds), rewarded,
//                 rewarded by an unknown tag, banner on and off
//   the plugin    shown, show failed, closed, finished, banner shown or
//                 expired, an ad type loaded or not
//   the outside   a platform event published straight on the bus (as the
//                 page bridge does), focus lost or regained, frames passing
// Checked after every step, beyond "no crash":
//   - no request runs its close callback, its reward, or a countdown's
//     before- or after-pause callback more than once, nor an after-pause
//     without its before-pause;
//   - when a request ends through the provider, its ad's pause source is no
//     longer held;
//   - while no source holds a pause, the time scale is 1, the volume 1 and
//     audio not paused; while one does, the time scale is 0.
// At the end every ad is closed and the countdowns run out: nothing may then
// hold a pause, and every countdown that ran its before-pause callback has
// run its after-pause one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AdMediation.hpp"
#include "engine/Application.hpp"
#include "engine/Assets.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "zorva/ads/AppodealAds.hpp"
#include "zorva/ads/RewardsTemplate.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/overlay/OverlayMinimal.hpp"
#include "zorva/pause/PauseTemplate.hpp"
#include "zorva/settings/RuntimeAssets.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using engine::AdType;
using zorva::EventSource;
using zorva::EventType;

constexpr std::size_t kMaxSteps = 256;

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_ads: %s\n", what.c_str());
  std::abort();
}

// One engine for the process, its log swallowed (FUZZ_LOG=1 keeps it).
engine::Engine& TheEngine() {
  static engine::Engine* instance = [] {
    if (std::getenv("FUZZ_LOG") == nullptr) engine::Log::Attach([](engine::LogLevel, std::string_view) {});
    engine::EngineOptions options;
    options.seed = 1234;
    return new engine::Engine(options);
  }();
  return *instance;
}

// What one request did to its caller.
struct Request {
  char kind;  // 'i' interstitial, 'c' countdown, 'r' rewarded
  int closes = 0, rewards = 0, beforePauses = 0, afterPauses = 0;
};

// The last line the adapter (and the wrapper inside it) logged.
class LastLine : public zorva::ISubscriber<zorva::LoggerSharedEvent> {
 public:
  void OnEvent(zorva::LoggerSharedEvent e) override {
    if (e.sourceName == "AppodealAds") text = e.message;
  }
  std::string text;
};

// The SDK side of one input.
class Run {
 public:
  Run(std::shared_ptr<engine::ScriptedAdMediation> plugin, std::shared_ptr<zorva::RuntimeAssets> assets,
      bool editor)
      : plugin(std::move(plugin)) {
    engine::ApplicationState& app = TheEngine().application();
    app.isEditor = editor;
    app.platform = engine::RuntimePlatform::Android;
    engine::Time::SetTimeScale(1.0f);
    engine::AudioListener::SetVolume(1.0f);
    engine::AudioListener::SetPause(false);
    this->plugin->SetLoaded(AdType::All, true);
    bus->Subscribe<zorva::LoggerSharedEvent>(lastLine);
    rewards->Initialize(bus);
    pause->Initialize(bus);
    ads = std::make_unique<zorva::AppodealAds>(bus, dispatcher, rewards, settings);
    overlay = std::make_unique<zorva::OverlayMinimal>(bus, dispatcher, std::move(assets), settings);
  }
  ~Run() {
    overlay.reset();
    ads.reset();
    bus->Unsubscribe<zorva::LoggerSharedEvent>(lastLine);
  }

  void Step(std::uint8_t byte) {
    const std::uint8_t arg = byte >> 5;  // 0..7
    switch (byte & 31) {
      case 0: Ask('i'); break;
      case 1: Ask('c', arg & 3, arg >> 1); break;
      case 2: Ask('r'); break;
      case 3: ads->InvokeRewarded("unknown", {}, Closing(NewRequest('r'))); break;
      case 4: ads->InvokeBanner(); break;
      case 5: ads->DisableBanner(); break;
      case 6: plugin->onInterstitialShown.Raise(); break;
      case 7: plugin->onInterstitialShowFailed.Raise(); break;
      case 8: plugin->onInterstitialClosed.Raise(); break;
      case 9: plugin->onRewardedVideoShown.Raise(); break;
      case 10: plugin->onRewardedVideoShowFailed.Raise(); break;
      case 11: plugin->onRewardedVideoClosed.Raise((arg & 1) != 0); break;
      case 12: plugin->onRewardedVideoFinished.Raise(arg, "reward"); break;
      case 13: plugin->onBannerShown.Raise(); break;
      case 14: plugin->onBannerExpired.Raise(); break;
      case 15: plugin->SetLoaded(1 << (arg % 3), (arg & 4) != 0); break;
      case 16: {
        const EventSource sources[] = {EventSource::Interstitial, EventSource::Rewarded,
                                       EventSource::Countdown};
        const EventType types[] = {EventType::Begin, EventType::Close, EventType::Success, EventType::Error};
        bus->Publish(zorva::AdsPlatformEvent{sources[arg % 3], types[(arg >> 1) & 3]});
        break;
      }
      case 17:
        bus->Publish(zorva::PauseSharedEvent::CreatePauseValue(EventSource::ApplicationFocus, arg & 1));
        break;
      case 18: Frames(1 + arg * 10); break;
      default: Frames(1); break;
    }
    Check();
  }

  // Closes whatever shows, lets every countdown run out, and lets go of focus.
  void Finish() {
    bus->Publish(zorva::PauseSharedEvent::CreatePauseValue(EventSource::ApplicationFocus, false));
    // The longest countdown takes 6 s; the interstitial it then shows is
    // closed in the first round, the pre-roll watch lets go in the second.
    for (int frames : {370, 2}) {
      Frames(frames);
      plugin->onInterstitialClosed.Raise();
      plugin->onRewardedVideoClosed.Raise(false);
      Check();
    }
    Frames(2);
    Check();
    if (!pause->PauseSources().empty()) Broken("a pause is still held after every ad ended");
    // The game froze itself in before-pause: every countdown must unfreeze it.
    for (const auto& r : requests)
      if (r->beforePauses != r->afterPauses)
        Broken("a countdown ran its before-pause and never its after-pause");
  }

 private:
  Request& NewRequest(char kind) {
    requests.push_back(std::make_unique<Request>(Request{kind}));
    return *requests.back();
  }

  void Once(int& count, const char* what, const Request& r) {
    if (++count > 1) Broken(std::string("a request of kind ") + r.kind + " ran its " + what + " twice");
  }

  zorva::AdsCallback Closing(Request& r) {
    return [this, &r] {
      Once(r.closes, "close callback", r);
      // Ended by the provider: its ad's pause must be gone.
      const std::string& line = lastLine.text;
      const bool interstitialEnded =
          line == "Platform interstitial close." || line == "Platform interstitial error.";
      const bool rewardedEnded = line == "Platform rewarded close." || line == "Platform rewarded error.";
      if (r.kind != 'r' && interstitialEnded && pause->PauseSources().contains(EventSource::Interstitial))
        Broken("an interstitial ended while its pause still holds");
      if (r.kind == 'r' && rewardedEnded && pause->PauseSources().contains(EventSource::Rewarded))
        Broken("a rewarded video ended while its pause still holds");
    };
  }

  void Ask(char kind, int warning = 0, int pauseSeconds = 0) {
    Request& r = NewRequest(kind);
    switch (kind) {
      case 'i': ads->InvokeInterstitial(Closing(r)); break;
      case 'c':
        ads->InvokeCountdown(
            warning, pauseSeconds, Closing(r), [this, &r] { Once(r.beforePauses, "before-pause", r); },
            [this, &r] {
              if (r.beforePauses == 0) Broken("a countdown ran its after-pause without its before-pause");
              Once(r.afterPauses, "after-pause", r);
            });
        break;
      default:
        ads->InvokeRewarded([this, &r] { Once(r.rewards, "reward", r); }, {}, Closing(r), "tag");
        break;
    }
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) TheEngine().Frame(1.0 / 60.0);
  }

  void Check() {
    const bool held = !pause->PauseSources().empty();
    const float scale = engine::Time::timeScale();
    if (held && scale != 0.0f) Broken("the game runs while a pause is held");
    if (!held && (scale != 1.0f || engine::AudioListener::volume() != 1.0f || engine::AudioListener::pause()))
      Broken("nothing holds a pause, yet time or audio is not restored");
  }

  std::shared_ptr<engine::ScriptedAdMediation> plugin;
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::EventDispatcher> dispatcher = std::make_shared<zorva::EventDispatcher>();
  std::shared_ptr<zorva::DefaultRewardsTemplate> rewards = std::make_shared<zorva::DefaultRewardsTemplate>();
  std::shared_ptr<zorva::RuntimeSettings> settings = std::make_shared<zorva::RuntimeSettings>();
  std::shared_ptr<zorva::DefaultPauseTemplate> pause = std::make_shared<zorva::DefaultPauseTemplate>();
  LastLine lastLine;
  std::unique_ptr<zorva::AppodealAds> ads;
  std::unique_ptr<zorva::OverlayMinimal> overlay;
  std::vector<std::unique_ptr<Request>> requests;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto plugin = [] {
    auto p = std::make_shared<engine::ScriptedAdMediation>();
    TheEngine().SetAdMediation(p);
    return p;
  }();
  static const auto assets = engine::Assets::Load<zorva::RuntimeAssets>("ZorvaSDK/RuntimeAssets");
  if (!assets) Broken("the runtime assets did not load");
  if (size == 0) return 0;
  Run run(plugin, assets, (data[0] & 1) != 0);
  for (std::size_t i = 1; i < size && i <= kMaxSteps; ++i) run.Step(data[i]);
  run.Finish();
  return 0;
}
