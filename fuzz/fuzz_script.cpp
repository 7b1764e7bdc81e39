// The --script parser on arbitrary text. A text it takes gives actions in
// frame order, each fully formed; a text it refuses throws ScriptError.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/Script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<engine::ScriptAction> actions;
  try {
    actions = engine::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.script");
  } catch (const engine::ScriptError&) {
    return 0;
  }
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const engine::ScriptAction& a = actions[i];
    const bool ordered = i == 0 || actions[i - 1].frame <= a.frame;
    const bool formed = a.line > 0 && std::isfinite(a.vector.x) && std::isfinite(a.vector.y) &&
                        (a.kind != engine::ScriptAction::Kind::Message || !a.method.empty());
    if (!ordered || !formed) {
      std::fprintf(stderr, "fuzz_script: action %zu (line %d) is out of order or malformed\n", i, a.line);
      std::abort();
    }
  }
  return 0;
}
