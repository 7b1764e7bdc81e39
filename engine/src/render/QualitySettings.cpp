#include "engine/QualitySettings.hpp"

#include "engine/Engine.hpp"

namespace engine {

bool QualitySettings::shadows() { return Engine::Get().quality().shadows; }
void QualitySettings::SetShadows(bool on) { Engine::Get().quality().shadows = on; }

}  // namespace engine
