// Scenes: loading scenes by name from JSON files in the scenes folder
// (game/assets/scenes/NAME.json).
//
// A scene file:
//   {"objects": [OBJECT, ...], "templates": [OBJECT, ...]}
// OBJECT:
//   {"id": "player", "name": "Player", "tag": "Player", "active": true,
//    "persistent": false, "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z],
//    "components": [{"type": "Door", "enabled": true, "speed": 1.5, ...}],
//    "children": [OBJECT, ...]}
// Every key but "components" is optional; "id" is needed only to refer to the
// object ({"ref": "player"}) and must be unique in the file. "rotation" is in
// Euler degrees. A component's keys other than "type" and "enabled" are fields.
// An object written {"include": "PART", "with": {"name": VALUE}, ...} is the
// object of parts/PART.json, its "$name" texts replaced by the values and its
// keys by the including object's others: one panel placed in several scenes.
//
// Loading replaces every object that is not kept across loads, then logs the
// info line "Scene NAME loaded.". A file with bad data throws LoadError naming
// the file, the object and the field; nothing of it is added to the world.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/LoadError.hpp"
#include "engine/Math.hpp"

namespace engine {

class AssetStore;
class GameObject;
class Template;
class World;

class Scenes {
 public:
  Scenes(World& world, AssetStore& assets, std::filesystem::path folder);
  ~Scenes();

  // The current engine's scenes.
  static Scenes& Current();

  // Asks for a scene load at the end of the current frame. An unknown scene
  // name is logged at error level and the current scene stays.
  void LoadScene(std::string name);
  // Loads at once (throws LoadError).
  void LoadSceneNow(const std::string& name);
  // Loads scene text at once, as if it were the file `name`.
  void LoadSceneFromText(const std::string& name, std::string_view text);
  // Runs a load asked for during the frame, if any.
  void ProcessPending();

  bool HasScene(std::string_view name) const;
  std::filesystem::path PathOf(std::string_view name) const;
  const std::string& activeSceneName() const { return active_; }
  bool loadPending() const { return !pending_.empty(); }
  const std::filesystem::path& folder() const { return folder_; }

  // Templates of the active scene by id.
  const Template* FindTemplate(std::string_view id) const;
  // Instantiates a template (see World::Instantiate).
  GameObject& Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation);

 private:
  friend class World;  // Instantiate resolves a template's references to scene objects
  struct Loaded;
  void Install(const std::string& name, std::unique_ptr<Loaded> loaded);

  World& world_;
  AssetStore& assets_;
  std::filesystem::path folder_;
  std::string active_;
  std::string pending_;
  std::unique_ptr<Loaded> current_;
};

// Scene loading for game code.
struct SceneManager {
  static void LoadScene(std::string name);
  static const std::string& activeSceneName();
};

// Scene names are plain words: letters, digits, '_', '-' and spaces, never a path.
bool IsValidSceneName(std::string_view name);

}  // namespace engine
