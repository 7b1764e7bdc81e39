// The remote-content tests' fixture (RemoteFixture.hpp).
#include "sdk/remote/RemoteFixture.hpp"

#include "engine/Engine.hpp"

namespace testing_support {

engine::EngineOptions RemoteTest::WithAssets(const std::filesystem::path& dir) {
  engine::EngineOptions options = DefaultOptions();
  options.assetsDir = dir;
  return options;
}

// The assets_ base is complete here, so its path can go into the options.
RemoteTest::RemoteTest() : EngineTest(WithAssets(assets_.path)) {
  bus->Subscribe<zorva::LoggerSharedEvent>(log);
}

// Runs before the members are destroyed, so bus and log are both still alive.
RemoteTest::~RemoteTest() { bus->Unsubscribe<zorva::LoggerSharedEvent>(log); }

}  // namespace testing_support
