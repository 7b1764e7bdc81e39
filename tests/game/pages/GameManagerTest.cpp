/*
 * Plays page taking from end to end: a level is loaded with tagged items, the camera is aimed at
 * one, the E key is tapped, and the manager's count, page list, events, message label, sound and
 * animation are read back. The page tests run in the fixture's scene, where an item's index also
 * gives its place along X, so the order of the tags passed to LoadLevel sets the order of taking.
 * The last test needs no scene, as it calls the tag check as a static function.
 */
#include <string>
#include <vector>

#include "PagesScene.hpp"
#include "engine/Animator.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Input.hpp"
#include "engine/Ui.hpp"
#include "game/GameManager.hpp"

namespace {

using engine::Key;
using testing_support::PagesTest;

const std::vector<std::string> kEightPages = {"Page1", "Page2", "Page3", "Page4",
                                              "Page5", "Page6", "Page7", "Page8"};

TEST_F(PagesTest, MilestoneEventsFireAtOneThreeFiveSevenAndEightPagesOnly) {
  LoadLevel(kEightPages);
  auto& gm = Get<game::GameManager>("Manager");
  std::vector<std::string> fired;
  gm.OnCollect1Page.AddListener([&] { fired.push_back("1"); });
  gm.OnCollect3Pages.AddListener([&] { fired.push_back("3"); });
  gm.OnCollect5Pages.AddListener([&] { fired.push_back("5"); });
  gm.OnCollect7Pages.AddListener([&] { fired.push_back("7"); });
  gm.OnCollectAllPages.AddListener([&] { fired.push_back("all"); });

  // Entry i belongs to page i + 1, and an empty string means that the take must raise no event.
  // For i = 1, the second page, the expected list is therefore empty, while i = 7 expects "all".
  const std::vector<std::string> expected = {"1", "", "3", "", "5", "", "7", "all"};
  for (int i = 0; i < 8; ++i) {
    fired.clear();
    Aim(i);
    Tap(Key::E);
    EXPECT_EQ(gm.pages, i + 1);
    ASSERT_EQ(gm.AllPages.size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(gm.AllPages.back()->tag(), kEightPages[static_cast<std::size_t>(i)]);
    EXPECT_EQ(fired, expected[static_cast<std::size_t>(i)].empty()
                         ? std::vector<std::string>{}
                         : std::vector<std::string>{expected[static_cast<std::size_t>(i)]})
        << "after page " << i + 1;
  }

  // A page counted already, and items that are no pages, change nothing.
  fired.clear();
  // Called directly because a taken item is hidden and can no longer be picked with the camera.
  gm.CollectPage(gm.AllPages.front());
  gm.CollectPage(nullptr);
  EXPECT_EQ(gm.pages, 8);
  EXPECT_EQ(gm.AllPages.size(), 8u);
  EXPECT_TRUE(fired.empty());
}

TEST_F(PagesTest, MessageAfterTheThirdPageJoinsPhrasesAndCount) {
  LoadLevel({"Page4", "Page1", "Page7"});
  for (int i = 0; i < 3; ++i) {
    Aim(i);
    Tap(Key::E);
  }
  const auto& text = Get<engine::Text>("Message").text;
  // The count is the number of pages taken, not a number from a tag: the last one taken here is
  // Page7, yet the text says 3.
  EXPECT_EQ(text, "Taken 3 of eight");
  auto& source = Get<engine::AudioSource>("Manager");
  ASSERT_NE(source.clip(), nullptr);
  EXPECT_EQ(source.clip()->name(), "paper");
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(PagesTest, EveryTakeSchedulesItsOwnStopOfTheTakeAnimation) {
  LoadLevel({"Page1", "Page2"});
  auto& animator = Get<engine::Animator>("Message");
  Aim(0);
  Tap(Key::E);
  EXPECT_TRUE(animator.GetBool("Take"));
  // The gap of two seconds keeps the two stops apart, so that the checks below can tell which take
  // each one belongs to.
  Seconds(2.0);
  Aim(1);
  Tap(Key::E);
  EXPECT_TRUE(animator.GetBool("Take"));

  Seconds(1.9);  // 3.9 s after the first take
  EXPECT_TRUE(animator.GetBool("Take"));
  Seconds(0.2);  // 4.1 s after the first, 2.1 s after the second
  EXPECT_FALSE(animator.GetBool("Take")) << "the first take's stop is not cancelled by the second";

  // The first stop has already cleared the flag, so it is raised by hand. Otherwise the second
  // stop would have nothing to clear and the last check would pass without it.
  animator.SetBool("Take", true);
  Seconds(1.7);  // 5.8 s after the first take
  EXPECT_TRUE(animator.GetBool("Take"));
  Seconds(0.3);  // 4.1 s after the second take
  EXPECT_FALSE(animator.GetBool("Take")) << "the second take stops it again";
}

TEST(GameManagerPageTag, OnlyPageOneToEightCount) {
  struct Case {
    const char* tag;
    bool page;
  };
  // The tag has to match as a whole: "Page10" and "Page1 " both begin with a valid tag and still
  // fail, and so do other letter cases.
  const Case cases[] = {{"Page1", true},    {"Page8", true},   {"Page0", false},  {"Page9", false},
                        {"page1", false},   {"PAGE1", false},  {"Page10", false}, {"Page", false},
                        {"Battery", false}, {"Page1 ", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(game::GameManager::IsValidPageTag(c.tag), c.page) << c.tag;
}

}  // namespace
