/*
 * Finds scene files, swaps the loaded scene and makes objects from its templates. LoadScene only
 * notes a name, and ProcessPending later does the load. LoadSceneFromText builds the new objects
 * and tries out the templates before it unloads the old scene, so bad data throws while the
 * running scene is still whole. What Instantiate needs afterwards, the templates and the ids of
 * the scene's objects, stays in current_ until the next load.
 */
#include "engine/Scenes.hpp"

#include <fstream>
#include <sstream>

#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Template.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "scene/SceneLoader.hpp"
#include "scene/SceneParts.hpp"

namespace engine {

using nlohmann::json;

// What stays of a loaded scene: its templates, and its ids for templates
// that refer to scene objects.
struct Scenes::Loaded {
  std::string source;
  std::vector<std::unique_ptr<Template>> templates;
  // Maps text ids to the world's numeric ids and not to pointers, so an object destroyed since
  // loading is looked up and not reached through a stale address.
  std::unordered_map<std::string, std::uint64_t> ids;

  const Template* FindTemplate(std::string_view id) const {
    for (const auto& t : templates)
      if (t->id() == id) return t.get();
    return nullptr;
  }
};

// Scene and part names become file names, so dots and slashes are refused: "Level 2" passes,
// "../x" does not. The length limit is in bytes.
bool IsValidSceneName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == ' ') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

Scenes::Scenes(World& world, AssetStore& assets, std::filesystem::path folder)
    : world_(world), assets_(assets), folder_(std::move(folder)) {}

// Defined here because destroying current_ needs the full Loaded type, which only this file has.
Scenes::~Scenes() = default;

Scenes& Scenes::Current() { return Engine::Get().scenes(); }

std::filesystem::path Scenes::PathOf(std::string_view name) const {
  return folder_ / (std::string(name) + ".json");
}

bool Scenes::HasScene(std::string_view name) const {
  std::error_code ec;
  // The name is checked before a path is made from it. With the error code, a file system error
  // gives false instead of an exception.
  return IsValidSceneName(name) && std::filesystem::is_regular_file(PathOf(name), ec);
}

// A second request before ProcessPending replaces the first. An unknown name is logged and leaves
// an earlier request standing.
void Scenes::LoadScene(std::string name) {
  if (!HasScene(name)) {
    Log::Error("Scene \"" + name + "\" cannot be loaded: there is no scene of that name in " +
               folder_.string() + ".");
    return;
  }
  pending_ = std::move(name);
}

void Scenes::ProcessPending() {
  if (pending_.empty()) return;
  // Taken and cleared before the load, so a LoadScene called from an OnCreate is kept for the next
  // round, and a load that throws is not tried again.
  const std::string name = std::move(pending_);
  pending_.clear();
  LoadSceneNow(name);
}

void Scenes::LoadSceneNow(const std::string& name) {
  if (!IsValidSceneName(name)) throw LoadError("\"" + name + "\" is not a scene name.");
  const auto path = PathOf(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path.string() + ": the scene file cannot be read.");
  std::stringstream text;
  text << in.rdbuf();
  LoadSceneFromText(name, text.str());
}

