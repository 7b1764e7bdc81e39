// Engine: the one engine context. It owns every subsystem and runs frames.
//
// One Engine exists at a time (tests make one per test); the static facades
// (Time, Input, Random, Application, Screen, Cursor, SceneManager, Assets, ...)
// reach it through Engine::Get().
//
// One frame, Frame(dt):
//   1. the clock advances by dt (scaled by the time scale)
//   2. Start of every component enabled and active that has not started
//   3. Update of every component enabled and active
//   4. routine steps and due delayed calls (Scheduler::Step)
//   5. LateFrame of every component
//   6. the GUI passes (guiPassesPerFrame of them); each records what it drew,
//      the ad-mediation plugin's creatives last, over everything else
//   7. the ad-mediation plugin's step (its loads, and the callbacks it posted)
//   8. destruction of what was destroyed during the frame, then a scene load
//      asked for during the frame, then the input's per-frame flags clear
//      (GUI clicks that no button took are dropped with a warning)
// The backend feeds input, focus, pause and page messages before each frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The subsystems, each in its own header: include the ones you use.
class ActionMap;
class AdMediation;
class ApplicationState;
class AssetStore;
class Clock;
class ContentCache;
class GuiState;
class InputState;
class KeyValueStore;
class Localization;
class NavMeshWorld;
class PhysicsWorld;
class RandomSource;
class Scenes;
class Scheduler;
class World;
struct AudioListenerState;
struct QualityState;

struct EngineOptions {
  // The game's authored data: scenes/, Resources/, Localization/.
  std::filesystem::path assetsDir = DefaultAssetsDir();
  // Where the key-value store keeps prefs.json; empty keeps it in memory only.
  std::filesystem::path dataDir;
  // Where made content is kept between runs (ContentCache); empty keeps none.
  std::filesystem::path cacheDir;
  // Seed of the random source; none seeds from the clock.
  std::optional<std::uint64_t> seed;
  bool editor = false;
  // Behave as an Android phone: mobile flag on, platform Android.
  bool mobile = false;
  // The screen's pixels per inch; 0 leaves it to the backend (Screen::dpi).
  float screenDpi = 0.0f;
  int screenWidth = 1280;
  int screenHeight = 720;
  int guiPassesPerFrame = 1;
  // Bake a loaded scene's navigation mesh at once on a worker thread, rather
  // than at its first query (the program does; tests keep to the query).
  bool bakeNavMeshOnLoad = false;

  // The product's (Product.hpp): the folder its assets variable names if that
  // is set, else its installed assets beside an installed program, else its
  // assetsDir (the source tree's).
  static std::filesystem::path DefaultAssetsDir();
  // $XDG_DATA_HOME/<folder>, else ~/.local/share/<folder>, else
  // ./<folder>-data, with the product's folder name.
  static std::filesystem::path DefaultDataDir();
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine; throws std::logic_error when there is none.
  static Engine& Get();
  static Engine* TryGet();

  const EngineOptions& options() const { return options_; }
  Clock& clock() { return *clock_; }
  Scheduler& scheduler() { return *scheduler_; }
  World& world() { return *world_; }
  InputState& input() { return *input_; }
  RandomSource& random() { return *random_; }
  ApplicationState& application() { return *application_; }
  AssetStore& assets() { return *assets_; }
  Scenes& scenes() { return *scenes_; }
  KeyValueStore& store() { return *store_; }
  // The player's key bindings, read from the store when the engine starts.
  ActionMap& actions() { return *actions_; }
  ContentCache& cache() { return *cache_; }
  Localization& localization() { return *localization_; }
  AudioListenerState& audio() { return *audio_; }
  GuiState& gui() { return *gui_; }
  QualityState& quality() { return *quality_; }
  PhysicsWorld& physics() { return *physics_; }
  NavMeshWorld& navMesh() { return *navMesh_; }
  // The current ad-mediation plugin: a StandInAdMediation until another is set.
  AdMediation& adMediation() { return *adMediation_; }
  const std::shared_ptr<AdMediation>& sharedAdMediation() const { return adMediation_; }
  // Installs another plugin (tests: a ScriptedAdMediation); null is refused
  // with std::invalid_argument.
  void SetAdMediation(std::shared_ptr<AdMediation> plugin);

  // Runs the start-up hooks once, then loads `scene` (throws LoadError).
  void Boot(const std::string& scene);
  // Runs one frame that lasted `unscaledDelta` seconds.
  void Frame(double unscaledDelta);

  // Focus and pause changes from the system: components hear them and the
  // store is saved on losing focus and on pausing.
  void SetFocus(bool focus);
  void SetPaused(bool paused);

  bool quitRequested() const;
  // Runs `action` when the engine shuts down, before anything is torn down;
  // later registrations run first. For services that live outside the world
  // and hold objects in it.
  void OnShutdown(std::function<void()> action);
  // Runs the shutdown actions, saves the store and destroys every object
  // (OnDestroy runs).
  void Shutdown();
  // Shuts down, then starts over as a new engine with the same options would:
  // no objects, scene, routines or shutdown actions; clock, time scale,
  // input, random seed, application state, store (read again from the data
  // folder, or empty), localization, listener, GUI, quality and the stand-in
  // ad plugin all new. Kept: the physics world's memory pools and what the
  // asset store read from its files. For runs of many short sessions in one
  // process (fuzzing), where a new engine each time costs most of the run.
  void Reset();

 private:
  EngineOptions options_;
  // Held through pointers so this header needs only their names; each keeps
  // its address for the engine's life (Reset assigns new values in place).
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<InputState> input_;
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<ApplicationState> application_;
  std::unique_ptr<AssetStore> assets_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<ActionMap> actions_;
  std::unique_ptr<ContentCache> cache_;
  std::unique_ptr<Localization> localization_;
  std::unique_ptr<AudioListenerState> audio_;
  std::unique_ptr<GuiState> gui_;
  std::unique_ptr<QualityState> quality_;
  std::shared_ptr<AdMediation> adMediation_;
  std::vector<std::function<void()>> shutdownActions_;
  // Before the world, so colliders still find it while they are destroyed.
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<NavMeshWorld> navMesh_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Scenes> scenes_;
  Engine* previous_ = nullptr;
  bool shutDown_ = false;

  // What the constructor and Reset set up after the members are new.
  void Start();
};

}  // namespace engine
