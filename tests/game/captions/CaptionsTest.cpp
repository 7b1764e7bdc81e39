// Captions of the informative sounds: off until the player switches them on,
// a line when a sound starts to say something (not one a frame), a few
// seconds up, two at most, drawn on a backing in the current language; and in
// the real level, the lines its sounds give.
#include "game/Captions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Application.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Localization.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/ComfortSettings.hpp"
#include "game/GameFixture.hpp"
#include "game/GameManager.hpp"
#include "game/SoundCaption.hpp"
#include "game/VrakelMan.hpp"

namespace {

using game::Comfort;
using game::ComfortSettings;
using Lines = std::vector<std::string>;

// A hiss whose volume is its gain, a page's paper and the captions' widget.
constexpr const char* kScene = R"({"objects": [
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "captions", "name": "Captions", "components": [{"type": "Captions", "anchor": [0.5, 1],
      "pivot": [0.5, 1], "size": [880, 92], "seconds": 4}]}]},
  {"name": "Hiss", "components": [{"type": "AudioSource", "clip": "static", "volume": 0, "loop": true,
    "playOnAwake": true},
    {"type": "SoundCaption", "captions": {"ref": "captions"}, "audibleCaption": "[Static crackles]",
     "louderCaption": "[Static grows louder]", "fadeCaption": "[Static fades]", "audibleGain": 0.1}]},
  {"name": "Paper", "components": [{"type": "AudioSource", "clip": "paper"},
    {"type": "SoundCaption", "playCaption": "[Paper rustles]"}]}
]})";

class CaptionsTest : public testing_support::GameTest {
 protected:
  CaptionsTest() {
    engine_.localization().LoadCaptions(engine_.options().assetsDir / "Localization" / "Interface");
  }
  void Start(bool on) {
    ComfortSettings::SetOn(Comfort::Captions, on);
    LoadScene(kScene);
    Frames(1);
  }
  game::Captions& captions() { return Get<game::Captions>("Captions"); }
  engine::AudioSource& hiss() { return Get<engine::AudioSource>("Hiss"); }
  engine::AudioSource& paper() { return Get<engine::AudioSource>("Paper"); }
  // The texts the canvas drew last.
  Lines Drawn() {
    Lines texts;
    for (const engine::UiDrawCommand& c : Get<engine::Canvas>("Canvas").lastDraw())
      if (c.kind == engine::UiDrawCommand::Kind::Text) texts.push_back(c.text);
    return texts;
  }
};

TEST_F(CaptionsTest, OffByDefaultNothingShows) {
  ASSERT_FALSE(ComfortSettings::IsOn(Comfort::Captions)) << "a fresh installation";
  LoadScene(kScene);
  Frames(1);
  hiss().SetVolume(0.8f);
  paper().Play();
  Frames(2);
  EXPECT_EQ(captions().lines(), Lines{});
  EXPECT_EQ(Drawn(), Lines{});
}

// The loop's lines follow its gain: audible, each doubling, and fading under
// half the threshold; a gain that wavers inside a step, or hovers at the
// threshold, shows nothing more.
TEST_F(CaptionsTest, ALoopSaysWhenItBecomesAudibleGrowsByAStepAndFades) {
  Start(true);
  struct Step {
    float volume;
    const char* line;  // the line this change shows, or null
  };
  const Step steps[] = {
      {0.05f, nullptr}, {0.1f, "[Static crackles]"},      {0.08f, nullptr}, {0.12f, nullptr},
      {0.15f, nullptr}, {0.16f, "[Static grows louder]"},  // twice the lowest since the line (0.08)
      {0.3f, nullptr},  {0.33f, "[Static grows louder]"}, {0.2f, nullptr},  {0.41f, "[Static grows louder]"},
      {0.06f, nullptr}, {0.049f, "[Static fades]"},       {0.07f, nullptr}, {0.1f, "[Static crackles]"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.volume);
    hiss().SetVolume(s.volume);
    Frames(1);
    EXPECT_EQ(captions().lines(), s.line ? Lines{s.line} : Lines{});
    captions().Clear();
  }
}

