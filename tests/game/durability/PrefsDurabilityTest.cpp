// The saved data survives the program being killed at any moment.
//
// The real program runs headless with the built-in player and a script that
// changes the settings in the menu (sound, shadows, look sensitivity), each
// change followed by a loss of focus, at which the engine saves; then the
// player starts a match and takes pages, each take saving its gallery flag.
// The program is killed with SIGKILL after a seeded random delay, again and
// again on one data folder per lane, and after every kill the store must read
// back whole and hold everything that the log proves was saved:
//  - the file parses with the engine's own store, and nothing is moved aside;
//  - once written, the file never disappears and gallery flags are never lost;
//  - there are at least as many flags as pages the player reported taken;
//  - the settings are those of the last save the log confirms ("Pause False
//    by ApplicationFocus" comes after the save of a lost focus), or of the
//    save under way when the program died.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/ProgramRunner.hpp"
#include "engine/KeyValueStore.hpp"

namespace {

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 20;  // settings changes per run
constexpr int kLanes = 4;   // data folders killed in parallel
constexpr int kKillsPerLane = 50;

// At 1920x1080 (the UI's reference size) widget positions in the Settings
// panel (scenes/parts/SettingsPanel.json) are screen pixels from the centre
// (960, 540). Each setting is on its tab: the slider on Controls, the sound
// toggle on Sound, the shadows toggle on Picture.
constexpr int kSliderLeft = 840;  // SensitivitySlider: 560 wide from (-120, -230), values 0.5 .. 10
constexpr int kSliderWidth = 560;
constexpr int kSliderY = 310;
constexpr float kSliderMin = 0.5f, kSliderMax = 10.0f;
constexpr int kToggleX = 870;  // SoundToggle at (-120, -230), ShadowToggle at (-120, 80), 60 wide
constexpr int kSoundY = 310, kShadowsY = 620;
constexpr int kTabY = 190;  // the tabs at y -350: Picture x -480, Sound x -160, Controls x 160
constexpr int kPictureTabX = 480, kSoundTabX = 800, kControlsTabX = 1120;

int SliderX(int step) { return kSliderLeft + 25 * (step + 1); }
// As the slider computes it from the pointer.
float SliderValue(int step) {
  const float t = static_cast<float>(SliderX(step) - kSliderLeft) / static_cast<float>(kSliderWidth);
  return kSliderMin + t * (kSliderMax - kSliderMin);
}

// Opens the settings and, step by step, moves the slider, flips a toggle
// (sound and shadows in turn), each on its tab, and loses focus for a frame;
// then goes back so the player can press Play.
std::string SettingsScript() {
  std::string script = "1 gui_click Settings\n";
  auto click = [&](int frame, int x, int y) {
    script += std::to_string(frame) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
  };
  for (int k = 0; k < kSteps; ++k) {
    const int frame = 4 + 10 * k;
    click(frame, kControlsTabX, kTabY);
    click(frame + 2, SliderX(k), kSliderY);
    click(frame + 4, k % 2 == 0 ? kSoundTabX : kPictureTabX, kTabY);
    click(frame + 6, kToggleX, k % 2 == 0 ? kSoundY : kShadowsY);
    script += std::to_string(frame + 8) + " focus false\n";
    script += std::to_string(frame + 9) + " focus true\n";
  }
  script += std::to_string(4 + 10 * kSteps) + " gui_click Back\n";
  return script;
}

struct Settings {
  std::optional<int> sound, shadows;
  std::optional<float> sensa;
};

std::string Describe(const Settings& s) {
  auto text = [](const auto& v) { return v ? std::to_string(*v) : std::string("-"); };
  return "sound " + text(s.sound) + ", shadows " + text(s.shadows) + ", sensa " + text(s.sensa);
}

// What one read of the data folder found.
struct Snapshot {
  bool exists = false;
  std::string problem;  // empty when the store read back whole
  Settings settings;
  std::set<int> flags;  // n of every "ButtonUnlocked_n" set to 1
};

std::optional<int> IntOf(const engine::KeyValueStore& store, const char* key) {
  if (!store.HasKey(key)) return std::nullopt;
  return store.GetInt(key, -1);
}

// Reads a copy of the store as the program does at start (which would move a
// bad file aside), and looks for anything the program itself moved aside.
Snapshot Read(const fs::path& data, const fs::path& scratch) {
  Snapshot snap;
  const fs::path file = data / "prefs.json";
  std::error_code ec;
  snap.exists = fs::exists(file, ec);
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch);
  if (snap.exists) fs::copy_file(file, scratch / "prefs.json");
  const engine::KeyValueStore store(scratch / "prefs.json");
  for (const fs::path& folder : {data, scratch})
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename().string().find(".corrupt-") != std::string::npos)
        snap.problem += "moved aside: " + it->path().string() + "; ";
  if (!snap.problem.empty()) {
    try {
      engine::KeyValueStore::Decode(ReadFile(file));
    } catch (const std::exception& e) {
      snap.problem += e.what();
    }
    return snap;
  }

  snap.settings = {IntOf(store, "SoundEnabled"), IntOf(store, "ShadowsEnabled"), std::nullopt};
  if (store.HasKey("sensa")) snap.settings.sensa = store.GetFloat("sensa", -1.0f);
  for (int n = 0; n < 8; ++n) {
    const std::string key = "ButtonUnlocked_" + std::to_string(n);
    if (!store.HasKey(key)) continue;
    if (store.GetInt(key, 0) != 1) snap.problem += key + " is not 1; ";
    snap.flags.insert(n);
  }
  for (const auto& v : {snap.settings.sound, snap.settings.shadows})
    if (v && *v != 0 && *v != 1) snap.problem += "a toggle saved as " + std::to_string(*v) + "; ";
  return snap;
}

