/*
 * Checks what the engine learns from the system it runs on, its language and device model, and how
 * it passes web addresses to the desktop. Table rows go straight into the parsing functions, and a
 * failure prints the input that caused it. Tests that need environment variables set them through
 * ScopedEnv, so the changes end with its scope. The browser test goes further and launches a real
 * child process, which leaves its result in a file that the test waits for.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "common/ScopedEnv.hpp"
#include "engine/Application.hpp"
// The engine's private header: found from the tests folder, which is on the include path.
#include "../engine/src/platform/ApplicationInfo.hpp"

namespace engine {
namespace {

TEST(ApplicationInfo, LanguageFromLocale) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // The rows mix both separators, odd letter case, and encoding and modifier suffixes, none of
  // which may change the language. Chinese alone is split by what follows: CN and Hans give
  // simplified, TW and HK traditional, and a bare zh stays plain Chinese.
  const Case cases[] = {
      {"ru_RU.UTF-8", SystemLanguage::Russian},
      {"pt-BR", SystemLanguage::Portuguese},
      {"zh_CN", SystemLanguage::ChineseSimplified},
      {"zh-Hans-SG", SystemLanguage::ChineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh-HK", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},
      {"en_US.UTF-8", SystemLanguage::English},
      {"tr_TR", SystemLanguage::Turkish},
      {"de", SystemLanguage::German},
      {"uk_UA.UTF-8@euro", SystemLanguage::Ukrainian},
      {"FR_fr", SystemLanguage::French},
      {"id_ID", SystemLanguage::Indonesian},
      {"English_United States.1252", SystemLanguage::English},
      {"C", SystemLanguage::Unknown},
      {"C.UTF-8", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
      {"nl_NL", SystemLanguage::Unknown},
      {"e", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ToString(LanguageFromLocale(c.locale)), ToString(c.language)) << '"' << c.locale << '"';
  }
}

TEST(ApplicationInfo, NamesAsTheGameSpellsThem) {
  // The spellings are written out because the language tables compare ToString with ToString and
  // would still pass if a name changed.
  EXPECT_STREQ(ToString(SystemLanguage::Russian), "Russian");
  EXPECT_STREQ(ToString(SystemLanguage::Unknown), "Unknown");
  EXPECT_STREQ(ToString(RuntimePlatform::Android), "Android");
  EXPECT_STREQ(ToString(RuntimePlatform::LinuxEditor), "LinuxEditor");
}

TEST(ApplicationInfo, IsOpenableUrl) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"https://example.com", true},
      {"http://example.com/page", true},
      {"HTTPS://example.com/a?b=c", true},
      {"hTTp://user@host:8080/x#y", true},
      {"https://[::1]/", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.com", false},
      {"http://", false},
      {"https:///path", false},
      {"http://:80/", false},
      {"http://user@/", false},
      {"https://x y", false},
      {"https://x\ty", false},
      {"https://x\n", false},
      {"https:example.com", false},
      {"-https://example.com", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << '"' << c.url << '"';
  }
}

using testing_support::ScopedEnv;

TEST(ApplicationInfo, DetectSystemLanguageHonoursTheLocaleVariablesInOrder) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    SystemLanguage language;
  };
  const Case cases[] = {
      {"ru_RU.UTF-8", "de_DE", "fr_FR", SystemLanguage::Russian},
      {nullptr, "de_DE", "fr_FR", SystemLanguage::German},
      {"", "", "tr_TR.UTF-8", SystemLanguage::Turkish},
      {nullptr, nullptr, "C", SystemLanguage::Unknown},
      {"C", nullptr, "en_US", SystemLanguage::Unknown},  // a set LC_ALL wins even when it names no language
      {nullptr, nullptr, nullptr, SystemLanguage::Unknown},
  };
  for (const Case& c : cases) {
    // A new scope for each row keeps one row's variables out of the next. A null entry stands for
    // an unset variable and "" for a blank one; either way the next variable decides, as the
    // Turkish row shows.
    ScopedEnv env;
    env.Set("LC_ALL", c.all);
    env.Set("LC_MESSAGES", c.messages);
    env.Set("LANG", c.lang);
    EXPECT_STREQ(ToString(DetectSystemLanguage()), ToString(c.language))
        << (c.all ? c.all : "-") << ' ' << (c.messages ? c.messages : "-") << ' ' << (c.lang ? c.lang : "-");
  }
}

// The text differs from machine to machine, so only its presence can be checked.
TEST(ApplicationInfo, DeviceModelIsNeverEmpty) { EXPECT_FALSE(DetectDeviceModel().empty()); }

TEST(ApplicationInfo, OpenUrlInBrowserPassesTheAddressAsOneArgumentWithoutAShell) {
  // A stand-in xdg-open on PATH writes down the arguments it was given.
  const auto dir = std::filesystem::temp_directory_path() / ("vrakel-xdg-" + std::to_string(::getpid()));
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  std::filesystem::create_directories(dir);
  const auto record = dir / "args.txt";
  const auto fake = dir / "xdg-open";
  // The script writes the argument count and the first argument to a .tmp file, then renames it.
  // The record thus appears complete or not at all, and the loop below cannot read half of it. The
  // stream is a temporary, so the script is closed before it is run.
  std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record.string() << ".tmp\"\n"
                      << "mv \"" << record.string() << ".tmp\" \"" << record.string() << "\"\n";
  // Without the execute bit the script could not be started from PATH.
  std::filesystem::permissions(fake, std::filesystem::perms::owner_all);

  ScopedEnv env;
  // The test's folder comes first so that its xdg-open is found before an installed one; the
  // system folders stay because the script needs mv.
  env.Set("PATH", (dir.string() + ":/usr/bin:/bin").c_str());
  // Shell syntax that would run a command, were the address ever given to a shell.
  const std::string url = "https://example.com/a?b=c&d=$(touch${IFS}" + (dir / "pwned").string() + ")";
  OpenUrlInBrowser(url);

  // The record may appear after the call has returned, so it is polled for. If it never comes, the
  // wait ends after ten seconds and the comparison below fails on an empty string.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(record);
  std::stringstream args;
  args << in.rdbuf();
  // A count of 1 followed by the unchanged address shows that nothing was split at the & or
  // expanded at the $.
  EXPECT_EQ(args.str(), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
