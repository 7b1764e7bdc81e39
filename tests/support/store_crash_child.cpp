// store_crash_child <file>: opens the key-value store at <file> and saves it
// over and over until it is killed. Each save holds
//   "counter": n, "half": n / 2 and "payload": PayloadFor(n)
// so a reader can tell a whole file from a torn or mixed one. After its first
// save the program writes one byte to standard output, so the test knows the
// saving loop is running before it starts aiming kills at it.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/KeyValueStore.hpp"

namespace {

// Keep in step with the copy in tests/engine/store/KeyValueStoreTest.cpp.
std::string PayloadFor(int n) {
  const std::string line = "save " + std::to_string(n) + ": \"quoted\", \\slashed\\, caf\xC3\xA9\n";
  std::string payload;
  while (payload.size() < 48 * 1024) payload += line;
  return payload;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: store_crash_child <file>\n");
    return 2;
  }
  engine::KeyValueStore store(argv[1]);
  bool signalled = false;
  for (int n = store.GetInt("counter") + 1;; ++n) {
    store.SetInt("counter", n);
    store.SetFloat("half", static_cast<float>(n) / 2);
    store.SetString("payload", PayloadFor(n));
    if (!store.Save()) return 1;
    if (!signalled) {
      if (::write(STDOUT_FILENO, "r", 1) != 1) return 1;
      signalled = true;
    }
  }
}
