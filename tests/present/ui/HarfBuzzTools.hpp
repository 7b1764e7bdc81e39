// HarfBuzz's own command-line tools (Debian's libharfbuzz-bin), run as the
// reference the interface's text path is checked against: hb-shape for glyph
// sequences, hb-view for pictures.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// Runs `args` (found on PATH, no shell) in the C locale (reading arguments as
// UTF-8), so HarfBuzz picks no language from the environment; its standard
// output, empty when it failed.
inline std::string RunTool(std::vector<std::string> args) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = {"LC_ALL=C.UTF-8", "LANG=C.UTF-8"};
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::string_view(*entry).substr(0, 3) != "LC_" && std::string_view(*entry).substr(0, 5) != "LANG=")
      environment.emplace_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = -1;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; started && (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  if (started) ::waitpid(pid, &status, 0);
  return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

struct HbGlyph {
  unsigned glyph;
  unsigned cluster;  // code points from the start of the text
  int advance, offsetX, offsetY;
  friend bool operator==(const HbGlyph&, const HbGlyph&) = default;
};

// hb-shape's glyphs for `text` in face `index` of `font`, with `features`
// (hb-shape's syntax, empty for the defaults).
inline std::vector<HbGlyph> HbShape(const std::string& font, int index, const std::string& text,
                                    const std::string& features = "") {
  std::vector<std::string> args = {"hb-shape",
                                   "--output-format=json",
                                   "--no-glyph-names",
                                   "--face-index=" + std::to_string(index),
                                   "--font-file=" + font,
                                   "--text=" + text};
  if (!features.empty()) args.push_back("--features=" + features);
  const std::string out = RunTool(args);
  std::vector<HbGlyph> glyphs;
  const nlohmann::json parsed = nlohmann::json::parse(out, nullptr, false);
  if (!parsed.is_array()) return glyphs;
  for (const auto& g : parsed)
    glyphs.push_back({g.at("g").get<unsigned>(), g.at("cl").get<unsigned>(), g.at("ax").get<int>(),
                      g.at("dx").get<int>(), g.at("dy").get<int>()});
  return glyphs;
}

}  // namespace testing_support
