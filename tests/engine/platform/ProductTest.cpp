/*
 * Checks that the current product decides the data, cache and assets folders, the bundle format
 * and the agent name of web requests. Each test sets a product first, then the environment if it
 * matters, and asks the engine's own lookups for the result. The product is shared by the whole
 * process, so the fixture saves it before the test and puts it back afterwards.
 */
#include "engine/Product.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/EngineFixture.hpp"
#include "common/LocalHttpServer.hpp"
#include "common/ScopedEnv.hpp"
#include "engine/AssetBundle.hpp"
#include "engine/Assets.hpp"
#include "engine/ContentCache.hpp"
#include "engine/Engine.hpp"
#include "engine/LoadError.hpp"
#include "engine/WebRequest.hpp"

namespace {

namespace fs = std::filesystem;

// Names another product for one test, and sets environment variables for it;
// both are as they were again after the test.
class ProductTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves the test early, so the next test does not start with this
  // one's product.
  ~ProductTest() override { engine::SetProduct(saved_); }

  void SetEnv(const char* name, const char* value) { env_.Set(name, value); }

  // The bundle format is not given here; it follows from the folder, as lantern-night-bundle.
  static engine::Product LanternNight() {
    return {.name = "Lantern Night",
            .folder = "lantern-night",
            .assetsVariable = "LANTERN_ASSETS",
            .assetsDir = "/opt/lantern/assets"};
  }

  // Initialised before the test body runs, so it holds the product from before the first
  // SetProduct.
  engine::Product saved_ = engine::CurrentProduct();
  testing_support::ScopedEnv env_;
};

TEST_F(ProductTest, TheDataAndCacheFoldersAreTheProducts) {
  engine::SetProduct(LanternNight());
  SetEnv("XDG_DATA_HOME", "/xdg/data");
  SetEnv("XDG_CACHE_HOME", "/xdg/cache");
  SetEnv("HOME", "/home/player");
  EXPECT_EQ(engine::EngineOptions::DefaultDataDir(), fs::path("/xdg/data/lantern-night"));
  EXPECT_EQ(engine::ContentCache::DefaultFolder(), fs::path("/xdg/cache/lantern-night"));
  // With the XDG variables gone, the folders are built from HOME.
  SetEnv("XDG_DATA_HOME", nullptr);
  SetEnv("XDG_CACHE_HOME", nullptr);
  EXPECT_EQ(engine::EngineOptions::DefaultDataDir(), fs::path("/home/player/.local/share/lantern-night"));
  EXPECT_EQ(engine::ContentCache::DefaultFolder(), fs::path("/home/player/.cache/lantern-night"));
  // Without HOME the two differ: data goes to a folder under the working directory, while the
  // cache has no place and gives an empty path.
  SetEnv("HOME", nullptr);
  EXPECT_EQ(engine::EngineOptions::DefaultDataDir(), fs::current_path() / "lantern-night-data");
  EXPECT_EQ(engine::ContentCache::DefaultFolder(), fs::path());
}

TEST_F(ProductTest, TheAssetsAreWhereTheProductSays) {
  testing_support::TempDir installed;
  const fs::path program = fs::read_symlink("/proc/self/exe");
  engine::Product product = LanternNight();
  // The installed folder is given relative to the program's own folder. For a program in /b/bin
  // and a temporary folder /tmp/t this is ../../tmp/t.
  product.installedAssets = fs::relative(installed.path, program.parent_path());
  engine::SetProduct(product);
  SetEnv("LANTERN_ASSETS", nullptr);
  SetEnv("VRAKEL_ASSETS", "/another/products/assets");  // names nothing for this product
  // An installed folder counts only once it holds scenes.
  EXPECT_EQ(engine::EngineOptions::DefaultAssetsDir(), fs::path("/opt/lantern/assets"));
  fs::create_directory(installed.path / "scenes");
  EXPECT_EQ(engine::EngineOptions::DefaultAssetsDir(), installed.path.lexically_normal());
  // The product's variable wins over an installed folder that does hold scenes, and its value is
  // taken though nothing here creates that path.
  SetEnv("LANTERN_ASSETS", "/tmp/lantern");
  EXPECT_EQ(engine::EngineOptions::DefaultAssetsDir(), fs::path("/tmp/lantern"));
}

TEST_F(ProductTest, BundlesNameTheProductsFormat) {
  engine::SetProduct(LanternNight());
  EXPECT_EQ(engine::CurrentProduct().bundleFormat, "lantern-night-bundle");
  engine::AssetStore store;
  EXPECT_EQ(
      engine::AssetBundle::LoadFromMemory(R"({"format": "lantern-night-bundle", "version": 1})", "a", store)
          ->name(),
      "a");
  try {
    engine::AssetBundle::LoadFromMemory(R"({"format": "vrakel-bundle", "version": 1})", "b", store);
    // Reached only if loading did not throw; without it, accepting the wrong format would pass
    // unnoticed.
    ADD_FAILURE() << "another product's bundle was taken";
  } catch (const engine::LoadError& e) {
    EXPECT_STREQ(e.what(), R"(b: "format" must be "lantern-night-bundle", not "vrakel-bundle".)");
  }
}

TEST_F(ProductTest, WebRequestsNameTheProductAsTheirAgent) {
  engine::SetProduct(LanternNight());
  testing_support::LocalHttpServer server;
  server.Serve("/hello", 200, "hello");
  engine::WebRequest request(server.Url("/hello"));
  request.Send();
  // The request finishes while this thread sleeps, so the loop polls it. After thirty seconds it
  // gives up, and the assertion below prints the request's error.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!request.isDone() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(request.text(), "hello") << request.error();
  const auto heads = server.heads();
  ASSERT_EQ(heads.size(), 1u);
  // The line breaks on both sides make the match cover a whole header line, so a longer agent that
  // merely contains the name would fail.
  EXPECT_NE(heads[0].find("\r\nUser-Agent: Lantern Night\r\n"), std::string::npos) << heads[0];
}

TEST_F(ProductTest, AProgramThatNamesNoneIsCalledAfterItsFile) {
  // An empty product is filled in from the executable's file name: a program called game gets the
  // folder and name game and the format game-bundle.
  engine::SetProduct({});
  const auto& product = engine::CurrentProduct();
  const std::string file = fs::read_symlink("/proc/self/exe").filename().string();
  EXPECT_EQ(product.folder, file);
  EXPECT_EQ(product.name, file);
  EXPECT_EQ(product.bundleFormat, file + "-bundle");
  EXPECT_EQ(engine::EngineOptions::DefaultAssetsDir(), fs::path("assets"));
}

}  // namespace
