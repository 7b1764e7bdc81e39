/*
 * Keeps entries in a vector in insertion order and, for larger maps, finds them through an
 * open-addressing hash index beside it. An empty index means that lookups scan the vector, so code
 * that shifts entries must rebuild or clear the index. A slot holds the hash and the entry's
 * position plus one, which leaves 0 to mark a free slot. Table sizes are powers of two and at
 * least twice the entry count, so probes can wrap with a mask and end at a free slot.
 */
#include "zorva/prefs/PrefsDictionary.hpp"

#include <cstring>

namespace zorva {

std::uint32_t PrefsDictionary::Hash(std::string_view key) {
  // Eight bytes a round with a multiply-xorshift mix: keys are short, so
  // this is one or two rounds, inline, instead of a library call.
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
  const char* p = key.data();
  std::size_t n = key.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  std::uint64_t tail = 0;
  // The last 0 to 7 bytes, first byte lowest: "abc" gives 0x636261. Trailing zero bytes do not
  // show here, but the size in the seed accounts for them.
  for (std::size_t i = 0; i < n; ++i)
    tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h);
}

PrefsDictionary PrefsDictionary::FromEntries(std::vector<Entry> entries) {
  PrefsDictionary dictionary;
  dictionary.entries_ = std::move(entries);
  dictionary.MergeRepeatedKeys();
  return dictionary;
}

void PrefsDictionary::MergeRepeatedKeys() {
  // A repeat hands its value to the key's first entry and is marked in
  // `repeat` (made only when one turns up); marked entries go at the end.
  std::vector<bool> repeat;
  auto markRepeat = [&](std::size_t first, std::size_t again) {
    if (repeat.empty()) repeat.assign(entries_.size(), false);
    // The last value wins but keeps the first one's place: a:1, b:2, a:3 becomes a:3, b:2.
    entries_[first].second = std::move(entries_[again].second);
    repeat[again] = true;
  };
  if (entries_.size() <= kLinearLimit) {
    slots_.clear();
    for (std::size_t i = 1; i < entries_.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if ((repeat.empty() || !repeat[j]) && entries_[j].first == entries_[i].first) {
          markRepeat(j, i);
          break;
        }
  } else {
    // At least two slots per entry, rounded up to a power of two: 20 entries get 64.
    std::size_t capacity = 16;
    while (capacity < entries_.size() * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const std::uint32_t hash = Hash(entries_[i].first);
      std::size_t s = hash & mask;
      // Ends at a free slot, meaning a new key, or at the slot of an equal key, meaning a repeat.
      for (; slots_[s].position != 0; s = (s + 1) & mask) {
        const std::size_t first = slots_[s].position - 1;
        if (slots_[s].hash == hash && entries_[first].first == entries_[i].first) break;
      }
      if (slots_[s].position == 0) {
        slots_[s] = {hash, static_cast<std::uint32_t>(i + 1)};
      } else {
        markRepeat(slots_[s].position - 1, i);
      }
    }
  }
  if (repeat.empty()) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (!repeat[i]) {
      // Closes the gaps without changing the order; the test avoids moving an entry onto itself.
      if (kept != i) entries_[kept] = std::move(entries_[i]);
      ++kept;
    }
  entries_.resize(kept);
  // Positions moved: index afresh (or drop the index if the map is small now).
  if (entries_.size() > kLinearLimit) {
    Rebuild(entries_.size());
  } else {
    slots_.clear();
  }
}

// The hash is read only when there is an index, so callers pass 0 for a small map and save the
// hashing.
std::uint32_t PrefsDictionary::Position(std::string_view key, std::uint32_t hash) const {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == key) return static_cast<std::uint32_t>(i);
    return kNone;
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.position == 0) return kNone;
    // The stored hash rules out most other keys cheaply; the key comparison decides, since
    // different keys can share a hash.
    if (slot.hash == hash && entries_[slot.position - 1].first == key) return slot.position - 1;
  }
}

// The pointer leads into the entry vector: use it before the next insertion or erasure, which may
// move the entries.
const PrefsValue* PrefsDictionary::Find(std::string_view key) const {
  const std::uint32_t position = Position(key, slots_.empty() ? 0 : Hash(key));
  return position == kNone ? nullptr : &entries_[position].second;
}

PrefsValue* PrefsDictionary::Find(std::string_view key) {
  const std::uint32_t position = Position(key, slots_.empty() ? 0 : Hash(key));
  return position == kNone ? nullptr : &entries_[position].second;
}

void PrefsDictionary::InsertOrAssign(std::string_view key, PrefsValue value) {
  const bool hashed = !slots_.empty();
  const std::uint32_t hash = hashed ? Hash(key) : 0;
  const std::uint32_t position = Position(key, hash);
  if (position != kNone) {
    entries_[position].second = std::move(value);
    return;
  }
  entries_.emplace_back(std::string(key), std::move(value));
  const auto added = static_cast<std::uint32_t>(entries_.size() - 1);
  // The new entry is already counted: with 16 slots the eighth entry is just indexed, while the
  // ninth rebuilds to 32.
  if (hashed && entries_.size() * 2 <= slots_.size()) {
    IndexEntry(hash, added);
  } else if (hashed || entries_.size() > kLinearLimit) {
    // Also the switch from scanning to hashing, when the first entry past kLinearLimit arrives and
    // no index exists yet.
    Rebuild(entries_.size());
  }
}

bool PrefsDictionary::Erase(std::string_view key) {
  const std::uint32_t position = Position(key, slots_.empty() ? 0 : Hash(key));
  if (position == kNone) return false;
  entries_.erase(entries_.begin() + position);
  // Positions after the gap moved: the index is cheaper to rebuild than to patch.
  if (!slots_.empty()) Rebuild(entries_.size());
  return true;
}

void PrefsDictionary::Clear() {
  entries_.clear();
  slots_.clear();
}

void PrefsDictionary::Reserve(std::size_t count) {
  entries_.reserve(count);
  // Sizes the index for the coming entries, so adding up to count of them needs no rebuild: 100
  // gives 256 slots.
  if (count > kLinearLimit && slots_.size() < count * 2) Rebuild(count);
}

// Does not look for an equal key, so the caller must know the key is not indexed; it also needs a
// free slot to stop at.
void PrefsDictionary::IndexEntry(std::uint32_t hash, std::uint32_t position) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].position != 0) i = (i + 1) & mask;
  slots_[i] = {hash, position + 1};
}

// forCount may exceed the present entries but must not be below them, or the table could fill up
// and probing would not end.
void PrefsDictionary::Rebuild(std::size_t forCount) {
  // At most half full, so probes stay short.
  std::size_t capacity = 16;
  while (capacity < forCount * 2) capacity *= 2;
  slots_.assign(capacity, Slot{});
  for (std::size_t i = 0; i < entries_.size(); ++i)
    IndexEntry(Hash(entries_[i].first), static_cast<std::uint32_t>(i));
}

}  // namespace zorva
