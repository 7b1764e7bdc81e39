/*
 * Plays the part of an ad network locally, with timed loads, drawn ads and optional misbehaviour.
 * Initialize sets the load deadlines, FrameStep moves loads and the video along, and Show and the
 * buttons drawn by GuiPass change what is on screen. Events are posted rather than raised on the
 * spot, and FrameStep runs them at its end, so game handlers are not entered from inside Show or a
 * drawing call. Without regular FrameStep calls nothing loads and no callback arrives.
 */
#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/AdMediation.hpp"
#include "engine/Application.hpp"
#include "engine/Gui.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"

namespace engine {
namespace {

// Load deadlines, video progress and late repeats are all measured on this one clock, so their
// times can be compared directly.
double Now() { return Time::unscaledTime(); }

// The font follows the screen height but stays at 12 or more: a share of 0.04 gives 43 at height
// 1080, and at height 200 the 8 is raised to 12.
GuiStyle TextStyle(float height, float share) {
  GuiStyle style;
  style.fontSize = std::max(12, static_cast<int>(height * share));
  style.textColor = {0.92f, 0.92f, 0.92f, 1.0f};
  return style;
}

GuiStyle ShadeStyle() {
  GuiStyle style;
  style.backgroundColor = {0.03f, 0.03f, 0.04f, 0.97f};
  return style;
}

GuiStyle ButtonStyle(float height) {
  GuiStyle style = TextStyle(height, 0.04f);
  style.backgroundColor = {0.25f, 0.25f, 0.28f, 1.0f};
  return style;
}

}  // namespace

// Names are separated by bare commas and matched exactly, without trimming spaces. An empty list
// or a trailing comma leaves an empty word, which throws like any unknown name.
StandInAdMediation::Faults StandInAdMediation::ParseFaults(std::string_view list) {
  Faults faults;
  const std::pair<std::string_view, bool Faults::*> names[] = {
      {"double-close", &Faults::doubleClose},
      {"double-reward", &Faults::doubleReward},
      {"reward-after-close", &Faults::rewardAfterClose},
      {"close-without-show", &Faults::closeWithoutShow},
      {"begin-twice", &Faults::beginTwice},
      {"late-callback", &Faults::lateCallback},
  };
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view word = list.substr(0, comma);
    const auto known =
        std::find_if(std::begin(names), std::end(names), [&](auto& n) { return n.first == word; });
    if (known == std::end(names))
      throw std::invalid_argument("'" + std::string(word) + "' is not an ad fault (" + FaultNames() + ")");
    faults.*(known->second) = true;
    if (comma == std::string_view::npos) return faults;
    list.remove_prefix(comma + 1);
  }
}

const char* StandInAdMediation::FaultNames() {
  return "double-close, double-reward, reward-after-close, close-without-show, begin-twice, late-callback";
}

// The callback is captured by reference and raised later, so it must be a member that outlives the
// queue, not a temporary. closeWithoutShow wins over beginTwice: with both set, nothing is posted.
void StandInAdMediation::PostShown(const AdCallback<>& shown) {
  if (options.faults.closeWithoutShow) return;
  Post([&shown] { shown.Raise(); });
  if (options.faults.beginTwice) Post([&shown] { shown.Raise(); });
}

// Call this while fullScreen still names the ad being closed, because the late reward depends on
// it. With rewardAfterClose and doubleClose both set, a finished video posts close, reward, close,
// in that order.
void StandInAdMediation::PostClosed(std::function<void()> closed) {
  Post(closed);
  if (options.faults.rewardAfterClose && fullScreen == FullScreen::Rewarded && videoFinished)
    Post([this] { onRewardedVideoFinished.Raise(1.0, "reward"); });
  if (options.faults.doubleClose) Post(closed);
  // Moving is left to the last use, as the posts above still need the callable. FrameStep posts
  // this repeat once lateSeconds have passed.
  if (options.faults.lateCallback) late.emplace_back(Now() + options.lateSeconds, std::move(closed));
}

void StandInAdMediation::Initialize(const std::string& /*appKey*/, int adTypeMask) {
  // Any key is accepted: there is no network to check it against.
  if (initialized) {
    Log::Warning("Ad mediation is already initialized; the second Initialize is ignored.");
    return;
  }
  initialized = true;
  // Requested types share one first deadline; the others stay unrequested, and Advance passes them
  // over for good.
  const double firstLoad = Now() + options.loadSeconds;
  for (auto [slot, bit] : {std::pair{&interstitial, AdType::Interstitial}, std::pair{&banner, AdType::Banner},
                           std::pair{&rewarded, AdType::RewardedVideo}}) {
    slot->requested = (adTypeMask & bit) != 0;
    if (slot->requested) slot->nextLoad = firstLoad;
  }
  Post([this] { onInitializationFinished.Raise(); });
}

