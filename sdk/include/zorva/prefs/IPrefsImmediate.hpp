// IPrefsImmediate: a provider that can upload its saves at once, outside the
// upload cycle. For platform providers; nothing in this build implements it.
#pragma once

#include <string>

namespace zorva {

class IPrefsImmediate {
 public:
  virtual ~IPrefsImmediate() = default;
  // Uploads now; `source` names who asked, for the log.
  virtual void SaveImmediate(const std::string& source) = 0;
};

}  // namespace zorva
