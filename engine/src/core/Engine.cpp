/*
 * Owns the game's subsystems and runs them in a fixed order. The constructor makes the long-lived
 * ones and calls Start for those built on top of them; Boot then loads the texts and the first
 * scene, and each call of Frame advances the game one step. Shutdown runs the registered actions,
 * saves the store and clears the world, and both the destructor and Reset go through it. The
 * pointer `current` lets other code reach the running engine through Get.
 */
#include "engine/Engine.hpp"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "engine/ActionMap.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Application.hpp"
#include "engine/Assets.hpp"
#include "engine/Audio.hpp"
#include "engine/Clock.hpp"
#include "engine/ContentCache.hpp"
#include "engine/Gui.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/Log.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Physics.hpp"
#include "engine/Product.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Random.hpp"
#include "engine/Scenes.hpp"
#include "engine/Scheduler.hpp"
#include "engine/StartupHooks.hpp"
#include "engine/World.hpp"
#include "platform/ApplicationInfo.hpp"

namespace engine {
namespace {

// The one engine context of the process (tests make them one after another).
Engine* current = nullptr;

}  // namespace

// The product's environment variable wins and is returned without checking that the folder exists.
// Next comes the folder beside the program, and last the product's own assetsDir.
std::filesystem::path EngineOptions::DefaultAssetsDir() {
  const Product& product = CurrentProduct();
  if (!product.assetsVariable.empty())
    if (const char* env = std::getenv(product.assetsVariable.c_str()); env && *env) return env;
  // An installed or relocated tree carries its data beside the program, so it
  // runs from any working folder; the build tree's program finds none there
  // and falls back to the sources.
  if (!product.installedAssets.empty()) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
      // A program at /opt/game/bin/run with installedAssets "../share/game" gives
      // /opt/game/share/game. It counts only if it holds a "scenes" folder.
      const auto assets = (program.parent_path() / product.installedAssets).lexically_normal();
      if (std::filesystem::is_directory(assets / "scenes", error)) return assets;
    }
  }
  return product.assetsDir;
}

std::filesystem::path EngineOptions::DefaultDataDir() {
  const std::string& folder = CurrentProduct().folder;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / folder;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / folder;
  return std::filesystem::current_path() / (folder + "-data");
}

// Initialisers run in the order the class declares its members, so options_ must be declared ahead
// of the members that read it, and store_ ahead of actions_.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      clock_(std::make_unique<Clock>()),
      input_(std::make_unique<InputState>()),
      random_(std::make_unique<RandomSource>()),
      application_(std::make_unique<ApplicationState>()),
      assets_(std::make_unique<AssetStore>()),
      store_(std::make_unique<KeyValueStore>(
          options_.dataDir.empty() ? KeyValueStore() : KeyValueStore(options_.dataDir / "prefs.json"))),
      actions_(std::make_unique<ActionMap>(*store_)),
      cache_(std::make_unique<ContentCache>(options_.cacheDir)),
      localization_(std::make_unique<Localization>()),
      audio_(std::make_unique<AudioListenerState>()),
      gui_(std::make_unique<GuiState>()),
      quality_(std::make_unique<QualityState>()),
      adMediation_(std::make_shared<StandInAdMediation>()) {
  // Remembers the engine that was current so the destructor can put it back; nested engines must
  // therefore end in reverse order.
  previous_ = current;
  current = this;

  assets_->AddRoot(options_.assetsDir / "Resources");
  physics_ = std::make_unique<PhysicsWorld>();
  Start();
}

// Shared by the constructor and Reset, and needs physics_ to exist already. Scheduler, world and
// scenes are each built on the one before, so their order matters. Without options_.seed the clock
// seeds the random source, and runs differ.
void Engine::Start() {
  navMesh_ = std::make_unique<NavMeshWorld>(*physics_, cache_.get());
  scheduler_ = std::make_unique<Scheduler>(*clock_);
  world_ = std::make_unique<World>(*scheduler_);
  scenes_ = std::make_unique<Scenes>(*world_, *assets_, options_.assetsDir / "scenes");

  random_->Seed(options_.seed ? *options_.seed
                              : static_cast<std::uint64_t>(
                                    std::chrono::steady_clock::now().time_since_epoch().count()));

  application_->isEditor = options_.editor;
  application_->isMobilePlatform = options_.mobile;
  application_->platform = HostPlatform(options_.mobile, options_.editor);
  application_->systemLanguage = DetectSystemLanguage();
  application_->deviceModel = DetectDeviceModel();
  application_->pageSettings = ReadPageSettings();
  application_->screenWidth = options_.screenWidth;
  application_->screenHeight = options_.screenHeight;
  application_->screenDpi = options_.screenDpi;
  actions_->Load();
}

