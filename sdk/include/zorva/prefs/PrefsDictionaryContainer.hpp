// PrefsDictionaryContainer: the container operations over an in-memory
// PrefsDictionary, shared by every provider's container class. A subclass
// says where the map comes from (Dictionary) and how it is written
// (WriteContainer); the setter rules live here once:
//   SetString stores the Base64 of the text; every setter then applies
//   DictionaryExtensions::Set and writes the container when the value changed
//   and `important` is true, returning exactly that.
// GetString Base64-decodes a present value (std::invalid_argument naming the
// key when it is not Base64) and returns the default of an absent key as is.
#pragma once

#include <optional>
#include <string>

#include "zorva/prefs/IPrefsContainer.hpp"
#include "zorva/prefs/PrefsDictionary.hpp"

namespace zorva {

class PrefsDictionaryContainer : public IPrefsContainer {
 public:
  bool GetBool(const std::string& key, bool defaultValue) override;
  bool SetBool(const std::string& key, bool writeValue, bool important) override;
  int GetInt(const std::string& key, int defaultValue) override;
  bool SetInt(const std::string& key, int writeValue, bool important) override;
  float GetFloat(const std::string& key, float defaultValue) override;
  bool SetFloat(const std::string& key, float writeValue, bool important) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  bool SetString(const std::string& key, const std::string& writeValue, bool important) override;
  void Save() override;
  bool HasKey(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::optional<nlohmann::json> GetObjectJson(const std::string& key) override;
  bool SetObjectJson(const std::string& key, const nlohmann::json& value, bool important) override;

 protected:
  // The in-memory map (a subclass may load it here on first use).
  virtual PrefsDictionary& Dictionary() = 0;
  // Writes the whole map to the container's store.
  virtual void WriteContainer() = 0;

 private:
  bool Commit(bool changed, bool important);
};

}  // namespace zorva