// Matches a single type, not a mask: a combination of types is false even when each of them is
// loaded.
bool StandInAdMediation::IsLoaded(int adType) {
  switch (adType) {
    case AdType::Interstitial: return interstitial.loaded;
    case AdType::Banner: return banner.loaded;
    case AdType::RewardedVideo: return rewarded.loaded;
    default: return false;
  }
}

// True means the ad was accepted, and its shown callback follows from a later FrameStep. A refusal
// changes nothing and posts nothing.
bool StandInAdMediation::Show(int showStyle) {
  if (!initialized) return false;
  const double now = Now();
  // A full-screen ad is used up by its show, and the next one starts loading.
  auto useUp = [&](Slot& slot) {
    slot.loaded = false;
    slot.nextLoad = now + options.loadSeconds;
  };
  switch (showStyle) {
    case ShowStyle::Interstitial:
      // One full-screen ad at a time: a second show is refused while either kind is up, even if
      // its own slot is loaded.
      if (fullScreen != FullScreen::None || !interstitial.loaded) return false;
      useUp(interstitial);
      fullScreen = FullScreen::Interstitial;
      PostShown(onInterstitialShown);
      return true;
    case ShowStyle::RewardedVideo:
      if (fullScreen != FullScreen::None || !rewarded.loaded) return false;
      useUp(rewarded);
      fullScreen = FullScreen::Rewarded;
      // Both are reset for each show; a videoFinished left over from the previous video would
      // offer the reward button at once.
      videoStart = now;
      videoFinished = false;
      PostShown(onRewardedVideoShown);
      return true;
    case ShowStyle::BannerBottom:
      if (!banner.loaded) return false;
      // Showing a visible banner again succeeds without a second shown callback. The slot stays
      // loaded, so a banner can return after Hide without a new load.
      if (!bannerShowing) {
        bannerShowing = true;
        Post([this] { onBannerShown.Raise(); });
      }
      return true;
    default: return false;
  }
}

void StandInAdMediation::Hide(int adType) {
  // Interstitials and videos close only by their own buttons.
  if ((adType & AdType::Banner) != 0) bannerShowing = false;
}

// Moves one slot a step and reports Loaded or Failed only in the frame it happens, so each result
// is posted once. A failure sets a new deadline retrySeconds ahead; a success clears it until a
// show uses the ad up.
StandInAdMediation::LoadResult StandInAdMediation::Advance(Slot& slot, double now) {
  if (!slot.requested || slot.loaded || !slot.nextLoad || now < *slot.nextLoad) return LoadResult::Nothing;
  // A failOneIn of 0 or less turns random failures off, and the test comes first so that Range is
  // not given an empty span.
  if (options.failOneIn > 0 && Random::Range(0, options.failOneIn) == 0) {
    slot.nextLoad = now + options.retrySeconds;
    return LoadResult::Failed;
  }
  slot.loaded = true;
  slot.nextLoad.reset();
  return LoadResult::Loaded;
}

