#include "game/TensionBed.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Scenes.hpp"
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
  // Each layer is its own clip, at a volume a few dB under the wind's.
  const float wind = Get<engine::AudioSource>("Wind").volume;
  for (std::size_t i = 0; i < bed->layers.size(); ++i) {
    EXPECT_GT(bed->layers[i]->volume, 0.1f);
    EXPECT_LT(bed->layers[i]->volume, wind);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(bed->layers[i]->clip(), bed->layers[j]->clip());
  }
}

// A level may also drop (a scene event can lower it): the layer fades out.
TEST_F(TensionBedTest, LoweringTheLevelFadesTheTopLayersOut) {
  auto* bed = world().FindObjectOfType<game::TensionBed>();
  ASSERT_NE(bed, nullptr);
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

}  // namespace
