// The flags module: values the platform's remote configuration sets by key.
//
// DecoyFlags stands in where there is no remote configuration: no key exists,
// so every read gives the caller's default. It logs nothing.
#pragma once

#include <string>

namespace zorva {

class IFlags {
 public:
  virtual ~IFlags() = default;
  // The flag `key` as the type asked for, or `defaultValue` when it is not set.
  virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
  virtual int GetInt(const std::string& key, int defaultValue) = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
  // Whether the flag `key` is set.
  virtual bool HasKey(const std::string& key) = 0;
};

class DecoyFlags final : public IFlags {
 public:
  bool GetBool(const std::string&, bool defaultValue) override { return defaultValue; }
  int GetInt(const std::string&, int defaultValue) override { return defaultValue; }
  float GetFloat(const std::string&, float defaultValue) override { return defaultValue; }
  std::string GetString(const std::string&, const std::string& defaultValue) override { return defaultValue; }
  bool HasKey(const std::string&) override { return false; }
};

}  // namespace zorva
