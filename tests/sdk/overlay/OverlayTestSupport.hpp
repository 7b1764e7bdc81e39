// What the overlay tests share: small runtime assets whose texts tell their
// key and language apart, a recorder of the bus's traffic in one ordered
// list, and a GUI pass host for drawing modules outside an overlay.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Gui.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/overlay/ElementStyle.hpp"
#include "zorva/overlay/Localization.hpp"
#include "zorva/overlay/OverlayModule.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace overlay_test {

inline const char* const kKeys[] = {
    "PauseStartsIn", "AdStartsIn",   "Interstitial",  "Close",        "Rewarded",
    "Success",       "Cancel",       "RewardedError", "TakeReward",   "AdsNotReady",
    "Continue",      "ReturnToGame", "LoadingAds",    "PauseMessage", "PauseTapContinueMessage"};

// What the test assets hold for a key: the key itself in English, the key
// and the language's name elsewhere ("Close.Korean"); the two countdown texts
// end with the placeholder.
inline std::string TestText(const std::string& key, zorva::LanguageType language) {
  std::string text = language == zorva::LanguageType::English ? key : key + "." + zorva::EnumName(language);
  if (key == "PauseStartsIn" || key == "AdStartsIn") text += " [...]";
  return text;
}

inline std::shared_ptr<zorva::LocalizationText> MakeText(const std::string& key) {
  auto text = std::make_shared<zorva::LocalizationText>();
  text->Key = key;
  std::string* fields[] = {&text->englishValue, &text->russianValue, &text->japaneseValue,
                           &text->chineseValue, &text->turkishValue, &text->hindiValue,
                           &text->koreanValue,  &text->portuguese,   &text->indonesian,
                           &text->german,       &text->spanish,      &text->italian,
                           &text->ukrainian,    &text->polish,       &text->french};
  for (int i = 0; i < 15; ++i) *fields[i] = TestText(key, static_cast<zorva::LanguageType>(i));
  return text;
}

inline std::shared_ptr<engine::Font> MakeFont(const std::string& family) {
  auto font = std::make_shared<engine::Font>();
  font->family = family;
  return font;
}

// Every overlay field set; the styles are distinct objects with no sizes.
inline std::shared_ptr<zorva::RuntimeAssets> MakeRuntimeAssets() {
  auto assets = std::make_shared<zorva::RuntimeAssets>();
  auto localization = std::make_shared<zorva::Localization>();
  localization->Fonts = {MakeFont("base"), MakeFont("japanese"), MakeFont("chinese"), MakeFont("korean")};
  for (const char* key : kKeys) localization->Table.Texts.push_back(MakeText(key));
  assets->Localization = localization;
  for (auto* style : {&assets->ShadowStyle, &assets->MessageStyle, &assets->GreenButtonStyle,
                      &assets->RedButtonStyle, &assets->YellowButtonStyle, &assets->RotationLockStyle,
                      &assets->HeaderStyle, &assets->NotificationStyle})
    *style = std::make_shared<zorva::ElementStyle>();
  assets->LoadingCircleTexture = std::make_shared<engine::Texture>();
  assets->LoadingCircleMaterial = std::make_shared<engine::Material>();
  assets->LoadingCircleMaterial->shader = "RotateTexture";
  return assets;
}

inline std::string Pair(zorva::EventSource source, zorva::EventType type) {
  return zorva::EnumName(source) + " " + zorva::EnumName(type);
}

// The traffic the overlay takes part in, as one list of lines in publishing
// order: "OverlayMaster Interstitial Loading", "AdsPlatform Rewarded Close",
// "Pause Countdown True", "Scope Countdown BeforePause",
// "Warning CountdownInterstitial: Countdown already in progress.".
class BusRecorder : public zorva::ISubscriber<zorva::OverlayMasterEvent>,
                    public zorva::ISubscriber<zorva::AdsPlatformEvent>,
                    public zorva::ISubscriber<zorva::PauseSharedEvent>,
                    public zorva::ISubscriber<zorva::OverlayScopeEvent>,
                    public zorva::ISubscriber<zorva::LoggerSharedEvent> {
 public:
  explicit BusRecorder(std::shared_ptr<zorva::IEventAggregator> bus) : bus_(std::move(bus)) {
    bus_->Subscribe<zorva::OverlayMasterEvent>(*this);
    bus_->Subscribe<zorva::AdsPlatformEvent>(*this);
    bus_->Subscribe<zorva::PauseSharedEvent>(*this);
    bus_->Subscribe<zorva::OverlayScopeEvent>(*this);
    bus_->Subscribe<zorva::LoggerSharedEvent>(*this);
  }
  ~BusRecorder() override {
    bus_->Unsubscribe<zorva::OverlayMasterEvent>(*this);
    bus_->Unsubscribe<zorva::AdsPlatformEvent>(*this);
    bus_->Unsubscribe<zorva::PauseSharedEvent>(*this);
    bus_->Unsubscribe<zorva::OverlayScopeEvent>(*this);
    bus_->Unsubscribe<zorva::LoggerSharedEvent>(*this);
  }

  void OnEvent(zorva::OverlayMasterEvent e) override {
    Add("OverlayMaster " + Pair(e.eventSource, e.eventType));
  }
  void OnEvent(zorva::AdsPlatformEvent e) override { Add("AdsPlatform " + Pair(e.eventSource, e.eventType)); }
  void OnEvent(zorva::PauseSharedEvent e) override {
    Add("Pause " + zorva::EnumName(e.eventSource) + " " + zorva::BoolText(e.pauseValue));
  }
  void OnEvent(zorva::OverlayScopeEvent e) override { Add("Scope " + Pair(e.eventSource, e.eventType)); }
  void OnEvent(zorva::LoggerSharedEvent e) override {
    Add(zorva::EnumName(e.eventType) + " " + e.sourceName + ": " + e.message);
  }

  // Called with every line as it is recorded.
  std::function<void(const std::string&)> onLine;
  std::vector<std::string> lines;

 private:
  void Add(std::string line) {
    lines.push_back(line);
    if (onLine) onLine(line);
  }
  std::shared_ptr<zorva::IEventAggregator> bus_;
};

// Draws modules in every GUI pass of the dispatcher, in the order given.
class GuiHost {
 public:
  GuiHost(zorva::IEventDispatcher& dispatcher, std::vector<zorva::OverlayModule*> modules)
      : dispatcher_(dispatcher), modules_(std::move(modules)) {
    dispatcher_.GuiPass().Add(zorva::Handler<>::Of<&GuiHost::Draw>(*this));
  }
  ~GuiHost() { dispatcher_.GuiPass().Remove(zorva::Handler<>::Of<&GuiHost::Draw>(*this)); }
  GuiHost(const GuiHost&) = delete;
  GuiHost& operator=(const GuiHost&) = delete;

  void Draw() {
    for (auto* module : modules_) module->Draw();
  }

 private:
  zorva::IEventDispatcher& dispatcher_;
  std::vector<zorva::OverlayModule*> modules_;
};

}  // namespace overlay_test
