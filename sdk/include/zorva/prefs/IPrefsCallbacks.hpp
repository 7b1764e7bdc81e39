// IPrefsCallbacks: how a platform tells its provider that a sync ended. For
// platform providers; nothing in this build implements it.
#pragma once

namespace zorva {

class IPrefsCallbacks {
 public:
  virtual ~IPrefsCallbacks() = default;
  // The platform holds the saves.
  virtual void OnSyncSuccess() = 0;
  // The platform failed to take the saves.
  virtual void OnSyncError() = 0;
};

}  // namespace zorva
