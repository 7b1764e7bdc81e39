// Application facts and services: editor and mobile flags, platform, system
// language, device model, screen, cursor, opening URLs, page-to-scene messages
// and their way back (scene-to-page events), the hosting page's settings, and
// quitting.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RuntimePlatform {
  LinuxPlayer,
  LinuxEditor,
  WindowsPlayer,
  WindowsEditor,
  OSXPlayer,
  OSXEditor,
  Android,
  IPhonePlayer,
  WebGLPlayer,
};
const char* ToString(RuntimePlatform platform);

// The languages the system can report; Unknown for any other.
enum class SystemLanguage {
  Unknown,
  English,
  Russian,
  Japanese,
  Chinese,
  Turkish,
  Hindi,
  Korean,
  Portuguese,
  Indonesian,
  German,
  Spanish,
  Italian,
  Ukrainian,
  Polish,
  French,
  // Chinese as the system names its written forms; plain Chinese when it
  // says neither.
  ChineseSimplified,
  ChineseTraditional,
};
const char* ToString(SystemLanguage language);
// The language of a locale name such as "ru_RU.UTF-8" or "pt-BR" ("zh_CN",
// "zh_SG" and "zh-Hans" are ChineseSimplified, "zh_TW", "zh_HK", "zh_MO" and
// "zh-Hant" ChineseTraditional); Unknown for
// "C", "POSIX", empty text and languages not listed.
SystemLanguage LanguageFromLocale(std::string_view locale);

enum class CursorLockMode { None, Locked, Confined };

// One scene-to-page event: what the game tells the page that hosts it.
struct PageEvent {
  std::string name;
  std::string value;
  friend bool operator==(const PageEvent&, const PageEvent&) = default;
};

// True for "http://..." and "https://..." addresses (scheme in any letter
// case) with a host and no spaces or control characters.
bool IsOpenableUrl(std::string_view url);

class ApplicationState {
 public:
  bool isEditor = false;
  bool isMobilePlatform = false;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  SystemLanguage systemLanguage = SystemLanguage::English;
  std::string deviceModel = "PC";
  int screenWidth = 1280;
  int screenHeight = 720;
  // Pixels per inch of the screen; 0 when nobody said (Screen::dpi guesses).
  float screenDpi = 0.0f;
  bool cursorVisible = true;
  CursorLockMode cursorLockState = CursorLockMode::None;
  bool quitRequested = false;
  bool hasFocus = true;
  bool paused = false;

  // Starts the system browser on an address IsOpenableUrl accepted. The
  // headless backend replaces it with a recorder; the default runs xdg-open
  // directly, without a shell.
  std::function<void(const std::string&)> urlOpener;
  // Every address handed to urlOpener, oldest first.
  std::vector<std::string> openedUrls;

  // Hands a scene-to-page event to the hosting page and answers whether the
  // page took it (something there will act on it). Unset means no page
  // listens: in the browser build the engine then asks the page's
  // Module.onGameEvent hook; elsewhere nothing takes the event. Tests set a
  // fake page here.
  std::function<bool(const PageEvent&)> pageListener;
  // The latest scene-to-page events, oldest first (at most kSentToPageKept).
  std::vector<PageEvent> sentToPage;
  static constexpr std::size_t kSentToPageKept = 256;
  // What the hosting page passed as its configuration (name to text); empty
  // outside a page. The browser build reads Module.pageSettings at start.
  std::map<std::string, std::string, std::less<>> pageSettings;
};

struct Application {
  static bool isEditor();
  static bool isMobilePlatform();
  static RuntimePlatform platform();
  static SystemLanguage systemLanguage();
  static std::string deviceModel();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool isFocused();
  // The folder of files shipped for reading as they are: StreamingAssets
  // under the engine's assets folder.
  static std::filesystem::path streamingAssetsPath();

  // Opens an http or https address in the system browser; anything else is
  // refused with a warning.
  static void OpenURL(const std::string& url);

  // Delivers a page-to-scene message: calls the registered method `method`
  // with the text argument on every component of the active object named
  // `objectName` that has it. A missing object or method is logged at warning
  // level; an exception from the method is logged at error level.
  static void DeliverMessage(std::string_view objectName, std::string_view method, const std::string& value);

  // Sends a scene-to-page event to the page hosting the game and answers
  // whether the page took it; false when no page listens (desktop, headless)
  // or the page's hook failed (logged at warning level). Never throws.
  static bool SendToPage(std::string_view event, const std::string& value);
  // A setting the hosting page passed, or empty text when it passed none.
  static std::string pageSetting(std::string_view name);

  // Ends the program after the current frame (the store is saved first).
  static void Quit();
};

struct Screen {
  static int width();
  static int height();
  // Pixels per inch: as the backend or the --dpi option told it; without
  // either, 160 on a phone (its density-independent pixel) and 96 elsewhere.
  static float dpi();
  // `millimetres` on this screen, in pixels.
  static float Millimetres(float millimetres) { return millimetres * dpi() / 25.4f; }
};

struct Cursor {
  static bool visible();
  static void SetVisible(bool visible);
  static CursorLockMode lockState();
  static void SetLockState(CursorLockMode mode);
};

}  // namespace engine
