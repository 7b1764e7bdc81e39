// Helpers shared by the fuzz targets: a quiet log, a scratch folder for the
// process, and an engine with the SDK started as the program starts it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace fuzz_support {

// Swallows the engine log (with no sink it goes to standard error, which
// would slow every run down); FUZZ_LOG=1 keeps it on standard error.
inline void QuietLog() {
  static const bool attached = [] {
    if (std::getenv("FUZZ_LOG") == nullptr) engine::Log::Attach([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)attached;
}

// A folder of this process's own, removed at exit.
inline const std::filesystem::path& ScratchDir() {
  struct Dir {
    std::filesystem::path path;
    Dir() {
      std::string pattern = (std::filesystem::temp_directory_path() / "vrakel-fuzz-XXXXXX").string();
      path = mkdtemp(pattern.data());
    }
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Dir dir;
  return dir.path;
}

// Replaces `file` with exactly `bytes`.
inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An engine as the tests make it (fixed seed, store in memory only) with the
// SDK started; the SDK shuts down before the engine does.
class Session {
 public:
  Session() : engine_(Options()) { Start(); }
  ~Session() { zorva::ZorvaSDK::Shutdown(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The process's one session, as new for every input: made on the first
  // call, reset (the SDK ended, the engine reset, the SDK started again) on
  // each later one. A new engine per input would cost almost all of the run.
  static Session& Fresh() {
    static Session session;
    static bool used = false;
    if (used) session.Reset();
    used = true;
    return session;
  }

  engine::Engine& engine() { return engine_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame(1.0 / 60.0);
  }

 private:
  static engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.seed = 1234;
    return options;
  }
  void Start() {
    engine_.application().systemLanguage = engine::SystemLanguage::English;
    zorva::Bootstrap::Initialize();
  }
  // The engine's reset runs its shutdown actions, the SDK's end among them.
  void Reset() {
    engine_.Reset();
    Start();
  }
  engine::Engine engine_;
};

}  // namespace fuzz_support
