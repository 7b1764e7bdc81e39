// AdMediation: the ad-mediation plugin the SDK's ad adapter drives.
//
// A plugin is initialised once with an app key and a mask of ad types; it
// then loads ads on its own, answers whether an ad of a type is loaded, shows
// an ad by show style, hides by ad type, and reports the life of each ad
// through the callback lists below:
//
//   plugin.onInterstitialClosed.Add(this, [this] { OnInterstitialClosed(); });
//   plugin.Initialize(appKey, AdType::All);
//   if (plugin.IsLoaded(AdType::Interstitial)) plugin.Show(ShowStyle::Interstitial);
//   ...
//   plugin.RemoveHandlers(this);  // in the owner's destructor
//
// Callbacks always arrive on the main thread, and never from inside the call
// that caused them for the engine's own plugins: the stand-in posts them and
// delivers them from the engine's frame (see FrameStep).
//
// The engine owns one current plugin (Engine::adMediation()):
//   StandInAdMediation   the default: local test creatives drawn by the engine,
//                        loads that take a moment and sometimes fail
//   ScriptedAdMediation  for tests: nothing happens on its own; the test says
//                        what is loaded, fires the callbacks and reads the calls
// What it does not do: no networking, no medium-rectangle creative (that type
// is accepted in the mask and never loads), no click-through.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Bits of the plugin's ad types.
struct AdType {
  static constexpr int Interstitial = 1;
  static constexpr int Banner = 2;
  static constexpr int RewardedVideo = 4;
  static constexpr int MediumRectangle = 8;
  static constexpr int All = Interstitial | Banner | RewardedVideo | MediumRectangle;
};

// How Show presents an ad.
struct ShowStyle {
  static constexpr int Interstitial = 1;
  static constexpr int BannerBottom = 2;
  static constexpr int RewardedVideo = 32;
};

// One plugin callback: the handlers added to it, each under an owner.
// Raise calls them in the order they were added, over the list as it stood
// when the raise began (a handler may add or remove handlers meanwhile).
template <class... Args>
class AdCallback {
 public:
  using Function = std::function<void(Args...)>;

  // Adds `handler` under `owner`; an empty handler is ignored.
  void Add(const void* owner, Function handler) {
    if (handler) handlers_.emplace_back(owner, std::move(handler));
  }
  // Removes every handler of `owner`.
  void Remove(const void* owner) {
    std::erase_if(handlers_, [owner](const auto& h) { return h.first == owner; });
  }
  // For plugins: reports the event to every handler.
  void Raise(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& handler : snapshot) handler.second(args...);
  }
  std::size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<const void*, Function>> handlers_;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // Starts the plugin with the app's key for the ad network and the ad types
  // it should load (AdType bits).
  virtual void Initialize(const std::string& appKey, int adTypeMask) = 0;
  // Whether an ad of one type (one AdType bit) is loaded and ready to show.
  virtual bool IsLoaded(int adType) = 0;
  // Shows the loaded ad of a ShowStyle; false when nothing was shown.
  virtual bool Show(int showStyle) = 0;
  // Hides the ads of the AdType bits that can be hidden (banners).
  virtual void Hide(int adType) = 0;

  // Called by the engine once per frame, after the GUI passes: the plugin
  // advances what it does on its own and delivers its posted callbacks.
  virtual void FrameStep() {}
  // Called by the engine in every GUI pass, after the scene's components, so
  // what it draws lies over the game.
  virtual void GuiPass() {}

  // Removes every handler that `owner` added, from every callback.
  void RemoveHandlers(const void* owner);
  // The number of handlers on all callbacks together.
  std::size_t HandlerCount() const;

  AdCallback<> onInitializationFinished;

  AdCallback<> onInterstitialLoaded;
  AdCallback<> onInterstitialFailedToLoad;
  AdCallback<> onInterstitialShown;
  AdCallback<> onInterstitialShowFailed;
  AdCallback<> onInterstitialClosed;
  AdCallback<> onInterstitialClicked;
  AdCallback<> onInterstitialExpired;

  AdCallback<bool> onRewardedVideoLoaded;  // the precache flag
  AdCallback<> onRewardedVideoFailedToLoad;
  AdCallback<> onRewardedVideoShown;
  AdCallback<> onRewardedVideoShowFailed;
  AdCallback<bool> onRewardedVideoClosed;                   // whether it was watched to the end
  AdCallback<double, std::string> onRewardedVideoFinished;  // reward amount and currency name
  AdCallback<> onRewardedVideoClicked;
  AdCallback<> onRewardedVideoExpired;

  AdCallback<> onBannerLoaded;
  AdCallback<> onBannerFailedToLoad;
  AdCallback<> onBannerShown;
  AdCallback<> onBannerShowFailed;
  AdCallback<> onBannerClicked;
  AdCallback<> onBannerExpired;

 private:
  // Applies `f` to every callback list of `self` (an AdMediation, const or not).
  template <class Self, class F>
  static void ForEachCallback(Self& self, F&& f);
};

