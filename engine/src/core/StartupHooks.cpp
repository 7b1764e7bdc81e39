/*
 * Collects named functions and runs them in the order they were registered; one that fails is
 * logged and the rest still run.
 */
#include "engine/StartupHooks.hpp"

#include <exception>

#include "engine/LoadError.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

// Built on first use, so hooks can register from the initialisers of globals.
std::vector<StartupHook>& Hooks() {
  static std::vector<StartupHook> hooks;
  return hooks;
}

}  // namespace

void StartupHooks::Register(std::string name, void (*run)()) { Hooks().push_back({std::move(name), run}); }

const std::vector<StartupHook>& StartupHooks::All() { return Hooks(); }

void StartupHooks::RunAll() {
  for (const StartupHook& hook : Hooks()) {
    try {
      hook.run();
    } catch (const LoadError&) {
      // A LoadError stops the start: later hooks do not run.
      throw;
    } catch (const std::exception& e) {
      Log::Error("Start-up hook " + hook.name + " failed: " + e.what());
    } catch (...) {
      Log::Error("Start-up hook " + hook.name + " failed.");
    }
  }
}

}  // namespace engine
