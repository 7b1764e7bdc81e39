#include "platform/ApplicationInfo.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/Log.hpp"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

struct LanguageName {
  std::string_view code;  // ISO 639-1
  std::string_view name;  // as Windows spells locales ("English_United States.1252")
  SystemLanguage language;
};

constexpr std::array kLanguages{
    LanguageName{"en", "english", SystemLanguage::English},
    LanguageName{"ru", "russian", SystemLanguage::Russian},
    LanguageName{"ja", "japanese", SystemLanguage::Japanese},
    LanguageName{"zh", "chinese", SystemLanguage::Chinese},
    LanguageName{"tr", "turkish", SystemLanguage::Turkish},
    LanguageName{"hi", "hindi", SystemLanguage::Hindi},
    LanguageName{"ko", "korean", SystemLanguage::Korean},
    LanguageName{"pt", "portuguese", SystemLanguage::Portuguese},
    LanguageName{"id", "indonesian", SystemLanguage::Indonesian},
    LanguageName{"in", "", SystemLanguage::Indonesian},  // the code Indonesian had before 1989, still seen
    LanguageName{"de", "german", SystemLanguage::German},
    LanguageName{"es", "spanish", SystemLanguage::Spanish},
    LanguageName{"it", "italian", SystemLanguage::Italian},
    LanguageName{"uk", "ukrainian", SystemLanguage::Ukrainian},
    LanguageName{"pl", "polish", SystemLanguage::Polish},
    LanguageName{"fr", "french", SystemLanguage::French},
};

std::string ReadFirstLine(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  // Device-tree strings end in NUL; firmware strings in blanks.
  line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.erase(0, 1);
  return line;
}

// Board makers leave these in the firmware when they do not fill the fields.
bool IsPlaceholder(const std::string& text) {
  static constexpr std::array kPlaceholders{"to be filled by o.e.m.",
                                            "system product name",
                                            "system manufacturer",
                                            "default string",
                                            "not applicable",
                                            "none",
                                            "o.e.m.",
                                            "unknown"};
  std::string lower = Lower(text);
  return text.empty() || std::find(kPlaceholders.begin(), kPlaceholders.end(), lower) != kPlaceholders.end();
}

// The written form of Chinese from what follows "zh" in a locale name: a
// script (Hans, Hant) or a territory (CN, SG; TW, HK, MO).
SystemLanguage ChineseForm(std::string_view rest) {
  const std::string lower = Lower(rest.substr(0, rest.find_first_of(".@")));
  for (std::string_view part : {"hans", "cn", "sg"})
    if (lower.find(part) != std::string::npos) return SystemLanguage::ChineseSimplified;
  for (std::string_view part : {"hant", "tw", "hk", "mo"})
    if (lower.find(part) != std::string::npos) return SystemLanguage::ChineseTraditional;
  return SystemLanguage::Chinese;
}

}  // namespace

const char* ToString(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor: return "LinuxEditor";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor: return "WindowsEditor";
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case RuntimePlatform::OSXEditor: return "OSXEditor";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
  }
  return "Unknown";
}

const char* ToString(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Unknown: return "Unknown";
    case SystemLanguage::English: return "English";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Turkish: return "Turkish";
    case SystemLanguage::Hindi: return "Hindi";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Indonesian: return "Indonesian";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Ukrainian: return "Ukrainian";
    case SystemLanguage::Polish: return "Polish";
    case SystemLanguage::French: return "French";
  }
  return "Unknown";
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier], or language-REGION as BCP 47 writes it.
  std::string language = Lower(locale.substr(0, locale.find_first_of("_-.@")));
  // "C" and "POSIX" name no language and are not in the table. An empty name
  // must not match the entries that have no long name.
  if (language.empty()) return SystemLanguage::Unknown;
  for (const LanguageName& entry : kLanguages) {
    if (language == entry.code || language == entry.name) {
      if (entry.language == SystemLanguage::Chinese) return ChineseForm(locale.substr(language.size()));
      return entry.language;
    }
  }
  return SystemLanguage::Unknown;
}

