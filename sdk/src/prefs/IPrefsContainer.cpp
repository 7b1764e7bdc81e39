/*
 * Reports a failed object conversion as std::invalid_argument with key, compact JSON and reason;
 * invalid UTF-8 is replaced so that dump does not throw instead.
 */
#include "zorva/prefs/IPrefsContainer.hpp"

#include "PrefsText.hpp"

namespace zorva::detail {

void ThrowObjectConversion(const std::string& key, const nlohmann::json& stored, const char* reason) {
  throw std::invalid_argument(
      "GetObject(" + prefs_text::Quote(key) + "): the stored value " +
      prefs_text::Quote(stored.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
      " does not convert: " + reason);
}

}  // namespace zorva::detail
