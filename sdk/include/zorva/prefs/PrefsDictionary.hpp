// PrefsDictionary: a prefs container's in-memory map from text key to value.
//
// Members stay in the order their keys were first added; assigning to an
// existing key keeps its place, erasing closes the gap. That order is the
// order of the stored JSON object.
//
// Lookup is a linear scan while the map holds up to eight members and an
// open-addressing hash index beyond: containers usually hold a handful of
// keys, but decoding a big one must not turn quadratic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zorva/prefs/PrefsValue.hpp"

namespace zorva {

class PrefsDictionary {
 public:
  using Entry = std::pair<std::string, PrefsValue>;
  using const_iterator = std::vector<Entry>::const_iterator;

  PrefsDictionary() = default;
  // The map of `entries`, in their order; a key that comes again keeps its
  // first place and takes its last value. Cheaper than adding one by one.
  static PrefsDictionary FromEntries(std::vector<Entry> entries);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Members in first-insertion order.
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // The value of `key`, or null when absent.
  const PrefsValue* Find(std::string_view key) const;
  PrefsValue* Find(std::string_view key);
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  // Sets the value of `key`: a new key goes last, an existing one keeps its place.
  void InsertOrAssign(std::string_view key, PrefsValue value);
  // Removes `key`; false when it was absent.
  bool Erase(std::string_view key);
  void Clear();
  // Room for `count` members without reallocating.
  void Reserve(std::size_t count);

  // Same members in the same order with equal values.
  friend bool operator==(const PrefsDictionary& a, const PrefsDictionary& b) {
    return a.entries_ == b.entries_;
  }

 private:
  static constexpr std::size_t kLinearLimit = 8;
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // One hash-index slot: the key's hash and the position of its entry + 1 (0: empty).
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t position = 0;
  };

  std::uint32_t Position(std::string_view key, std::uint32_t hash) const;
  void IndexEntry(std::uint32_t hash, std::uint32_t position);
  void Rebuild(std::size_t forCount);
  void MergeRepeatedKeys();
  static std::uint32_t Hash(std::string_view key);

  std::vector<Entry> entries_;
  std::vector<Slot> slots_;  // empty while entries_ is small; size a power of two
};

}  // namespace zorva