bool IsOpenableUrl(std::string_view url) {
  for (char c : url) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else {
    return false;
  }
  std::string_view authority = url.substr(schemeLength);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host;
  if (authority.starts_with('[')) {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(1, close - 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  return !host.empty();
}

// What the system is and how it opens an address: in a web page the
// browser's navigator and window.open, on a desktop the firmware's strings,
// the locale variables and xdg-open.
#ifdef __EMSCRIPTEN__

namespace {

// The browser's text for `what` ("language" or "model"), in memory the
// caller frees.
// clang-format off
EM_JS(char*, BrowserFact, (const char* what), {
  const key = UTF8ToString(what);
  let text = "";
  if (key === "language") text = navigator.language || "";
  if (key === "model") text = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// clang-format on

// noopener: the opened page gets no handle back on the game's page (and
// window.open then answers null, so there is nothing to check).
// clang-format off
EM_JS(void, OpenInBrowserTab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
// clang-format on

std::string TakeBrowserFact(const char* what) {
  char* raw = BrowserFact(what);
  std::string text(raw);
  std::free(raw);
  return text;
}

}  // namespace

RuntimePlatform HostPlatform(bool /*mobile*/, bool /*editor*/) { return RuntimePlatform::WebGLPlayer; }

std::string DetectDeviceModel() {
  const std::string model = TakeBrowserFact("model");
  return model.empty() ? "Browser" : "Browser on " + model;
}

SystemLanguage DetectSystemLanguage() { return LanguageFromLocale(TakeBrowserFact("language")); }

void OpenUrlInBrowser(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("Refused to open \"" + url + "\": only http and https addresses are opened.");
    return;
  }
  OpenInBrowserTab(url.c_str());
}

namespace {

// The page's hook answers true when it takes the event; a hook that throws
// has not taken it (the page's console says why).
// clang-format off
EM_JS(int, PageTakesEvent, (const char* name, const char* value), {
  const hook = Module["onGameEvent"];
  if (typeof hook !== "function") return 0;
  try {
    return hook(UTF8ToString(name), UTF8ToString(value)) === true ? 1 : 0;
  } catch (error) {
    console.warn("Module.onGameEvent failed:", error);
    return 0;
  }
});

// Module.pageSettings as "name\tvalue\n" lines: names of letters, digits,
// "-" and "_" (at most 64), values of text, numbers or booleans (at most 2048
// characters, tabs and line ends taken out); at most 64 entries. Backslashes
// only inside string literals: the macro's stringizing keeps those alone.
EM_JS(char*, PageSettingsText, (), {
  const settings = Module["pageSettings"];
  let text = "";
  if (settings && typeof settings === "object") {
    let count = 0;
    for (const name of Object.keys(settings)) {
      if (count >= 64) break;
      let value = settings[name];
      if (!/^[A-Za-z0-9_-]{1,64}$/.test(name)) continue;
      if (typeof value === "number" || typeof value === "boolean") value = String(value);
      if (typeof value !== "string") continue;
      text += name + "\t" + value.replace(new RegExp("[\\t\\r\\n]", "g"), " ").slice(0, 2048) + "\n";
      count += 1;
    }
  }
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// clang-format on

}  // namespace

bool SendToHostingPage(const PageEvent& event) {
  return PageTakesEvent(event.name.c_str(), event.value.c_str()) != 0;
}

std::map<std::string, std::string, std::less<>> ReadPageSettings() {
  char* raw = PageSettingsText();
  const std::string text(raw);
  std::free(raw);
  std::map<std::string, std::string, std::less<>> settings;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) settings[line.substr(0, tab)] = line.substr(tab + 1);
    start = end + 1;
  }
  return settings;
}

#else

RuntimePlatform HostPlatform(bool mobile, bool editor) {
  return mobile   ? RuntimePlatform::Android
         : editor ? RuntimePlatform::LinuxEditor
                  : RuntimePlatform::LinuxPlayer;
}

std::string DetectDeviceModel() {
  std::string vendor = ReadFirstLine("/sys/class/dmi/id/sys_vendor");
  std::string product = ReadFirstLine("/sys/class/dmi/id/product_name");
  if (IsPlaceholder(vendor)) vendor.clear();
  if (IsPlaceholder(product)) product.clear();
  if (!product.empty()) return vendor.empty() ? product : vendor + " " + product;
  std::string board = ReadFirstLine("/proc/device-tree/model");
  if (!IsPlaceholder(board)) return board;
  return "PC";
}

SystemLanguage DetectSystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return LanguageFromLocale(value);
  }
  return SystemLanguage::Unknown;
}

void OpenUrlInBrowser(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("Refused to open \"" + url + "\": only http and https addresses are opened.");
    return;
  }
  // posix_spawnp searches PATH like a shell would, but the address stays one
  // argument: nothing in it is ever interpreted.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    Log::Warning("Cannot open \"" + url + "\": xdg-open did not start (" + std::strerror(error) + ").");
    return;
  }
  // xdg-open may wait for the browser; reap it on the side so that the game
  // neither blocks nor leaves a zombie behind.
  std::thread([child, url] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      Log::Warning("Cannot open \"" + url + "\": xdg-open exited with status " +
                   std::to_string(WEXITSTATUS(status)) + ".");
    }
  }).detach();
}

bool SendToHostingPage(const PageEvent&) { return false; }

std::map<std::string, std::string, std::less<>> ReadPageSettings() { return {}; }

#endif  // __EMSCRIPTEN__

}  // namespace engine
