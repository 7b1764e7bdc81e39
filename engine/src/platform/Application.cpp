/*
 * Gives game code static access to the application, screen and cursor state of the current engine.
 * Each call goes through Engine::Get() again and keeps nothing here, so an engine must exist and a
 * later one brings its own state. Most setters only record a wish in that state. Messages from
 * outside enter through DeliverMessage, which finds methods by name through reflection, and events
 * leave through SendToPage; both log exceptions instead of passing them on.
 */
#include "engine/Application.hpp"

#include <exception>

#include "engine/Clock.hpp"
#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"
#include "engine/World.hpp"
#include "platform/ApplicationInfo.hpp"

namespace engine {
namespace {

ApplicationState& State() { return Engine::Get().application(); }

}  // namespace

bool Application::isEditor() { return State().isEditor; }
bool Application::isMobilePlatform() { return State().isMobilePlatform; }
RuntimePlatform Application::platform() { return State().platform; }
SystemLanguage Application::systemLanguage() { return State().systemLanguage; }
std::string Application::deviceModel() { return State().deviceModel; }
int Application::targetFrameRate() { return Engine::Get().clock().targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Engine::Get().clock().SetTargetFrameRate(fps); }
bool Application::isFocused() { return State().hasFocus; }
std::filesystem::path Application::streamingAssetsPath() {
  return Engine::Get().options().assetsDir / "StreamingAssets";
}
// Only raises a flag, so the caller's code goes on running after this returns.
void Application::Quit() { State().quitRequested = true; }

void Application::OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("Refused to open \"" + url + "\": only http and https addresses are opened.");
    return;
  }
  // Refused addresses have returned by now, so openedUrls holds just the accepted ones, recorded
  // before the opener runs. An installed urlOpener replaces the browser.
  ApplicationState& state = State();
  state.openedUrls.push_back(url);
  Log::Info("Opening " + url);
  if (state.urlOpener)
    state.urlOpener(url);
  else
    OpenUrlInBrowser(url);
}

// Offers the message to each component of the object in turn. If the first takes a string and
// throws, the second wants another kind of argument and the third takes none, the first is logged
// as an error, the second is skipped and the third is still called, without the value.
void Application::DeliverMessage(std::string_view objectName, std::string_view method,
                                 const std::string& value) {
  GameObject* object = Engine::Get().world().Find(objectName);
  if (object == nullptr) {
    Log::Warning("Message " + std::string(method) + " for \"" + std::string(objectName) +
                 "\": no active object has that name.");
    return;
  }
  bool delivered = false;
  const TypeRegistry& registry = TypeRegistry::Instance();
  // A copy: the method may add components.
  std::vector<Component*> targets;
  for (const auto& c : object->components()) targets.push_back(c.get());
  for (Component* c : targets) {
    const TypeInfo* type = registry.Of(*c);
    const MethodInfo* info = type ? type->FindMethod(method) : nullptr;
    // Checked at each turn, since a method called earlier in this loop may have destroyed a later
    // component.
    if (info == nullptr || c->destroyed()) continue;
    if (info->arg != ArgKind::String && info->arg != ArgKind::None) continue;
    // Set before the call, so a method that throws counts as having taken the message and only the
    // error is logged.
    delivered = true;
    try {
      info->call(info->owner->fromComponent(*c),
                 info->arg == ArgKind::String ? MethodArg{value} : MethodArg{});
    } catch (const std::exception& e) {
      Log::Error("Exception in " + c->TypeName() + "." + std::string(method) + " on \"" + object->name() +
                 "\": " + e.what());
    } catch (...) {
      Log::Error("Unknown exception in " + c->TypeName() + "." + std::string(method) + ".");
    }
  }
  if (!delivered)
    Log::Warning("Message " + std::string(method) + " for \"" + std::string(objectName) +
                 "\": no component there takes it.");
}

bool Application::SendToPage(std::string_view event, const std::string& value) {
  ApplicationState& state = State();
  PageEvent sent{std::string(event), value};
  // Dropping the oldest entry first keeps the record at kSentToPageKept events at most. Events the
  // page fails to take are recorded too.
  if (state.sentToPage.size() >= ApplicationState::kSentToPageKept)
    state.sentToPage.erase(state.sentToPage.begin());
  state.sentToPage.push_back(sent);
  try {
    // The listener gets the local `sent`, not the stored element, so its argument stays valid if
    // it sends another event and the vector moves.
    return state.pageListener ? state.pageListener(sent) : SendToHostingPage(sent);
  } catch (const std::exception& e) {
    Log::Warning("The page did not take " + sent.name + ": " + e.what());
  } catch (...) {
    Log::Warning("The page did not take " + sent.name + ".");
  }
  return false;
}

// An unknown name and a setting with an empty value both give an empty string.
std::string Application::pageSetting(std::string_view name) {
  const ApplicationState& state = State();
  const auto it = state.pageSettings.find(name);
  return it == state.pageSettings.end() ? std::string() : it->second;
}

int Screen::width() { return State().screenWidth; }
int Screen::height() { return State().screenHeight; }
float Screen::dpi() {
  const ApplicationState& state = State();
  // Zero or less counts as unknown and falls through to a default, so the result is always
  // positive and callers may divide by it.
  if (state.screenDpi > 0.0f) return state.screenDpi;
  return state.isMobilePlatform ? 160.0f : 96.0f;
}

bool Cursor::visible() { return State().cursorVisible; }
void Cursor::SetVisible(bool visible) { State().cursorVisible = visible; }
CursorLockMode Cursor::lockState() { return State().cursorLockState; }
void Cursor::SetLockState(CursorLockMode mode) { State().cursorLockState = mode; }

}  // namespace engine
