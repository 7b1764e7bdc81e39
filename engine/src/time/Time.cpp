/*
 * Forwards time queries and changes of the time scale to the engine's clock, keeping no state
 * here; time and unscaledTime narrow the clock's value to float.
 */
#include "engine/Time.hpp"

#include "engine/Clock.hpp"
#include "engine/Engine.hpp"

namespace engine {

float Time::deltaTime() { return Engine::Get().clock().deltaTime(); }
float Time::unscaledDeltaTime() { return Engine::Get().clock().unscaledDeltaTime(); }
float Time::time() { return static_cast<float>(Engine::Get().clock().time()); }
float Time::unscaledTime() { return static_cast<float>(Engine::Get().clock().unscaledTime()); }
float Time::timeScale() { return Engine::Get().clock().timeScale(); }
void Time::SetTimeScale(float scale) { Engine::Get().clock().SetTimeScale(scale); }
std::uint64_t Time::frameCount() { return Engine::Get().clock().frameCount(); }

}  // namespace engine
