// The saved-data container: its stored JSON text decoded into a map, every
// getter on every key, Base64 decoding of the texts, and the container
// written back out and read again.
//
// Checked beyond "no crash": a getter fails only with std::invalid_argument or
// std::out_of_range; a decoded map written out is strict JSON and reads back
// as the same map and the same text; Base64 of any bytes decodes to those bytes (UTF-8 repaired).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.hpp"
#include "engine/Utf8.hpp"
#include "zorva/prefs/DictionaryExtensions.hpp"
#include "zorva/prefs/PrefsDictionaryContainer.hpp"
#include "zorva/prefs/SerializationTools.hpp"

namespace {

namespace tools = zorva::SerializationTools;

// A container over a map in memory; writing only encodes it.
class MemoryContainer final : public zorva::PrefsDictionaryContainer {
 public:
  explicit MemoryContainer(zorva::PrefsDictionary dictionary) : dictionary_(std::move(dictionary)) {}
  const zorva::PrefsDictionary& map() const { return dictionary_; }

 protected:
  zorva::PrefsDictionary& Dictionary() override { return dictionary_; }
  void WriteContainer() override { written = tools::EncodeJSON(dictionary_); }

 public:
  std::string written;

 private:
  zorva::PrefsDictionary dictionary_;
};

[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_prefs: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// Runs a getter; the documented failures are fine, anything else escapes.
template <class F>
void Get(F&& getter) {
  try {
    getter();
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
}

enum class Color { Red, Green };

void EveryGetter(MemoryContainer& container, const std::string& key) {
  Get([&] { container.GetBool(key, false); });
  Get([&] { container.GetInt(key, 7); });
  Get([&] { container.GetFloat(key, 0.5f); });
  Get([&] { container.GetString(key, "default"); });
  Get([&] { zorva::DictionaryExtensions::GetUlong(container.map(), key, 3); });
  Get([&] { zorva::DictionaryExtensions::GetString(container.map(), key, ""); });
  Get([&] { container.GetObject<int>(key, 0); });
  Get([&] { container.GetObject<std::uint8_t>(key, 0); });
  Get([&] { container.GetObject<std::int64_t>(key, 0); });
  Get([&] { container.GetObject<Color>(key, Color::Red); });
  Get([&] { container.GetObject<double>(key, 0.0); });
  Get([&] { container.GetObject<bool>(key, false); });
  Get([&] { container.GetObject<std::string>(key, ""); });
  Get([&] { container.GetObject<std::vector<int>>(key, {}); });
  Get([&] { container.GetObject<std::map<std::string, std::string>>(key, {}); });
  Get([&] { container.GetObject<nlohmann::json>(key, nullptr); });
}

void CheckBase64(const std::string& bytes) {
  if (bytes.empty()) return;
  const std::string repaired = tools::RepairUtf8(bytes);
  if (tools::RepairUtf8(repaired) != repaired) Broken("RepairUtf8 is not idempotent", bytes);
  if (tools::DecodeBase64(tools::EncodeBase64(bytes)) != repaired)
    Broken("Base64 does not round-trip", bytes);
  try {
    tools::DecodeBase64(bytes);
  } catch (const std::invalid_argument&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::QuietLog();
  const std::string text(reinterpret_cast<const char*>(data), size);

  tools::IsValidJSON<zorva::PrefsDictionary>(text);
  zorva::PrefsDictionary decoded = tools::DecodeJSON<zorva::PrefsDictionary>(text);
  CheckBase64(text);

  const std::string encoded = tools::EncodeJSON(decoded);
  // Whatever was read, what is written is JSON: UTF-8, no lone surrogates.
  if (!nlohmann::json::accept(encoded) || !engine::IsValidUtf8(encoded))
    Broken("the written container is not JSON", encoded);
  const zorva::PrefsDictionary again = tools::DecodeJSON<zorva::PrefsDictionary>(encoded);
  if (!(again == decoded)) Broken("the written container reads back differently", encoded);
  if (tools::EncodeJSON(again) != encoded) Broken("writing the container is not stable", encoded);

  MemoryContainer container(std::move(decoded));
  std::vector<std::string> keys;
  for (const auto& [key, value] : container.map()) keys.push_back(key);
  EveryGetter(container, "absent key");
  for (const std::string& key : keys) {
    EveryGetter(container, key);
    Get([&] { CheckBase64(zorva::DictionaryExtensions::GetString(container.map(), key, "")); });
  }

  // Writes over what was read, then the container written and read again.
  for (const std::string& key : keys) {
    container.SetFloat(key, 1.5f, false);
    container.SetString(key, key, true);
  }
  container.SetInt("fuzz", 1, true);
  container.Save();
  if (!(tools::DecodeJSON<zorva::PrefsDictionary>(container.written).size() == container.map().size()))
    Broken("a written container loses members", container.written);
  return 0;
}