Engine::~Engine() {
  try {
    Shutdown();
  } catch (const std::exception& e) {
    Log::Error(std::string("Engine shutdown failed: ") + e.what());
  }
  // Objects go before the subsystems they use.
  scenes_.reset();
  world_.reset();
  scheduler_.reset();
  // Restored only after the objects above are gone, so their destructors can still find this
  // engine through Get.
  current = previous_;
}

Engine& Engine::Get() {
  if (current == nullptr) throw std::logic_error("No engine is running.");
  return *current;
}

Engine* Engine::TryGet() { return current; }

void Engine::Boot(const std::string& scene) {
  const auto phrases = options_.assetsDir / "Localization" / "Phrases.json";
  std::error_code ec;
  if (std::filesystem::is_regular_file(phrases, ec)) localization_->Load(phrases);
  const auto captions = options_.assetsDir / "Localization" / "Interface";
  if (std::filesystem::is_directory(captions, ec)) localization_->LoadCaptions(captions);
  StartupHooks::RunAll();
  scenes_->LoadSceneNow(scene);
  if (options_.bakeNavMeshOnLoad) navMesh_->BakeInBackground();
}

// The clock moves first so that the passes see this frame's time. Scene changes wait until the
// update, late and GUI passes are over, so a pending load does not swap the scene in the middle of
// a pass.
void Engine::Frame(double unscaledDelta) {
  clock_->Advance(unscaledDelta);
  world_->StartPass();
  world_->UpdatePass();
  scheduler_->Step();
  world_->LateFramePass();
  for (int i = 0; i < options_.guiPassesPerFrame; ++i) {
    gui_->BeginPass();
    world_->GuiPass();
    adMediation_->GuiPass();
    gui_->EndPass();
  }
  adMediation_->FrameStep();
  world_->EndFrame();
  // Read before ProcessPending, which may leave nothing pending; the bake then starts after the
  // new scene is in place.
  const bool loading = scenes_->loadPending();
  scenes_->ProcessPending();
  if (loading && options_.bakeNavMeshOnLoad) navMesh_->BakeInBackground();
  // A scripted click is meant for a button of this frame; kept, it would
  // press some later button by surprise.
  for (const std::string& text : input_->pendingGuiClicks())
    Log::Warning("GUI click \"" + text + "\": no button with that text was drawn this frame.");
  input_->ClearGuiClicks();
  gui_->pointerClickTaken = false;
  input_->EndFrame();
}

void Engine::SetAdMediation(std::shared_ptr<AdMediation> plugin) {
  if (!plugin) throw std::invalid_argument("SetAdMediation: the plugin is null.");
  adMediation_ = std::move(plugin);
}

// The flag is set before the pass so handlers see the new state, and the store is saved after it
// so that values they write are kept. SetPaused follows the same order.
void Engine::SetFocus(bool focus) {
  application_->hasFocus = focus;
  world_->FocusPass(focus);
  if (!focus) store_->Save();
}

void Engine::SetPaused(bool paused) {
  application_->paused = paused;
  world_->PausePass(paused);
  if (paused) store_->Save();
}

// Brings the engine back to its state after construction without replacing it. Most subsystems are
// assigned in place, so pointers to them stay valid, while scenes, world, scheduler and nav mesh
// are destroyed and made anew by Start; references to those must not be kept across a Reset.
void Engine::Reset() {
  Shutdown();
  // Objects go before the subsystems they use.
  scenes_.reset();
  world_.reset();
  scheduler_.reset();
  navMesh_.reset();
  physics_->Reset();
  *clock_ = Clock();
  *input_ = InputState();
  *random_ = RandomSource();
  *application_ = ApplicationState();
  assets_->Reset();
  *store_ = options_.dataDir.empty() ? KeyValueStore() : KeyValueStore(options_.dataDir / "prefs.json");
  *localization_ = Localization();
  *audio_ = AudioListenerState();
  *gui_ = GuiState();
  *quality_ = QualityState();
  adMediation_ = std::make_shared<StandInAdMediation>();
  shutdownActions_.clear();
  // Must be cleared, or the next Shutdown would return at once and neither run its actions nor
  // save.
  shutDown_ = false;
  Start();
}

bool Engine::quitRequested() const { return application_->quitRequested; }

void Engine::OnShutdown(std::function<void()> action) { shutdownActions_.push_back(std::move(action)); }

// Runs actions last registered first. Each is removed before it runs, so it may register another,
// which the loop then also runs. An action that throws a std::exception is logged and the rest
// still run. The store is saved after them to keep what they wrote.
void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  while (!shutdownActions_.empty()) {
    auto action = std::move(shutdownActions_.back());
    shutdownActions_.pop_back();
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(std::string("Shutdown action failed: ") + e.what());
    }
  }
  store_->Save();
  world_->Clear();
}

}  // namespace engine
