#include "game/TensionBed.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cmath>
#include "../GameFixture.hpp"

#include "engine/AudioSource.hpp"
#include "engine/Engine.hpp"
#include "engine/Scenes.hpp"
#include "engine/World.hpp"
#include "game/GameManager.hpp"

namespace {

class TensionBedTest : public testing_support::GameTest {
 protected:
  TensionBedTest() {
    engine_.scenes().LoadSceneNow("Game");
    Frames(1);
    // The stalker stays out of it: a catch would end the match half way.
    world().Find("Vrakel")->SetActive(false);
  }
  std::vector<engine::GameObject*> Pages() {
    std::vector<engine::GameObject*> pages;
    for (int n = 1; n <= 8; ++n)
      for (const auto& o : world().objects())
        if (!o->destroyed() && o->tag() == "Page" + std::to_string(n)) pages.push_back(o.get());
    return pages;
  }
  // Layers heard: those above a whisper of their full volume.
  int Sounding(const game::TensionBed& bed) {
    int sounding = 0;
    for (const engine::AudioSource* layer : bed.layers) sounding += layer->volume > 0.01f;
    return sounding;
  }
};

// In the level, the drone sounds from the start and each page milestone
// (1, 3, 5 and 7 pages) brings in one more layer, which fades up to its full
// volume; the pages between change nothing. Every layer loops all along.
TEST_F(TensionBedTest, TheDroneGainsALayerAtOneThreeFiveAndSevenPages) {
  auto* bed = world().FindObjectOfType<game::TensionBed>();
  auto* manager = world().FindObjectOfType<game::GameManager>();
  ASSERT_TRUE(bed && manager);
  ASSERT_EQ(bed->layers.size(), 5u);
  bed->lullGain = 1.0f;  // the levels alone; the lulls have a test of their own
  bed->yieldDepth = 0.0f;
  const std::vector<engine::GameObject*> pages = Pages();
  ASSERT_EQ(pages.size(), 8u);

  const int sounding[] = {1, 2, 2, 3, 3, 4, 4, 5, 5};  // after 0 ... 8 pages
  std::vector<float> full;
  Seconds(bed->fadeSeconds + 0.5);
  for (std::size_t n = 0; n <= pages.size(); ++n) {
    SCOPED_TRACE(testing::Message() << n << " pages");
    if (n > 0) {
      manager->CollectPage(pages[n - 1]);
      Frames(1);
      if (sounding[n] > sounding[n - 1]) {
        EXPECT_LT(bed->layers[sounding[n] - 1]->volume, 0.5f * bed->TargetVolume(sounding[n] - 1))
            << "a new layer fades in";
      }
      Seconds(bed->fadeSeconds + 0.5);
    }
    EXPECT_EQ(bed->level, sounding[n] - 1);
    EXPECT_EQ(Sounding(*bed), sounding[n]);
    for (std::size_t i = 0; i < bed->layers.size(); ++i) {
      const engine::AudioSource* layer = bed->layers[i];
      EXPECT_TRUE(layer->clipPlaying() && layer->loop) << "layer " << i;
      EXPECT_FLOAT_EQ(layer->volume, bed->TargetVolume(i)) << "layer " << i;
    }
  }
  // Each layer is its own clip.
  for (std::size_t i = 0; i < bed->layers.size(); ++i) {
    EXPECT_GT(bed->layers[i]->volume, 0.1f);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(bed->layers[i]->clip(), bed->layers[j]->clip());
  }
}

// A level may also drop (a scene event can lower it): the layer fades out.
TEST_F(TensionBedTest, LoweringTheLevelFadesTheTopLayersOut) {
  auto* bed = world().FindObjectOfType<game::TensionBed>();
  ASSERT_NE(bed, nullptr);
  bed->lullGain = 1.0f;
  bed->yieldDepth = 0.0f;
  bed->SetLevel(9);
  EXPECT_EQ(bed->level, 4) << "clamped to the layers there are";
  Seconds(bed->fadeSeconds + 0.5);
  EXPECT_EQ(Sounding(*bed), 5);
  bed->SetLevel(1);
  Seconds(bed->fadeSeconds / 2);
  EXPECT_GT(bed->layers[4]->volume, 0.0f) << "fading, not cut";
  Seconds(bed->fadeSeconds / 2 + 0.5);
  EXPECT_EQ(Sounding(*bed), 2);
  bed->SetLevel(-3);
  EXPECT_EQ(bed->level, 0);
}

// Now and then the bed holds its breath: within the longest gap a lull
// comes; in it the layers over the drone sink to lullGain of their volume,
// the drone to its square root, the wind to its power 0.75; after it all
// comes back.
TEST_F(TensionBedTest, TheBedFallsQuietNowAndThenAndComesBack) {
  auto* bed = world().FindObjectOfType<game::TensionBed>();
  ASSERT_NE(bed, nullptr);
  ASSERT_LT(bed->lullGain, 0.5f);
  bed->yieldDepth = 0.0f;  // the stalker is away
  auto& wind = Get<engine::AudioSource>("Wind");
  bed->SetLevel(2);
  Seconds(bed->fadeSeconds + 0.5);
  while (bed->InLull()) Frames(1);  // from the end of any lull
  const float windFull = wind.volume;
  int frames = 0;
  while (!bed->InLull() && frames < static_cast<int>((bed->lullMaxGap + 1) * 60)) {
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(bed->InLull()) << "a lull within the longest gap";
  Seconds(bed->lullFadeSeconds + 0.2);
  ASSERT_TRUE(bed->InLull());
  EXPECT_FLOAT_EQ(bed->LullLevel(), bed->lullGain);
  EXPECT_NEAR(bed->layers[0]->volume, bed->TargetVolume(0) * std::sqrt(bed->lullGain), 1e-4f);
  for (std::size_t i = 1; i <= 2; ++i)
    EXPECT_NEAR(bed->layers[i]->volume, bed->TargetVolume(i) * bed->lullGain, 1e-4f);
  EXPECT_NEAR(wind.volume, windFull * std::pow(bed->lullGain, 0.75f), 1e-3f);
  Seconds(bed->lullSeconds + bed->lullFadeSeconds + 0.2);
  EXPECT_FALSE(bed->InLull());
  for (std::size_t i = 0; i <= 2; ++i) EXPECT_FLOAT_EQ(bed->layers[i]->volume, bed->TargetVolume(i));
  EXPECT_NEAR(wind.volume, windFull, 1e-4f);
}

}  // namespace
