/*
 * Checks that the facade hands each request to the right part and that the typed calls either
 * convert the answer or report an error. One fake class implements all three part interfaces and
 * writes its calls down as text; the fixture uses three instances of it, so a misrouted call
 * appears in the wrong list. The fake answers inside the call itself, so counters can be read
 * straight afterwards without running frames.
 */
#include "zorva/remote/RemoteFacade.hpp"

#include <gtest/gtest.h>

#include "engine/Reflection.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"

namespace {

using zorva::RemoteFacade;

// Two asset classes related only through their base, so a lamp can never be cast to a chair.
class FacadeLamp : public engine::Asset {};
ENGINE_REGISTER_ASSET(FacadeLamp) {}
class FacadeChair : public engine::Asset {};
ENGINE_REGISTER_ASSET(FacadeChair) {}

// Each part notes the calls it gets and answers them with what the test set.
struct Parts : zorva::IRemoteBundles, zorva::IRemoteStreaming, zorva::IRemoteAddressables {
  std::vector<std::string> calls;
  // Handed to the success callback as it is, even when null.
  std::shared_ptr<engine::Asset> addressable;
  nlohmann::json document;

  // The callbacks are unnamed and never called, so a test may pass nullptr for them.
  void ResolveBundle(const std::string& tag, const std::string& url,
                     std::function<void(std::shared_ptr<engine::AssetBundle>)>,
                     std::function<void()>) override {
    calls.push_back("ResolveBundle " + tag + " " + url);
  }
  void ReleaseBundle(const std::string& tag, bool all) override {
    calls.push_back("ReleaseBundle " + tag + (all ? " all" : ""));
  }
  using IRemoteAddressables::ResolveAddressable;
  // An override hides the base's other overloads of the same name; the using line above keeps them
  // visible.
  void ResolveAddressable(const std::string& path,
                          std::function<void(std::shared_ptr<engine::Asset>)> onSuccess,
                          std::function<void()>) override {
    calls.push_back("ResolveAddressable " + path);
    // The fake reports success whatever it holds, so an error seen by a typed caller was raised by
    // the typed layer. The callback must not be empty, since calling an empty std::function
    // throws.
    onSuccess(addressable);
  }
  void ReleaseAddressable(const std::string& path) override { calls.push_back("ReleaseAddressable " + path); }
  void ResolveStreamingAudioClip(const std::string& path,
                                 std::function<void(std::shared_ptr<engine::AudioClip>)>,
                                 std::function<void()>) override {
    calls.push_back("AudioClip " + path);
  }
  void ResolveStreamingText(const std::string& path, std::function<void(std::string)>,
                            std::function<void()>) override {
    calls.push_back("Text " + path);
  }
  void ResolveStreamingTexture2D(const std::string& path,
                                 std::function<void(std::shared_ptr<engine::Texture>)>,
                                 std::function<void()>) override {
    calls.push_back("Texture2D " + path);
  }
  void ResolveStreamingSprite(const std::string& path, std::function<void(std::shared_ptr<engine::Texture>)>,
                              std::function<void()>) override {
    calls.push_back("Sprite " + path);
  }
  using IRemoteStreaming::ResolveStreamingJSON;
  void ResolveStreamingJSON(const std::string& path, std::function<void(const nlohmann::json&)> onSuccess,
                            std::function<void()>) override {
    calls.push_back("JSON " + path);
    // Called unconditionally, like the addressable answer, so the caller must supply a success
    // callback here too.
    onSuccess(document);
  }
};

struct RemoteFacadeTest : ::testing::Test {
  std::shared_ptr<Parts> bundles = std::make_shared<Parts>();
  std::shared_ptr<Parts> streaming = std::make_shared<Parts>();
  std::shared_ptr<Parts> addressables = std::make_shared<Parts>();
  // Declared last because members are initialised in order and the facade takes the three parts
  // above.
  RemoteFacade facade{bundles, streaming, addressables};
};

TEST_F(RemoteFacadeTest, EveryCallReachesThePartThatImplementsIt) {
  facade.ResolveBundle("t", "u", nullptr, nullptr);
  facade.ReleaseBundle("t", true);
  // A real callback is needed here and for the JSON call below, because the fake invokes both; the
  // other requests get nullptr.
  facade.ResolveAddressable(
      "a", [](std::shared_ptr<engine::Asset>) {}, nullptr);
  facade.ReleaseAddressable("a");
  facade.ResolveStreamingAudioClip("c", nullptr, nullptr);
  facade.ResolveStreamingText("x", nullptr, nullptr);
  facade.ResolveStreamingTexture2D("i", nullptr, nullptr);
  facade.ResolveStreamingSprite("s", nullptr, nullptr);
  facade.ResolveStreamingJSON(
      "j", [](const nlohmann::json&) {}, nullptr);
  // Whole lists are compared, so a duplicated or stray call fails as well as a missing one.
  EXPECT_EQ(bundles->calls, (std::vector<std::string>{"ResolveBundle t u", "ReleaseBundle t all"}));
  EXPECT_EQ(addressables->calls, (std::vector<std::string>{"ResolveAddressable a", "ReleaseAddressable a"}));
  EXPECT_EQ(streaming->calls,
            (std::vector<std::string>{"AudioClip c", "Text x", "Texture2D i", "Sprite s", "JSON j"}));
}

TEST_F(RemoteFacadeTest, TypedAddressablesOfAnotherClassFail) {
  addressables->addressable = std::make_shared<FacadeLamp>();
  int lamps = 0, chairs = 0, errors = 0;
  zorva::IRemote& remote = facade;
  // Adds one only for a non-null lamp, so a success that carried null would leave the count at 0.
  remote.ResolveAddressable<FacadeLamp>(
      "lamp", [&](std::shared_ptr<FacadeLamp> l) { lamps += l != nullptr; }, [&] { ++errors; });
  // The part still answers with the lamp, which is no chair: the error callback runs and errors
  // becomes 1.
  remote.ResolveAddressable<FacadeChair>(
      "lamp", [&](std::shared_ptr<FacadeChair>) { ++chairs; }, [&] { ++errors; });
  // A null answer has no class to check but must count as a failure too, bringing errors to 2.
  addressables->addressable = nullptr;
  remote.ResolveAddressable<FacadeLamp>(
      "none", [&](std::shared_ptr<FacadeLamp>) { ++lamps; }, [&] { ++errors; });
  EXPECT_EQ(lamps, 1);
  EXPECT_EQ(chairs, 0);
  EXPECT_EQ(errors, 2);
}

struct Settings {
  int volume = 0;
  std::string name;
};
// Found by argument-dependent lookup, so it must stay in the namespace of Settings. at() throws
// when the key is absent or the document is not an object, and get_to() throws on a wrong type;
// these exceptions are what the typed call has to turn into an error.
void from_json(const nlohmann::json& j, Settings& s) {
  j.at("volume").get_to(s.volume);
  j.at("name").get_to(s.name);
}

TEST_F(RemoteFacadeTest, TypedJsonReadsTheDocumentOrFails) {
  // In order: a readable document, a volume of the wrong type, a missing volume, and an array
  // where an object is expected.
  const std::pair<nlohmann::json, bool> cases[] = {
      {{{"volume", 3}, {"name", "hall"}}, true},
      {{{"volume", "loud"}, {"name", "hall"}}, false},
      {{{"name", "hall"}}, false},
      {nlohmann::json::array(), false},
  };
  for (const auto& [document, readable] : cases) {
    streaming->document = document;
    // Stays empty unless the success callback runs, which a default Settings could not show.
    std::optional<Settings> got;
    int errors = 0;
    facade.ResolveStreamingJSON<Settings>(
        "s.json", [&](Settings s) { got = s; }, [&] { ++errors; });
    EXPECT_EQ(got.has_value(), readable) << document.dump();
    // Together with the check above, this demands exactly one kind of answer: a value and no
    // error, or one error and no value.
    EXPECT_EQ(errors, readable ? 0 : 1) << document.dump();
    if (got) {
      EXPECT_EQ(got->volume, 3);
    }
  }
}

// A plain TEST needs a suite name of its own, as GoogleTest does not allow TEST and TEST_F in one
// suite. One object can fill every slot because it implements all three interfaces, and each line
// leaves a different slot null, so each check is proven separately.
TEST(RemoteFacade, RefusesMissingParts) {
  auto part = std::make_shared<Parts>();
  EXPECT_THROW(RemoteFacade(nullptr, part, part), zorva::ArgumentNullException);
  EXPECT_THROW(RemoteFacade(part, nullptr, part), zorva::ArgumentNullException);
  EXPECT_THROW(RemoteFacade(part, part, nullptr), zorva::ArgumentNullException);
}

}  // namespace
