// Web page bridge messages delivered to a running engine with the SDK
// started, as a hosting page sends them. Each input line is one message,
// "OBJECT<TAB>METHOD<TAB>VALUE" (a line without tabs is a JSCallbacks method
// with an empty value), and a frame runs after each one, so sequences such as
// a pause then an advert closing reach the SDK's state.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "engine/Application.hpp"
#include "engine/LoadError.hpp"

namespace {

constexpr int kMaxMessages = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::QuietLog();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzz_support::Session& session = fuzz_support::Session::Fresh();
  session.Frames(1);
  for (int count = 0; !input.empty() && count < kMaxMessages; ++count) {
    const std::size_t newline = input.find('\n');
    std::string_view line = input.substr(0, newline);
    input = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

    std::string_view object = "JSCallbacks", method = line, value;
    if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) {
      object = line.substr(0, tab);
      method = line.substr(tab + 1);
      if (const std::size_t second = method.find('\t'); second != std::string_view::npos) {
        value = method.substr(second + 1);
        method = method.substr(0, second);
      }
    }
    engine::Application::DeliverMessage(object, method, std::string(value));
    try {
      session.Frames(1);
    } catch (const engine::LoadError&) {
    }
  }
  return 0;
}
