// The engine tests' shared fixture (EngineFixture.hpp), built once into each
// test program.
#include "common/EngineFixture.hpp"

#include <stdlib.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "engine/Engine.hpp"

namespace testing_support {

LogCapture::LogCapture() {
  // The handler holds this object's address, so the id is kept for the destructor to detach it
  // before the lines are gone.
  id_ = engine::Log::Attach([this](engine::LogLevel level, std::string_view text) {
    lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { engine::Log::Detach(id_); }

std::vector<std::string> LogCapture::Texts(engine::LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.level == level) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(engine::LogLevel level, std::string_view part) const {
  for (const auto& l : lines)
    if (l.level == level && l.text.find(part) != std::string::npos) return true;
  return false;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vrakel-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable buffer, and afterwards the
  // pattern is the name of the new folder.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder " + pattern);
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error code overload reports a failure instead of throwing, which would end the program
  // from a destructor.
  std::filesystem::remove_all(path, ec);
}

EngineTest::EngineTest() : EngineTest(DefaultOptions()) {}

EngineTest::EngineTest(const engine::EngineOptions& options)
    : ownedEngine_(std::make_unique<engine::Engine>(options)), engine_(*ownedEngine_) {}

// Defined here because destroying the unique_ptr needs the full Engine class, which the header
// only declares.
EngineTest::~EngineTest() = default;

engine::EngineOptions EngineTest::DefaultOptions() {
  engine::EngineOptions o;
  o.seed = 1234;
  return o;
}

void EngineTest::Frames(int n, double step) {
  for (int i = 0; i < n; ++i) engine_.Frame(step);
}

engine::World& EngineTest::world() { return engine_.world(); }

}  // namespace testing_support