// A line shows for its seconds and goes, not put up again every frame by a
// sound that stays loud; shown again while up, it stays one line with its
// time anew; a third line pushes out the oldest.
TEST_F(CaptionsTest, ALineShowsForItsSecondsOnceAndTwoAtMost) {
  Start(true);
  hiss().SetVolume(0.5f);
  Frames(1);
  ASSERT_EQ(captions().lines(), Lines{"[Static crackles]"});
  Frames(3 * 60);
  EXPECT_EQ(captions().lines(), Lines{"[Static crackles]"});
  Frames(62);
  EXPECT_EQ(captions().lines(), Lines{}) << "gone after 4 s though the static still sounds";

  paper().Play();
  Frames(3 * 60);
  paper().PlayOneShotNamed("paper");
  Frames(2 * 60);
  EXPECT_EQ(captions().lines(), Lines{"[Paper rustles]"})
      << "one line, its time counted from the second play";
  captions().Show("[One]");
  captions().Show("[Two]");
  EXPECT_EQ(captions().lines(), (Lines{"[One]", "[Two]"}));
  captions().Show("[One]");
  EXPECT_EQ(captions().lines(), (Lines{"[Two]", "[One]"})) << "moved to the bottom, not doubled";
}

// A sound says one thing at a time: the static's newest line replaces its
// older one ("[Static fades]" never above "[Static crackles]"), another
// sound's line stays beside it, and lines shown with no source (scene
// events) stand side by side. The type is never under 3 % of the screen's
// height, on a 720-line screen as on a phone held upright.
TEST_F(CaptionsTest, EachSoundShowsOnlyItsNewestLineLargeEnoughToRead) {
  Start(true);
  hiss().SetVolume(0.5f);
  paper().Play();
  Frames(1);
  EXPECT_EQ(captions().lines(), (Lines{"[Static crackles]", "[Paper rustles]"}));
  hiss().SetVolume(0.02f);
  Frames(1);
  EXPECT_EQ(captions().lines(), (Lines{"[Paper rustles]", "[Static fades]"}));
  hiss().SetVolume(0.5f);
  Frames(1);
  EXPECT_EQ(captions().lines(), (Lines{"[Paper rustles]", "[Static crackles]"}));
  captions().Clear();
  captions().Show("[One]");
  captions().Show("[Two]");
  EXPECT_EQ(captions().lines(), (Lines{"[One]", "[Two]"}));

  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{720, 1600}}) {
    SCOPED_TRACE(height);
    engine_.application().screenWidth = width;
    engine_.application().screenHeight = height;
    Frames(1);
    int texts = 0;
    for (const engine::UiDrawCommand& c : Get<engine::Canvas>("Canvas").lastDraw())
      if (c.kind == engine::UiDrawCommand::Kind::Text) {
        ++texts;
        EXPECT_GE(c.fontSize, 0.03f * static_cast<float>(height)) << c.text;
      }
    EXPECT_EQ(texts, 2);
  }
}

TEST_F(CaptionsTest, SwitchingCaptionsOffClearsThemAndOnShowsTheNextAtOnce) {
  Start(false);
  paper().Play();
  Frames(1);
  EXPECT_EQ(captions().lines(), Lines{});
  ComfortSettings::SetOn(Comfort::Captions, true);
  paper().Play();
  Frames(1);
  EXPECT_EQ(captions().lines(), Lines{"[Paper rustles]"});
  ComfortSettings::SetOn(Comfort::Captions, false);
  EXPECT_EQ(captions().lines(), Lines{});
  Frames(1);
  EXPECT_EQ(Drawn(), Lines{});
}

// Drawn newest lowest, each on its own dark backing within the widget, in
// the language of the moment.
TEST_F(CaptionsTest, LinesAreDrawnOnBackingsInTheCurrentLanguage) {
  Start(true);
  captions().Show("[Static crackles]");
  captions().Show("[Paper rustles]");
  Frames(1);
  EXPECT_EQ(Drawn(), (Lines{"[Paper rustles]", "[Static crackles]"}));
  const auto& draw = Get<engine::Canvas>("Canvas").lastDraw();
  ASSERT_EQ(draw.size(), 4u);
  const engine::Rect* area = Get<engine::Canvas>("Canvas").RectOf(captions());
  ASSERT_NE(area, nullptr);
  for (std::size_t i = 0; i < draw.size(); i += 2) {
    const engine::UiDrawCommand& back = draw[i];
    const engine::UiDrawCommand& text = draw[i + 1];
    EXPECT_EQ(back.kind, engine::UiDrawCommand::Kind::Rect);
    EXPECT_EQ(back.rect, text.rect);
    EXPECT_GE(back.color.a, 0.75f);
    EXPECT_GE(back.rect.x, area->x);
    EXPECT_LE(back.rect.x + back.rect.width, area->x + area->width + 0.01f);
  }
  EXPECT_FLOAT_EQ(draw[0].rect.y + draw[0].rect.height, area->y + area->height)
      << "the newest on the bottom edge";
  EXPECT_LT(draw[2].rect.y + draw[2].rect.height, draw[0].rect.y) << "the older above it";

  for (const auto& [language, paperLine] :
       {std::pair{"Russian", "[Шелест бумаги]"}, std::pair{"Turkish", "[Kâğıt hışırdıyor]"}}) {
    engine::Localization::Current().SetLanguage(language);
    Frames(1);
    EXPECT_EQ(Drawn().front(), paperLine) << language;
  }
}

