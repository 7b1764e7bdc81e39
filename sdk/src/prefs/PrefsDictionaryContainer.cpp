/*
 * Offers typed preferences on top of one dictionary, with writing the container out as a separate
 * step. Getters and setters pass through DictionaryExtensions, except that GetObjectJson reads the
 * variant itself. Each setter changes the dictionary first and then hands the outcome to Commit,
 * which writes the container only for an important change. Other changes, deletions included, stay
 * in the dictionary until a later WriteContainer, for example through Save. Strings are stored as
 * Base64 and objects as JSON text.
 */
#include "zorva/prefs/PrefsDictionaryContainer.hpp"

#include <stdexcept>

#include "PrefsText.hpp"
#include "engine/JsonText.hpp"
#include "zorva/prefs/DictionaryExtensions.hpp"
#include "zorva/prefs/SerializationTools.hpp"

namespace zorva {

// The result says whether the container was written, not whether the value changed: an unimportant
// change returns false although the dictionary already holds it.
bool PrefsDictionaryContainer::Commit(bool changed, bool important) {
  if (!changed || !important) return false;
  WriteContainer();
  return true;
}

bool PrefsDictionaryContainer::GetBool(const std::string& key, bool defaultValue) {
  return DictionaryExtensions::GetBool(Dictionary(), key, defaultValue);
}

bool PrefsDictionaryContainer::SetBool(const std::string& key, bool writeValue, bool important) {
  return Commit(DictionaryExtensions::Set(Dictionary(), key, writeValue), important);
}

int PrefsDictionaryContainer::GetInt(const std::string& key, int defaultValue) {
  return DictionaryExtensions::GetInt(Dictionary(), key, defaultValue);
}

bool PrefsDictionaryContainer::SetInt(const std::string& key, int writeValue, bool important) {
  // The braces refuse to compile where int is wider than 32 bits, and the type selects the
  // variant's int32 alternative.
  return Commit(DictionaryExtensions::Set(Dictionary(), key, std::int32_t{writeValue}), important);
}

float PrefsDictionaryContainer::GetFloat(const std::string& key, float defaultValue) {
  return DictionaryExtensions::GetFloat(Dictionary(), key, defaultValue);
}

bool PrefsDictionaryContainer::SetFloat(const std::string& key, float writeValue, bool important) {
  return Commit(DictionaryExtensions::Set(Dictionary(), key, writeValue), important);
}

std::string PrefsDictionaryContainer::GetString(const std::string& key, const std::string& defaultValue) {
  PrefsDictionary& dictionary = Dictionary();
  // Checked first so that the caller's default, which is plain text, is not run through the Base64
  // decoder.
  if (!dictionary.Contains(key)) return defaultValue;
  const std::string stored = DictionaryExtensions::GetString(dictionary, key, defaultValue);
  try {
    return SerializationTools::DecodeBase64(stored);
  } catch (const std::invalid_argument& e) {
    // Rethrown with the key and the stored text, which the decoder's own message cannot name.
    throw std::invalid_argument("GetString(" + prefs_text::Quote(key) + "): the stored value " +
                                prefs_text::Quote(stored) + " is not Base64. " + e.what());
  }
}

bool PrefsDictionaryContainer::SetString(const std::string& key, const std::string& writeValue,
                                         bool important) {
  // The comparison in Set is between encoded texts: "hi" is stored as "aGk=", and setting "hi"
  // again is no change.
  return Commit(DictionaryExtensions::Set(Dictionary(), key, SerializationTools::EncodeBase64(writeValue)),
                important);
}

void PrefsDictionaryContainer::Save() { WriteContainer(); }

bool PrefsDictionaryContainer::HasKey(const std::string& key) { return Dictionary().Contains(key); }

// Nothing is written here; the deletion reaches the container with the next write.
void PrefsDictionaryContainer::DeleteKey(const std::string& key) { Dictionary().Erase(key); }

void PrefsDictionaryContainer::DeleteAll() { Dictionary().Clear(); }

// No key gives nullopt, while a stored value without content gives a JSON null, so callers can
// tell the two apart.
std::optional<nlohmann::json> PrefsDictionaryContainer::GetObjectJson(const std::string& key) {
  const PrefsValue* value = Dictionary().Find(key);
  if (value == nullptr) return std::nullopt;
  switch (value->index()) {
    case 0: return nlohmann::json(std::get<bool>(*value));
    case 1: return nlohmann::json(std::get<std::int32_t>(*value));
    case 2: return nlohmann::json(std::get<std::int64_t>(*value));
    case 3: return nlohmann::json(std::get<float>(*value));
    case 4: return nlohmann::json(std::get<double>(*value));
    // Returned as stored, without the Base64 decoding that GetString does.
    case 5: return nlohmann::json(std::get<std::string>(*value));
    case 6: {
      const std::string& raw = std::get<RawJson>(*value).json;
      // Both kinds of parse error become the same invalid_argument, so callers need not know the
      // JSON library's exceptions.
      auto unreadable = [&] {
        return std::invalid_argument("GetObject(" + prefs_text::Quote(key) + "): the stored value " +
                                     prefs_text::Quote(raw) + " is not readable JSON.");
      };
      try {
        return engine::ParseJson(raw);
      } catch (const nlohmann::json::exception&) {
        throw unreadable();
      } catch (const engine::JsonTextError&) {
        throw unreadable();
      }
    }
    default: return nlohmann::json();
  }
}

// The indent of -1 dumps compact text, and nlohmann::json keeps object keys sorted, so objects
// with equal members give the same text and Set sees no change, whatever order the members were
// added in.
bool PrefsDictionaryContainer::SetObjectJson(const std::string& key, const nlohmann::json& value,
                                             bool important) {
  // error_handler_t::replace: a text that is not UTF-8 must not make the dump throw half-way.
  RawJson raw{value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
  return Commit(DictionaryExtensions::Set(Dictionary(), key, std::move(raw)), important);
}

}  // namespace zorva
