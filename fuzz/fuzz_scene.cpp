// Scene text loaded into an engine with the game's components registered and
// the SDK started, then a few frames run. Bad data must be refused with a
// LoadError (at load, or from a frame that instantiates a template); anything
// else escaping is a fault.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.hpp"
#include "engine/LoadError.hpp"
#include "engine/Scenes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::QuietLog();
  fuzz_support::Session& session = fuzz_support::Session::Fresh();
  try {
    session.engine().scenes().LoadSceneFromText("Fuzz",
                                                std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::LoadError&) {
    return 0;
  }
  try {
    session.Frames(3);
  } catch (const engine::LoadError&) {
  }
  return 0;
}