// The order here is the order handlers see: callbacks already posted, then the reward, due late
// repeats, and load results for interstitial, banner and rewarded video.
void StandInAdMediation::FrameStep() {
  if (!initialized) return;
  const double now = Now();
  // The flag makes the reward a one-time event per show. A skipped video never gets here, since
  // closing it resets fullScreen.
  if (fullScreen == FullScreen::Rewarded && !videoFinished && now - videoStart >= options.videoSeconds) {
    videoFinished = true;
    // With rewardAfterClose the reward is left to PostClosed, and doubleReward then has no effect.
    if (!options.faults.rewardAfterClose) {
      Post([this] { onRewardedVideoFinished.Raise(1.0, "reward"); });
      if (options.faults.doubleReward) Post([this] { onRewardedVideoFinished.Raise(1.0, "reward"); });
    }
  }
  // Late repeats that are due join this frame's callbacks.
  for (auto it = late.begin(); it != late.end();) {
    if (it->first <= now) {
      Post(std::move(it->second));
      it = late.erase(it);
    } else {
      ++it;
    }
  }
  switch (Advance(interstitial, now)) {
    case LoadResult::Loaded: Post([this] { onInterstitialLoaded.Raise(); }); break;
    case LoadResult::Failed: Post([this] { onInterstitialFailedToLoad.Raise(); }); break;
    case LoadResult::Nothing: break;
  }
  switch (Advance(banner, now)) {
    case LoadResult::Loaded: Post([this] { onBannerLoaded.Raise(); }); break;
    case LoadResult::Failed: Post([this] { onBannerFailedToLoad.Raise(); }); break;
    case LoadResult::Nothing: break;
  }
  switch (Advance(rewarded, now)) {
    case LoadResult::Loaded: Post([this] { onRewardedVideoLoaded.Raise(false); }); break;
    case LoadResult::Failed: Post([this] { onRewardedVideoFailedToLoad.Raise(); }); break;
    case LoadResult::Nothing: break;
  }

  // Callbacks posted by the handlers themselves wait for the next frame.
  const std::vector<std::function<void()>> due = std::exchange(posted, {});
  // The queue was swapped out beforehand, so a handler that calls Show can post without disturbing
  // this loop.
  for (const auto& callback : due) {
    // A failing handler must not take the frame down, nor the callbacks after it.
    try {
      callback();
    } catch (const std::exception& e) {
      Log::Error(std::string("Ad mediation callback failed: ") + e.what());
    } catch (...) {
      Log::Error("Ad mediation callback failed.");
    }
  }
}

void StandInAdMediation::GuiPass() {
  if (!bannerShowing && fullScreen == FullScreen::None) return;
  const auto width = static_cast<float>(Screen::width());
  const auto height = static_cast<float>(Screen::height());
  // The banner is drawn first so that a full-screen ad covers it.
  if (bannerShowing) DrawBanner(width, height);
  if (fullScreen == FullScreen::Interstitial) DrawInterstitial(width, height);
  if (fullScreen == FullScreen::Rewarded) DrawRewarded(width, height);
}

void StandInAdMediation::DrawInterstitial(float width, float height) {
  Gui::Box({0, 0, width, height}, "", ShadeStyle());
  Gui::Label({0, height * 0.25f, width, height * 0.15f}, "Advertisement", TextStyle(height, 0.08f));
  Gui::Label({0, height * 0.42f, width, height * 0.1f}, "A local test creative.", TextStyle(height, 0.035f));
  if (Gui::Button({width * 0.35f, height * 0.7f, width * 0.3f, height * 0.1f}, "Close ad",
                  ButtonStyle(height))) {
    // PostClosed reads fullScreen, so it comes before the reset.
    PostClosed([this] { onInterstitialClosed.Raise(); });
    fullScreen = FullScreen::None;
  }
}

void StandInAdMediation::DrawRewarded(float width, float height) {
  Gui::Box({0, 0, width, height}, "", ShadeStyle());
  Gui::Label({0, height * 0.25f, width, height * 0.15f}, "Rewarded video", TextStyle(height, 0.08f));
  const Rect status{0, height * 0.42f, width, height * 0.1f};
  const Rect button{width * 0.35f, height * 0.7f, width * 0.3f, height * 0.1f};
  if (!videoFinished) {
    // Rounded up, so the count reaches 0 only when the time is over: 1.2 s into a 5 s video leaves
    // 3.8 and shows 4. The clamp covers the time between the end and the FrameStep that notices
    // it.
    const double left = std::max(0.0, options.videoSeconds - (Now() - videoStart));
    Gui::Label(status, "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s",
               TextStyle(height, 0.035f));
    if (Gui::Button(button, "Skip video", ButtonStyle(height))) {
      // The argument tells handlers whether the video ran to its end: false here, true from the
      // button shown after the reward.
      PostClosed([this] { onRewardedVideoClosed.Raise(false); });
      fullScreen = FullScreen::None;
    }
  } else {
    Gui::Label(status, "Reward earned", TextStyle(height, 0.035f));
    if (Gui::Button(button, "Close video", ButtonStyle(height))) {
      PostClosed([this] { onRewardedVideoClosed.Raise(true); });
      fullScreen = FullScreen::None;
    }
  }
}

void StandInAdMediation::DrawBanner(float width, float height) {
  // A tenth of the height but at least 50: 108 at height 1080, 50 at height 400.
  const float strip = std::max(50.0f, height * 0.1f);
  GuiStyle style = TextStyle(height, 0.03f);
  style.backgroundColor = {0.12f, 0.12f, 0.16f, 1.0f};
  Gui::Box({0, height - strip, width, strip}, "Banner advertisement", style);
}

}  // namespace engine
