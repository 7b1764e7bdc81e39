// QualitySettings: the current engine's render quality. Shadows are all or none.
#pragma once

namespace engine {

struct QualityState {
  bool shadows = true;
};

struct QualitySettings {
  // Whether lights cast shadows; on in a new engine.
  static bool shadows();
  static void SetShadows(bool on);
};

}  // namespace engine
