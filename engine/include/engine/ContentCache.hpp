// ContentCache: what is costly to make at start (a baked navigation mesh, a
// linked shader program, a generated texture) kept on disk between runs.
//
//   const std::string key = "noise v3 512x512 octaves=5";
//   auto bytes = cache.Load("noise", key, kMaxNoiseBytes);
//   if (bytes && !NoiseHoldsUp(*bytes)) cache.Reject("noise", "the noise is out of range"), bytes.reset();
//   if (!bytes) { bytes = MakeNoise(); cache.Store("noise", key, *bytes); }
//
// An entry is found by a name (which kind of thing) and a key: the caller's
// text naming everything the content depends on (generator version, size,
// settings, driver). The whole key is kept in the entry and compared on load,
// and the bytes carry a checksum, so an entry that is damaged, cut short or
// made from other inputs is never handed out: Load says there is none and
// the caller makes the content afresh and stores it over the old entry.
//
// Entries are untrusted input: anything running as the user can write them,
// and anyone can recompute a checksum. So every Load names the most bytes an
// entry of its kind may hold, checked against the header before anything is
// allocated; only a regular file is read (never a link, a pipe or a device);
// and the caller checks what it decodes, handing an entry that does not hold
// up to Reject. An entry that is damaged or rejected is logged once per
// cache, with its name and what was wrong, and removed, so it is made afresh.
// An entry that is merely stale (another key, an older format) is replaced
// without a word.
//
// Entries are written to a temporary file and renamed into place, so a reader
// (another run, another thread) sees the old entry or the new one, never half
// of one. The temporary file has an unpredictable name and is created
// exclusively, never opened through a link or over an existing file, so
// nothing planted in the folder can make Store write anywhere else. They are not synced to disk: losing one
// costs a rebuild, not data. A folder that cannot be written leaves the program running without a cache; the
// first failed write logs one warning, later ones are silent.
//
// Thread safe: workers may load and store at once (the last store of one
// entry wins).
//
// Not here: eviction by age or size, sharing entries between users.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentCache {
 public:
  // A cache that keeps nothing: every Load misses and Store does nothing.
  ContentCache() = default;
  // A cache in `folder`, created on the first store.
  explicit ContentCache(std::filesystem::path folder);

  // $XDG_CACHE_HOME/<folder>, else ~/.cache/<folder>, with the product's
  // folder name (Product.hpp); empty when neither is known.
  static std::filesystem::path DefaultFolder();

  bool enabled() const { return !folder_.empty(); }
  const std::filesystem::path& folder() const { return folder_; }

  // The bytes stored under `name` for exactly `key`; none when there is no
  // entry, or it is damaged, holds more than `maxBytes` or was made for
  // another key.
  std::optional<std::vector<std::uint8_t>> Load(std::string_view name, std::string_view key,
                                                std::size_t maxBytes) const;
  // Keeps `bytes` under `name` for `key`, replacing what was there; false
  // when it could not be written (warned once per cache).
  bool Store(std::string_view name, std::string_view key, std::span<const std::uint8_t> bytes);
  // Load, or else make, Store and return what `make` made.
  std::vector<std::uint8_t> LoadOrMake(std::string_view name, std::string_view key, std::size_t maxBytes,
                                       const std::function<std::vector<std::uint8_t>()>& make);
  // An entry Load handed out whose contents do not hold up (`why` says how):
  // logged once per cache and name, and removed so that it is made afresh.
  void Reject(std::string_view name, std::string_view why) const;

  // An RGBA image, 8 bits a channel, rows top to bottom.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  };
  // As Load and Store, for an image of exactly `width` x `height` pixels; a
  // stored image of another size, or whose size does not add up, counts as
  // damaged.
  std::optional<Image> LoadImage(std::string_view name, std::string_view key, int width, int height) const;
  bool StoreImage(std::string_view name, std::string_view key, const Image& image);

  // The file that holds the entry `name` (tests damage it on purpose).
  std::filesystem::path EntryPath(std::string_view name) const;

 private:
  std::filesystem::path folder_;
  std::atomic<bool> warned_{false};
  mutable std::mutex rejectedMutex_;
  mutable std::set<std::string, std::less<>> rejected_;  // names already logged
};

// The 64-bit xxHash (XXH64) of `bytes` with `seed` (a hash of what came
// before, to chain several inputs): the checksum of entries, and a short
// stand-in for large inputs in a key.
std::uint64_t ContentHash(std::span<const std::uint8_t> bytes, std::uint64_t seed = 0);
std::uint64_t ContentHash(std::string_view text, std::uint64_t seed = 0);

}  // namespace engine
