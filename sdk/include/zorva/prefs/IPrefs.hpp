// IPrefs: the saved-data module, a set of containers reached by tag.
//
//   auto& prefs = *ZorvaSDK::Prefs();          // an IPrefs
//   prefs.SetInt("best", 12, true);            // the "json-data" container
//   prefs["progress"].SetBool("intro", true, true);
//
// The module itself is the default container: every IPrefsContainer
// operation called on it goes, unchanged, to (*this)[defaultContainerKey].
// That forwarding is done here, once, so no provider can drift from it.
#pragma once

#include <optional>
#include <string>

#include "zorva/prefs/IPrefsContainer.hpp"

namespace zorva {

class IPrefs : public IPrefsContainer {
 public:
  // The tag of the container the module's own operations act on.
  static inline const std::string defaultContainerKey{"json-data"};

  // The container of `containerKey`, made on first use. The provider owns its
  // containers and keeps each for its whole life, so the reference stays
  // valid as long as the provider and always names the same object.
  virtual IPrefsContainer& operator[](const std::string& containerKey) = 0;

  bool GetBool(const std::string& key, bool defaultValue) override {
    return Default().GetBool(key, defaultValue);
  }
  bool SetBool(const std::string& key, bool writeValue, bool important) override {
    return Default().SetBool(key, writeValue, important);
  }
  int GetInt(const std::string& key, int defaultValue) override {
    return Default().GetInt(key, defaultValue);
  }
  bool SetInt(const std::string& key, int writeValue, bool important) override {
    return Default().SetInt(key, writeValue, important);
  }
  float GetFloat(const std::string& key, float defaultValue) override {
    return Default().GetFloat(key, defaultValue);
  }
  bool SetFloat(const std::string& key, float writeValue, bool important) override {
    return Default().SetFloat(key, writeValue, important);
  }
  std::string GetString(const std::string& key, const std::string& defaultValue) override {
    return Default().GetString(key, defaultValue);
  }
  bool SetString(const std::string& key, const std::string& writeValue, bool important) override {
    return Default().SetString(key, writeValue, important);
  }
  void Save() override { Default().Save(); }
  bool HasKey(const std::string& key) override { return Default().HasKey(key); }
  void DeleteKey(const std::string& key) override { Default().DeleteKey(key); }
  void DeleteAll() override { Default().DeleteAll(); }
  std::optional<nlohmann::json> GetObjectJson(const std::string& key) override {
    return Default().GetObjectJson(key);
  }
  bool SetObjectJson(const std::string& key, const nlohmann::json& value, bool important) override {
    return Default().SetObjectJson(key, value, important);
  }

 private:
  IPrefsContainer& Default() { return (*this)[defaultContainerKey]; }
};

}  // namespace zorva
