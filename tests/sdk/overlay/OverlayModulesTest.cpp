/*
 * Exercises the overlay's popups, messages and shades without drawing them: ten modules are built
 * over one set of runtime assets, localized, and compared with those assets. Localize makes a
 * module hold the asset's own style object, so a font or size set through one module shows in the
 * others that use the same asset, and the first two tests rest on that sharing. The last test
 * calls the popups' click handlers directly and reads the resulting events from a recorder on the
 * same bus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OverlayTestSupport.hpp"
#include "common/EngineFixture.hpp"
#include "zorva/overlay/CountdownInterstitial.hpp"
#include "zorva/overlay/MessageLoadingAds.hpp"
#include "zorva/overlay/PopupAdsNotReady.hpp"
#include "zorva/overlay/PopupInterstitial.hpp"
#include "zorva/overlay/PopupPauseContinue.hpp"
#include "zorva/overlay/PopupRewarded.hpp"
#include "zorva/overlay/PopupRewardedError.hpp"
#include "zorva/overlay/ShadowBackground.hpp"
#include "zorva/overlay/ShadowPause.hpp"
#include "zorva/overlay/ShadowPauseTapContinue.hpp"

namespace {

using overlay_test::TestText;
using zorva::LanguageType;
using Style = std::shared_ptr<engine::GuiStyle>;

class OverlayModulesTest : public testing_support::EngineTest {
 protected:
  void LocalizeAll(LanguageType language) {
    for (zorva::OverlayModule* m : all) m->Localize(language);
  }

  // Members are initialized in the order they are declared, so the bus, the dispatcher and the
  // assets have to stay above the recorder and the modules that take them.
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::EventDispatcher> dispatcher = std::make_shared<zorva::EventDispatcher>();
  std::shared_ptr<zorva::RuntimeAssets> assets = overlay_test::MakeRuntimeAssets();
  overlay_test::BusRecorder recorder{bus};

  zorva::CountdownInterstitial countdown{bus, dispatcher, assets};
  zorva::PopupInterstitial interstitial{bus, assets};
  zorva::PopupRewarded rewarded{bus, assets};
  zorva::PopupRewardedError rewardedError{bus, assets};
  zorva::PopupAdsNotReady adsNotReady{bus, assets};
  zorva::PopupPauseContinue pauseContinue{bus, assets};
  zorva::MessageLoadingAds loadingAds{assets};
  zorva::ShadowBackground shadowBackground{assets};
  zorva::ShadowPause shadowPause{assets};
  zorva::ShadowPauseTapContinue shadowTapContinue{assets};
  // Plain pointers to the members above, owning nothing. A module left out here is skipped by
  // LocalizeAll.
  std::vector<zorva::OverlayModule*> all{&countdown,   &interstitial,     &rewarded,   &rewardedError,
                                         &adsNotReady, &pauseContinue,    &loadingAds, &shadowBackground,
                                         &shadowPause, &shadowTapContinue};
};

TEST_F(OverlayModulesTest, EachModuleTakesItsTextsAndTheSharedStylesOfItsAssets) {
  // Before the first language event: nothing to show and only own, empty styles.
  EXPECT_TRUE(interstitial.messageText.empty());
  EXPECT_NE(interstitial.messageStyle.get(), &assets->MessageStyle->style);

  // Korean tells the outcomes apart: its texts carry a suffix, as in "Close.Korean", where English
  // has the bare key, and it has a font of its own. A module that ignored the language would fail
  // on both.
  LocalizeAll(LanguageType::Korean);
  const auto& korean = assets->Localization->Fonts.koreanFont;
  struct Case {
    const char* what;
    // The text and the style are references into the modules and the assets, so a row reads the
    // live fields and the address check below sees the object the module really holds.
    const std::string& text;
    std::string key;  // empty: no text
    const Style& style;
    const engine::GuiStyle& asset;
  } cases[] = {
      {"countdown", countdown.pauseStartsInText, "PauseStartsIn", countdown.notificationStyle,
       assets->NotificationStyle->style},
      {"countdown, second phase", countdown.adStartsInText, "AdStartsIn", countdown.notificationStyle,
       assets->NotificationStyle->style},
      {"interstitial", interstitial.messageText, "Interstitial", interstitial.messageStyle,
       assets->MessageStyle->style},
      {"interstitial button", interstitial.buttonText, "Close", interstitial.buttonStyle,
       assets->RedButtonStyle->style},
      {"rewarded", rewarded.messageText, "Rewarded", rewarded.messageStyle, assets->MessageStyle->style},
      {"rewarded first", rewarded.firstButtonText, "Success", rewarded.firstButtonStyle,
       assets->GreenButtonStyle->style},
      {"rewarded second", rewarded.secondButtonText, "Cancel", rewarded.secondButtonStyle,
       assets->RedButtonStyle->style},
      {"rewarded error", rewardedError.messageText, "RewardedError", rewardedError.messageStyle,
       assets->MessageStyle->style},
      {"rewarded error button", rewardedError.buttonText, "TakeReward", rewardedError.buttonStyle,
       assets->GreenButtonStyle->style},
      {"ads not ready", adsNotReady.messageText, "AdsNotReady", adsNotReady.messageStyle,
       assets->MessageStyle->style},
      {"ads not ready button", adsNotReady.buttonText, "Continue", adsNotReady.buttonStyle,
       assets->YellowButtonStyle->style},
      {"pause continue", pauseContinue.messageText, "ReturnToGame", pauseContinue.messageStyle,
       assets->MessageStyle->style},
      {"pause continue button", pauseContinue.buttonText, "Continue", pauseContinue.buttonStyle,
       assets->GreenButtonStyle->style},
      {"loading ads", loadingAds.headerText, "LoadingAds", loadingAds.headerStyle,
       assets->HeaderStyle->style},
      {"shadow pause", shadowPause.shadowText, "PauseMessage", shadowPause.shadowStyle,
       assets->ShadowStyle->style},
      {"shadow tap", shadowTapContinue.shadowText, "PauseTapContinueMessage", shadowTapContinue.shadowStyle,
       assets->ShadowStyle->style},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For the first row TestText gives "PauseStartsIn.Korean [...]", so the countdown has to keep
    // the placeholder in its stored text when it is localized.
    EXPECT_EQ(c.text, TestText(c.key, LanguageType::Korean));
    EXPECT_EQ(c.style.get(), &c.asset);  // the asset's own object, not a copy
    EXPECT_EQ(c.style->font, korean);
  }
  // Checked outside the table because the plain shade has no text to look up, though it shares its
  // style with the other two shades.
  EXPECT_EQ(shadowBackground.shadowStyle.get(), &assets->ShadowStyle->style);
  EXPECT_TRUE(shadowBackground.shadowText.empty());
  EXPECT_TRUE(log_.Texts(engine::LogLevel::Error).empty());  // every key was found
}

TEST_F(OverlayModulesTest, ModulesOfOneAssetSeeEachOthersSizesAndFonts) {
  LocalizeAll(LanguageType::English);
  // The tighter side decides the scale: 1080 / 1920 = 0.5625. The font size is 55 * 0.5625 =
  // 30.94, rounded up to 31, and the padding 25 * 0.5625 = 14.06, cut to 14.
  const zorva::ResponsiveValues landscape(1920, 1080);
  // Only this popup is recalculated. The asset styles start without sizes, so what the other two
  // popups show below can only have come through the shared message and red button styles.
  interstitial.Recalculate(landscape);
  EXPECT_EQ(adsNotReady.messageStyle->fontSize, landscape.defaultFontSize);
  EXPECT_EQ(rewarded.secondButtonStyle->padding, landscape.defaultPaddingRect);  // red, as the close button

  // The plain shade sets no font, but it draws with the one its asset got
  // from the last module that did.
  const auto base = shadowBackground.shadowStyle->font;
  shadowPause.Localize(LanguageType::Japanese);
  EXPECT_EQ(shadowBackground.shadowStyle->font, assets->Localization->Fonts.japaneseFont);
  // `base` is a copy of the font pointer taken under English, so it still names the old font after
  // Localize has replaced the one in the style.
  EXPECT_NE(base, shadowBackground.shadowStyle->font);
}

TEST_F(OverlayModulesTest, EditorPopupButtonsPublishWhatAnAdNetworkWouldThenHide) {
  struct Case {
    zorva::OverlayModule& popup;
    std::function<void()> click;
    std::vector<std::string> published;
  } cases[] = {
      {interstitial, [&] { interstitial.OnButtonClick(); }, {"AdsPlatform Interstitial Close"}},
      {rewarded,
       [&] { rewarded.OnFirstButtonClick(); },
       {"AdsPlatform Rewarded Success", "AdsPlatform Rewarded Close"}},
      {rewarded, [&] { rewarded.OnSecondButtonClick(); }, {"AdsPlatform Rewarded Close"}},
  };
  for (const Case& c : cases) {
    // One recorder serves all rows, so the lines of the row before have to go first.
    recorder.lines.clear();
    // Starts as false, so a click that publishes nothing fails too. Each line overwrites it, so
    // for the first rewarded button it tells whether the popup was still visible at Close, the
    // second of its two lines.
    bool visibleWhilePublishing = false;
    recorder.onLine = [&](const std::string&) { visibleWhilePublishing = c.popup.Visible; };
    // Set again for each row, since a click hides the popup and `rewarded` is used twice. Without
    // it the final check would pass even if the click hid nothing.
    c.popup.Visible = true;
    c.click();
    EXPECT_EQ(recorder.lines, c.published);
    EXPECT_TRUE(visibleWhilePublishing);  // publishes first, hides last
    EXPECT_FALSE(c.popup.Visible);
  }
}

}  // namespace