// Every line the level's sounds can give has its Russian and Turkish text.
TEST_F(CaptionsTest, EveryCaptionOfTheLevelIsTranslated) {
  engine_.scenes().LoadSceneNow("Game");
  int captioned = 0;
  for (game::SoundCaption* caption : world().FindObjectsOfType<game::SoundCaption>(true)) {
    ++captioned;
    for (const std::string* line :
         {&caption->playCaption, &caption->audibleCaption, &caption->louderCaption, &caption->fadeCaption}) {
      if (line->empty()) continue;
      EXPECT_TRUE(engine::Localization::Current().HasCaption(*line)) << *line;
      for (const char* language : {"Russian", "Turkish"}) {
        engine::Localization::Current().SetLanguage(language);
        EXPECT_NE(engine::Localization::Current().Translate(*line), *line) << *line << " in " << language;
      }
      engine::Localization::Current().SetLanguage("English");
    }
  }
  EXPECT_EQ(captioned, 5) << "the static, breathing, the page's paper, the stalker's sting and its arrival";
}

// In the real level: the page's paper when one is taken, breathing when the
// player runs out of breath and again as it calms, the sting of the stalker's
// jump, and the static as the stalker comes near.
TEST_F(CaptionsTest, TheLevelsSoundsGiveTheirLines) {
  ComfortSettings::SetOn(Comfort::Captions, true);
  engine_.scenes().LoadSceneNow("Game");
  auto& stalker = Get<game::VrakelMan>("Vrakel");
  stalker.SetEnabled(false);  // kept away until its part
  Frames(2);
  auto& captions = Get<game::Captions>("Captions");
  // Every line put up in the frames run, in order.
  Lines heard;
  const auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      for (const std::string& line : captions.lines()) heard.push_back(line);
      captions.Clear();
    }
  };

  engine::GameObject* page = world().FindWithTag("Page1");
  ASSERT_NE(page, nullptr);
  Get<game::GameManager>("GameManager").CollectPage(page);
  run(1);
  EXPECT_EQ(heard, Lines{"[Paper rustles]"});

  // Running from full breath: out of it after about 7 s, calm again about
  // 2 s after stopping.
  heard.clear();
  Press(engine::Key::W);
  Press(engine::Key::LeftShift);
  run(6 * 60);
  EXPECT_EQ(heard, Lines{});
  run(3 * 60);
  EXPECT_EQ(heard, Lines{"[Heavy breathing]"});
  Release(engine::Key::LeftShift);
  Release(engine::Key::W);
  run(4 * 60);
  EXPECT_EQ(heard, (Lines{"[Heavy breathing]", "[Breathing calms]"}));

  heard.clear();
  Get<engine::AudioSource>("Vrakel").Play();  // what its jump after a stare plays
  run(1);
  EXPECT_EQ(heard, Lines{"[A sharp sting: it came closer]"});

  // The stalker brought from its chase distance to 8 m, half a metre a frame.
  heard.clear();
  stalker.SetEnabled(true);
  engine::Transform& figure = stalker.transform();
  for (float distance = 29.0f; distance >= 8.0f; distance -= 0.5f) {
    const engine::Vector3 player = world().Find("Player")->transform().position();
    figure.SetPosition({player.x, figure.position().y, player.z - distance});
    run(1);
  }
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "[Static crackles]");
  const auto louder = std::count(heard.begin(), heard.end(), std::string("[Static grows louder]"));
  EXPECT_GE(louder, 2) << testing::PrintToString(heard);
  EXPECT_LE(louder, 4) << testing::PrintToString(heard);
}

}  // namespace
