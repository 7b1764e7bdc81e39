// The game names itself to the engine; what it names decides where a player's
// saved data and cache are found, so it must stay what it has always been.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ScopedEnv.hpp"
#include "engine/ContentCache.hpp"
#include "engine/Engine.hpp"
#include "engine/Product.hpp"

namespace {

namespace fs = std::filesystem;

class GameProduct : public ::testing::Test {
 protected:
  void SetEnv(const char* name, const char* value) { env_.Set(name, value); }
  testing_support::ScopedEnv env_;
};

TEST_F(GameProduct, KeepsItsFilesWhereTheyHaveAlwaysBeen) {
  const auto& product = engine::CurrentProduct();
  EXPECT_EQ(product.name, "Vrakel");  // the window's title and the user agent
  EXPECT_EQ(product.bundleFormat, "vrakel-bundle");
  SetEnv("XDG_DATA_HOME", "/xdg/data");
  SetEnv("XDG_CACHE_HOME", "/xdg/cache");
  SetEnv("HOME", "/home/player");
  EXPECT_EQ(engine::EngineOptions::DefaultDataDir(), fs::path("/xdg/data/vrakel"));
  EXPECT_EQ(engine::ContentCache::DefaultFolder(), fs::path("/xdg/cache/vrakel"));
  SetEnv("XDG_DATA_HOME", nullptr);
  SetEnv("XDG_CACHE_HOME", nullptr);
  EXPECT_EQ(engine::EngineOptions::DefaultDataDir(), fs::path("/home/player/.local/share/vrakel"));
  EXPECT_EQ(engine::ContentCache::DefaultFolder(), fs::path("/home/player/.cache/vrakel"));
  SetEnv("HOME", nullptr);
  EXPECT_EQ(engine::EngineOptions::DefaultDataDir(), fs::current_path() / "vrakel-data");

  SetEnv("VRAKEL_ASSETS", "/elsewhere/assets");
  EXPECT_EQ(engine::EngineOptions::DefaultAssetsDir(), fs::path("/elsewhere/assets"));
  SetEnv("VRAKEL_ASSETS", nullptr);
  EXPECT_EQ(engine::EngineOptions::DefaultAssetsDir(), fs::path(VRAKEL_SOURCE_DIR) / "game" / "assets");
}

}  // namespace