// What the log of one run proves: the settings of the last save it confirms,
// those of a save that may have been under way, and the pages taken.
struct Proof {
  Settings confirmed;
  std::optional<Settings> underway;
  int confirmedSteps = 0;
  int pages = 0;
};

// The number written just before `word` in `line` (as in "3 pages"), or -1.
int NumberBefore(const std::string& line, const std::string& word) {
  const std::size_t at = line.find(word);
  if (at == std::string::npos || at < 2 || line[at - 1] != ' ') return -1;
  std::size_t begin = at - 1;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(line[begin - 1]))) --begin;
  return begin == at - 1 ? -1 : std::stoi(line.substr(begin, at - 1 - begin));
}

Proof ReadLog(const std::string& log, const Settings& start) {
  Proof proof;
  proof.confirmed = start;
  Settings current = start;
  int step = 0;
  for (const std::string& line : Lines(log)) {
    if (line.ends_with("Sound Toggle Changed: True")) current.sound = 1;
    if (line.ends_with("Sound Toggle Changed: False")) current.sound = 0;
    if (line.ends_with("Shadows Toggle Changed: True")) current.shadows = 1;
    if (line.ends_with("Shadows Toggle Changed: False")) current.shadows = 0;
    if (line.find("Pause True by ApplicationFocus") != std::string::npos && step < kSteps) {
      // Logged as focus goes, just before the engine saves.
      current.sensa = SliderValue(step++);
      proof.underway = current;
    }
    if (line.find("Pause False by ApplicationFocus") != std::string::npos && proof.underway) {
      proof.confirmed = *proof.underway;
      proof.confirmedSteps = step;
      proof.underway.reset();
    }
    // "Autoplay: at (x, z), N pages, going to ..." and "Autoplay: the match was ... with N pages."
    if (line.find("Autoplay: ") != std::string::npos)
      proof.pages = std::max({proof.pages, NumberBefore(line, "pages,"), NumberBefore(line, "pages."),
                              NumberBefore(line, "page.")});
  }
  return proof;
}

bool SameSettings(const Settings& a, const Settings& b) {
  if (a.sound != b.sound || a.shadows != b.shadows || a.sensa.has_value() != b.sensa.has_value())
    return false;
  return !a.sensa || std::abs(*a.sensa - *b.sensa) < 1e-4f;
}

struct LaneResult {
  std::vector<std::string> failures;
  int kills = 0;
  int midSettings = 0;  // kills with some but not all settings saves confirmed
  int afterPages = 0;   // kills after the player reported a page
  std::set<int> flags;
};

class Lane {
 public:
  Lane(fs::path dir, int index) : dir_(std::move(dir)), index_(index), random_(1000u + index) {
    fs::create_directories(dir_);
    script_ = dir_ / "settings.txt";
    std::ofstream(script_) << SettingsScript();
  }

  LaneResult Run() {
    if (!Calibrate()) return result_;
    Snapshot last = Read(data(), dir_ / "check");
    for (int kill = 0; kill < kKillsPerLane && result_.failures.empty(); ++kill) {
      // Three kills in four aim at the settings, the fourth at the match.
      std::uniform_real_distribution<double> settings(0.0, settingsEnd_), match(settingsEnd_, 1.5 * pagesAt_);
      const double delay = kill % 4 == 3 ? match(random_) : settings(random_);
      {
        fs::remove(log());  // a kill before the program opens its log leaves none
        Child child(dir_, Args(data(), index_ * 1000 + kill));
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        child.Signal(SIGKILL);
        // -1 when the kill ended it; a run that ended first must have ended well.
        const int status = child.Wait(10s);
        if (status > 0)
          Fail("the program failed by itself with status " + std::to_string(status) + ":\n" + child.err());
      }
      ++result_.kills;
      Check(last, ReadFile(log()), "kill " + std::to_string(kill) + " after " + std::to_string(delay) + " s");
    }
    if (!result_.failures.empty()) return result_;

    // A run that ends normally finds the folder usable and leaves no temporary files.
    Child child(dir_,
                {"--headless", "--frames", "3", "--data-dir", data().string(), "--log", log().string()});
    if (child.Wait(30s) != 0) Fail("the run after the kills failed: " + child.err());
    for (const auto& entry : fs::directory_iterator(data()))
      if (entry.path().filename() != "prefs.json") Fail("left behind: " + entry.path().filename().string());
    const Snapshot end = Read(data(), dir_ / "check");
    if (!end.problem.empty() || end.flags != last.flags || !SameSettings(end.settings, last.settings))
      Fail("the clean run changed the store: " + end.problem + Describe(end.settings));
    result_.flags = last.flags;
    return result_;
  }