// The engine's default plugin. After Initialize it loads each requested type
// (interstitial, banner, rewarded video) after `loadSeconds` of real time; a
// load fails one time in `failOneIn`, drawn from the engine's random source,
// and is tried again `retrySeconds` later. Showing an interstitial or a video
// uses it up and the next one starts loading; the banner stays loaded.
//
// Its creatives, drawn over the game:
//   interstitial  a full-screen dark box, "Advertisement", a "Close ad"
//                 button (closed)
//   rewarded      a full-screen video that plays `videoSeconds`, with a
//                 "Reward in N s" countdown and a "Skip video" button
//                 (closed(false)); once played, finished(1, "reward") and a
//                 "Close video" button (closed(true))
//   banner        a strip along the bottom edge while shown
// Show and the buttons post their callbacks; FrameStep delivers them, so a
// click is reported within the frame it was made in.
//
// It can also misbehave as mediation plugins are known to, so that a game can
// be tried against them (Faults, the program's --ad-faults).
class StandInAdMediation : public AdMediation {
 public:
  // Ways to misbehave; each is off unless set.
  struct Faults {
    bool doubleClose = false;       // "double-close": every close is reported twice
    bool doubleReward = false;      // "double-reward": the reward is reported twice
    bool rewardAfterClose = false;  // "reward-after-close": a watched video's reward comes after its close
    bool closeWithoutShow = false;  // "close-without-show": no shown callback, only the close
    bool beginTwice = false;        // "begin-twice": every shown callback twice
    bool lateCallback = false;      // "late-callback": the close once more, `lateSeconds` after it
    friend bool operator==(const Faults&, const Faults&) = default;
  };
  // Reads a comma-separated list of the names above ("double-close,begin-twice");
  // throws std::invalid_argument naming the first word that is not one.
  static Faults ParseFaults(std::string_view list);
  // The names, for messages: "double-close, double-reward, ...".
  static const char* FaultNames();

  struct Options {
    float loadSeconds = 2.0f;   // from Initialize, or from the show that used an ad up
    float retrySeconds = 5.0f;  // after a failed load
    int failOneIn = 8;          // 0 or less: loads never fail
    float videoSeconds = 5.0f;  // the rewarded video's length
    Faults faults;
    float lateSeconds = 3.0f;  // real time from a close to its late repeat
  };

  StandInAdMediation() = default;
  explicit StandInAdMediation(Options options) : options(options) {}

  // A second call is ignored with a warning, as the network would.
  void Initialize(const std::string& appKey, int adTypeMask) override;
  bool IsLoaded(int adType) override;
  // Nothing is shown (false) before Initialize, for a style whose ad is not
  // loaded, or for a full-screen style while a full-screen ad is on screen.
  bool Show(int showStyle) override;
  void Hide(int adType) override;
  void FrameStep() override;
  void GuiPass() override;

  bool IsInterstitialShowing() const { return fullScreen == FullScreen::Interstitial; }
  bool IsRewardedShowing() const { return fullScreen == FullScreen::Rewarded; }
  bool IsBannerShowing() const { return bannerShowing; }

  // Read at the moment they are needed, so a test may change them midway.
  Options options;

 private:
  enum class FullScreen { None, Interstitial, Rewarded };
  // One ad type's loading state.
  struct Slot {
    bool requested = false;
    bool loaded = false;
    std::optional<double> nextLoad;  // real time of the next load attempt
  };

  enum class LoadResult { Nothing, Loaded, Failed };

  void Post(std::function<void()> callback) { posted.push_back(std::move(callback)); }
  // The shown callback of a full-screen ad, as the faults have it.
  void PostShown(const AdCallback<>& shown);
  // A full-screen ad's close (and, for a video played to the end with
  // reward-after-close, its reward after it), as the faults have it.
  void PostClosed(std::function<void()> closed);
  // Tries a load of the slot if one is due at `now`.
  LoadResult Advance(Slot& slot, double now);
  void DrawInterstitial(float width, float height);
  void DrawRewarded(float width, float height);
  void DrawBanner(float width, float height);

  bool initialized = false;
  Slot interstitial, banner, rewarded;
  FullScreen fullScreen = FullScreen::None;
  bool bannerShowing = false;
  double videoStart = 0.0;
  bool videoFinished = false;
  std::vector<std::function<void()>> posted;
  std::vector<std::pair<double, std::function<void()>>> late;  // real time due, callback
};

// The plugin for tests: loads nothing on its own and raises nothing on its
// own. The test sets what is loaded, raises the callbacks itself (they run
// at once, inside the test's call) and reads what was asked of the plugin.
class ScriptedAdMediation : public AdMediation {
 public:
  struct InitializeCall {
    std::string appKey;
    int adTypeMask;
    friend bool operator==(const InitializeCall&, const InitializeCall&) = default;
  };

  void Initialize(const std::string& appKey, int adTypeMask) override;
  bool IsLoaded(int adType) override;
  // Recorded; true when the style's ad type is set loaded (it stays loaded).
  bool Show(int showStyle) override;
  void Hide(int adType) override;

  // Marks the AdType bits of `adTypes` loaded or not.
  void SetLoaded(int adTypes, bool loaded);

  std::vector<InitializeCall> initializeCalls;
  std::vector<int> showCalls;  // show styles, oldest first
  std::vector<int> hideCalls;  // ad types, oldest first

 private:
  int loadedTypes = 0;
};

}  // namespace engine
