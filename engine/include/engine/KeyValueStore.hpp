// KeyValueStore: the engine's typed key-value preference store.
//
// Entries are integers (32-bit), floats (32-bit) or texts, kept in memory and
// written as one JSON file whose members are the keys and whose values are
// one-member objects naming the type:
//   {"SoundEnabled": {"int": 1}, "sensa": {"float": 2.5}, "json-data": {"string": "{...}"}}
//
// Save() is atomic and durable: it writes a temporary file in the same folder,
// fsyncs it, renames it over the old file and fsyncs the folder, so a crash or
// power cut at any instant leaves either the old or the new file.
//
// A file that cannot be read (not JSON, wrong shape, unreadable) is moved
// aside under a new name, which is logged at warning level with the reason,
// and the store starts empty. A failed save is logged at error level; the
// entries stay in memory and the next Save tries again.
//
// Getters of a missing key, or of a key holding another type, return the
// default given.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class KeyValueStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // Opens the store at `file` (its folder is created on the first save).
  explicit KeyValueStore(std::filesystem::path file);
  // An in-memory store that never touches the disk.
  KeyValueStore() = default;

  // The current engine's store.
  static KeyValueStore& Current();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file if anything changed since the last save; true when the
  // file holds the current entries afterwards.
  bool Save();
  bool dirty() const { return dirty_; }

  const std::filesystem::path& file() const { return file_; }
  const std::map<std::string, Value, std::less<>>& entries() const { return entries_; }

  // The file's text for the given entries, and the entries of a file's text
  // (throws std::runtime_error naming what is wrong).
  static std::string Encode(const std::map<std::string, Value, std::less<>>& entries);
  static std::map<std::string, Value, std::less<>> Decode(std::string_view text);

 private:
  void Load();
  void Set(std::string_view key, Value value);

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> entries_;
  bool dirty_ = false;
};

}  // namespace engine
