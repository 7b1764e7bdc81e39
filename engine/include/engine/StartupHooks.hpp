// Start-up hooks: static operations that run once when the engine boots,
// before the first scene loads, in registration order.
//
//   static void Initialize();
//   ENGINE_STARTUP_HOOK(Initialize);
//
// An exception from a hook is logged at error level and the next hook runs;
// a LoadError (bad authored data) stops the program.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct StartupHook {
  std::string name;
  void (*run)();
};

class StartupHooks {
 public:
  static void Register(std::string name, void (*run)());
  static const std::vector<StartupHook>& All();
  static void RunAll();
};

namespace detail {
struct StartupHookRegistrar {
  StartupHookRegistrar(const char* name, void (*run)()) { StartupHooks::Register(name, run); }
};
}  // namespace detail

}  // namespace engine

#define ENGINE_STARTUP_HOOK_CAT2(a, b) a##b
#define ENGINE_STARTUP_HOOK_CAT(a, b) ENGINE_STARTUP_HOOK_CAT2(a, b)
#define ENGINE_STARTUP_HOOK(fn)                                                                   \
  static const ::engine::detail::StartupHookRegistrar ENGINE_STARTUP_HOOK_CAT(engineStartupHook_, \
                                                                              __LINE__) {         \
#fn, &fn                                                                                      \
  }