// name gives the path used in error texts; the text itself need not come from that file. Parts are
// still read from the scene folder.
void Scenes::LoadSceneFromText(const std::string& name, std::string_view text) {
  const std::string source = (folder_ / (name + ".json")).string();
  json doc = ParseJsonText(text, source);
  if (!doc.is_object())
    throw LoadError(source + ": a scene is an object with \"objects\" and \"templates\".");
  for (const auto& [key, value] : doc.items())
    if (key != "objects" && key != "templates")
      throw LoadError(source + ": unknown key \"" + key + "\" (a scene has objects and templates).");

  auto loaded = std::make_unique<Loaded>();
  loaded->source = source;
  if (auto it = doc.find("templates"); it != doc.end()) {
    if (!it->is_array()) throw LoadError(source + ": \"templates\" must be a list.");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& def = (*it)[i];
      if (!def.is_object() || !def.contains("id") || !def["id"].is_string())
        throw LoadError(source + ": templates[" + std::to_string(i) + "]: a template needs an \"id\" text.");
      const std::string id = def["id"].get<std::string>();
      if (loaded->FindTemplate(id))
        throw LoadError(source + ": the template id \"" + id + "\" is used twice.");
      loaded->templates.push_back(std::make_unique<Template>(id, def, source));
    }
  }
  // Points at the new scene's data, as current_ still holds the old one. It stays valid after
  // Install, since only the owning pointer moves.
  const Loaded* view = loaded.get();
  auto findTemplate = [view](std::string_view id) { return view->FindTemplate(id); };

  ObjectBuilder builder(world_, &assets_, source, findTemplate);
  if (auto it = doc.find("objects"); it != doc.end()) {
    if (!it->is_array()) throw LoadError(source + ": \"objects\" must be a list.");
    // Must come before Create, which keeps pointers into this JSON. Only the object list is
    // expanded; an "include" in a template is refused as an unknown key.
    ExpandSceneParts(*it, folder_, source);
    for (std::size_t i = 0; i < it->size(); ++i)
      builder.Create((*it)[i], "objects[" + std::to_string(i) + "]");
  }
  builder.SetFields();

  // Check every template now, so that a bad one fails the load and not a
  // later Instantiate in the middle of a match.
  for (const auto& t : loaded->templates) {
    // Builds a trial copy that is never adopted and goes at the end of each turn. Ids the template
    // lacks are looked up among the new scene's objects, which are not in the world yet.
    ObjectBuilder check(world_, &assets_, source, findTemplate,
                        [&builder](std::string_view id) { return builder.FindObject(id); });
    check.Create(t->definition(), "template \"" + t->id() + "\"");
    check.SetFields();
  }

  for (const auto& [id, object] : builder.ids()) loaded->ids[id] = object->id();

  // The old objects go first, then the new templates and ids are installed, and only then are the
  // new objects adopted. Adopt runs OnCreate, which may call Instantiate, and that reads current_.
  world_.UnloadScene();
  Install(name, std::move(loaded));
  builder.Adopt();
  Log::Info("Scene " + name + " loaded.");
}

void Scenes::Install(const std::string& name, std::unique_ptr<Loaded> loaded) {
  active_ = name;
  // Frees the former scene's templates, so a pointer from FindTemplate is good only until the next
  // load.
  current_ = std::move(loaded);
}

const Template* Scenes::FindTemplate(std::string_view id) const {
  return current_ ? current_->FindTemplate(id) : nullptr;
}

GameObject& Scenes::Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation) {
  return world_.Instantiate(source, position, rotation);
}

// Runs the same passes as a scene load, with a builder for this one copy. Without an engine there
// are no assets, templates or scene ids to refer to, and a template that needs none of them can
// still be built.
GameObject& World::Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation) {
  Engine* engine = Engine::TryGet();
  Scenes* scenes = engine ? &engine->scenes() : nullptr;
  AssetStore* assets = engine ? &engine->assets() : nullptr;
  ObjectBuilder builder(
      *this, assets, source.source(),
      [scenes](std::string_view id) { return scenes ? scenes->FindTemplate(id) : nullptr; },
      [this, scenes](std::string_view id) -> GameObject* {
        if (scenes == nullptr || !scenes->current_) return nullptr;
        // Goes from text id to numeric id to object, so a scene object that has been destroyed is
        // not found.
        auto it = scenes->current_->ids.find(std::string(id));
        return it == scenes->current_->ids.end() ? nullptr : FindById(it->second);
      });
  GameObject& root = builder.Create(source.definition(), "template \"" + source.id() + "\"");
  builder.SetFields();
  // Replaces the root's own position and rotation from the template but keeps its scale. Done
  // before Adopt, so OnCreate already sees the final place.
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  builder.Adopt();
  return root;
}

// Takes effect at the next ProcessPending, so the caller's scene is still loaded when this
// returns.
void SceneManager::LoadScene(std::string name) { Scenes::Current().LoadScene(std::move(name)); }
const std::string& SceneManager::activeSceneName() { return Scenes::Current().activeSceneName(); }

}  // namespace engine