 private:
  fs::path data() const { return dir_ / "data"; }
  fs::path log() const { return dir_ / "run.log"; }

  std::vector<std::string> Args(const fs::path& data, int seed) const {
    return {"--headless", "--autoplay",    "--seed", std::to_string(seed), "--width",    "1920",
            "--height",   "1080",          "--log",  log().string(),       "--data-dir", data.string(),
            "--script",   script_.string()};
  }

  void Fail(const std::string& what) {
    result_.failures.push_back("lane " + std::to_string(index_) + ": " + what);
  }

  // One run left alone on a folder of its own: how long the settings take
  // (until the Loading scene) and how long until two pages are saved; the
  // kills aimed at the match fall up to half as long again after that.
  bool Calibrate() {
    const fs::path scratch = dir_ / "calibration";
    Child child(dir_, Args(scratch, index_));
    const auto start = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    while (seconds() < 30.0) {
      if (settingsEnd_ == 0.0 && ReadFile(log()).find("Scene Loading loaded.") != std::string::npos)
        settingsEnd_ = seconds();
      try {
        const auto entries = engine::KeyValueStore::Decode(ReadFile(scratch / "prefs.json"));
        const auto flags = std::count_if(entries.begin(), entries.end(), [](const auto& e) {
          return e.first.starts_with("ButtonUnlocked_");
        });
        if (settingsEnd_ > 0.0 && flags >= 2) {
          pagesAt_ = seconds();
          return true;
        }
      } catch (const std::exception&) {
        // Not written yet.
      }
      std::this_thread::sleep_for(2ms);
    }
    Fail("calibration: no two pages saved within 30 s:\n" + ReadFile(log()));
    return false;
  }

  void Check(Snapshot& last, const std::string& runLog, const std::string& when) {
    const Snapshot now = Read(data(), dir_ / "check");
    const Proof proof = ReadLog(runLog, last.settings);
    auto fail = [&](const std::string& what) { Fail(when + ": " + what + "\nlog:\n" + runLog); };
    if (!now.problem.empty()) return fail("the store did not read back whole: " + now.problem);
    if (last.exists && !now.exists) return fail("prefs.json disappeared");
    if (!std::includes(now.flags.begin(), now.flags.end(), last.flags.begin(), last.flags.end()))
      return fail("gallery flags were lost: " + std::to_string(last.flags.size()) + " before, " +
                  std::to_string(now.flags.size()) + " now");
    if (static_cast<int>(now.flags.size()) < proof.pages)
      return fail(std::to_string(proof.pages) + " pages taken but " + std::to_string(now.flags.size()) +
                  " flags saved");
    if (!SameSettings(now.settings, proof.confirmed) &&
        !(proof.underway && SameSettings(now.settings, *proof.underway)))
      return fail("settings on disk: " + Describe(now.settings) +
                  "; last confirmed save: " + Describe(proof.confirmed) +
                  (proof.underway ? "; save under way: " + Describe(*proof.underway) : std::string()));
    if (proof.confirmedSteps > 0 && proof.confirmedSteps < kSteps) ++result_.midSettings;
    if (proof.pages > 0) ++result_.afterPages;
    last = now;
  }

  fs::path dir_;
  fs::path script_;
  int index_;
  std::mt19937 random_;
  double settingsEnd_ = 0.0;
  double pagesAt_ = 0.0;
  LaneResult result_;
};

TEST_F(Program, SavedSettingsAndPagesSurviveKillsAtRandomMoments) {
  const auto start = Clock::now();
  std::vector<LaneResult> results(kLanes);
  std::vector<std::thread> threads;
  for (int i = 0; i < kLanes; ++i)
    threads.emplace_back([&, i] { results[i] = Lane(dir_ / ("lane" + std::to_string(i)), i).Run(); });
  for (auto& t : threads) t.join();

  int kills = 0, midSettings = 0, afterPages = 0;
  std::set<int> flags;
  for (const LaneResult& r : results) {
    for (const std::string& failure : r.failures) ADD_FAILURE() << failure;
    kills += r.kills;
    midSettings += r.midSettings;
    afterPages += r.afterPages;
    flags.insert(r.flags.begin(), r.flags.end());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%d kills in %.1f s: %d amid the settings saves, %d after a page; %zu gallery flags kept\n",
              kills, seconds, midSettings, afterPages, flags.size());
  // The kills must have hit both kinds of save, or the test proved nothing.
  // On a loaded machine (sanitizers, tests side by side) the settings phase
  // stretches unevenly, so fewer kills than planned land inside it.
  EXPECT_EQ(kills, kLanes * kKillsPerLane);
  EXPECT_GE(midSettings, kills / 40);
  EXPECT_GE(afterPages, 1);
  EXPECT_FALSE(flags.empty());
}

}  // namespace
