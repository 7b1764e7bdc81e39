// The key-value store's file. Loading reads the file and hands its text to
// KeyValueStore::Decode, so the decoder is called directly; a text it takes
// must encode again and decode to the same entries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "engine/KeyValueStore.hpp"

namespace {

// Equal entries, floats compared by their bits (the file keeps -0).
bool SameEntries(const std::map<std::string, engine::KeyValueStore::Value, std::less<>>& a,
                 const std::map<std::string, engine::KeyValueStore::Value, std::less<>>& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || i->second.index() != j->second.index()) return false;
    if (const float* f = std::get_if<float>(&i->second)) {
      const float g = std::get<float>(j->second);
      if (std::memcmp(f, &g, sizeof g) != 0) return false;
    } else if (i->second != j->second) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, engine::KeyValueStore::Value, std::less<>> entries;
  try {
    entries = engine::KeyValueStore::Decode(text);
  } catch (const std::runtime_error&) {
    return 0;  // an unreadable file: moved aside by Load
  }
  const std::string encoded = engine::KeyValueStore::Encode(entries);
  if (!SameEntries(engine::KeyValueStore::Decode(encoded), entries)) {
    std::fprintf(stderr, "fuzz_store: the entries do not survive a save\n%s\n", encoded.c_str());
    std::abort();
  }
  // The getters of every entry, as a game reads them.
  engine::KeyValueStore store;
  for (const auto& [key, value] : entries) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
    store.GetInt(key);
    store.GetFloat(key);
    store.GetString(key);
  }
  return 0;
}
