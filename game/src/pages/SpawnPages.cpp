// SpawnPages: when the level starts, places the eight page templates at eight
// different spawn points drawn at random.
#include <cstddef>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Reflection.hpp"
#include "engine/Template.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace game {

class SpawnPages final : public engine::Component {
 public:
  static constexpr int kPageCount = 8;

  std::vector<const engine::Template*> pages;       // entry i carries the tag "Page<i+1>"
  std::vector<engine::Transform*> SpawnPagesPoint;  // at least eight

  void Start() override { SpawnRandomPages(); }

  void SpawnRandomPages() {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < SpawnPagesPoint.size(); ++i) candidates.push_back(i);
    if (candidates.size() < kPageCount) {
      engine::Log::Error("Not enough spawn points!");
      return;
    }
    for (std::size_t i = 0; i < kPageCount; ++i) {
      const int r = engine::Random::Range(0, static_cast<int>(candidates.size()));
      const engine::Transform* point = SpawnPagesPoint[candidates[static_cast<std::size_t>(r)]];
      // A missing template or point (bad scene data) skips that page only.
      if (i < pages.size() && pages[i] && point)
        gameObject().world().Instantiate(*pages[i], point->position(), point->rotation());
      candidates.erase(candidates.begin() + r);
    }
  }
};

ENGINE_REGISTER_COMPONENT(SpawnPages) {
  type.Field("pages", &SpawnPages::pages)
      .Field("SpawnPagesPoint", &SpawnPages::SpawnPagesPoint)
      .Method("SpawnRandomPages", &SpawnPages::SpawnRandomPages);
}

}  // namespace game
