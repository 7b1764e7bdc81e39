// Running the vrakel program as a child process in tests: its exit status,
// its output and its --log file.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline const fs::path kProgram = fs::path(VRAKEL_BIN_DIR) / "vrakel";

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A final newline adds no empty line: "a\nb\n" gives two lines, as "a\nb" does.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The program running in a child, its output going to files in `dir`.
class Child {
 public:
  // `environment` adds to the test's own environment or replaces entries of
  // it ("NAME=VALUE").
  Child(const fs::path& dir, std::vector<std::string> args, std::vector<std::string> environment = {})
      : out_(dir / "stdout"), err_(dir / "stderr") {
    // By convention the first argument is the program itself. It goes in before any pointers are
    // taken, because inserting moves the strings.
    args.insert(args.begin(), kProgram.string());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (char** entry = environ; *entry != nullptr; ++entry) {
      // Compares whole names. For the inherited "PATH=/bin", an added "PATHX=1" starts with PATH
      // but has X where the '=' should be, so it replaces nothing and both are kept.
      const std::string_view name = std::string_view(*entry).substr(0, std::string_view(*entry).find('='));
      const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& e) {
        return e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=';
      });
      if (!replaced) environment.emplace_back(*entry);
    }
    // Pointers are collected only now that the list has stopped growing; an earlier one could
    // dangle after a reallocation. The null at the end marks where the list stops.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are opened in the child only, so the test's own output stays where it
    // was.
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns an error number instead of setting errno. After a failure pid_ stays at
    // -1, which makes Wait return -1 and leaves the destructor nothing to do.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // A child still running is killed and then waited for, so that no zombie is left behind.
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // The exit status, or -1 when it did not exit normally within `limit`.
  int Wait(std::chrono::seconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // The child has been reaped and its pid may be reused, so it is forgotten here. A second
        // Wait therefore returns -1, not the status again.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      // On a timeout the child keeps running and pid_ is kept, so the test can wait again or let
      // the destructor kill it.
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(5ms);
    }
    return -1;
  }

  void Signal(int signal) const { ::kill(pid_, signal); }
  std::string out() const { return ReadFile(out_); }
  std::string err() const { return ReadFile(err_); }

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
};

class Program : public testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp with dir_ still empty. TearDown runs all the same, hence its
    // check for an empty path.
    if (!fs::exists(kProgram)) GTEST_SKIP() << kProgram << " is not built";
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep tests that run in parallel out of each other's folders.
    dir_ = fs::temp_directory_path() / ("vrakel-program-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  fs::path Write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
  fs::path log() const { return dir_ / "run.log"; }
  // The arguments of a quick headless run that keeps everything inside the test's folder.
  std::vector<std::string> Headless(std::vector<std::string> more) const {
    std::vector<std::string> args = {"--headless", "--log", log().string(), "--data-dir",
                                     (dir_ / "data").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  fs::path dir_;
};

}  // namespace testing_support
