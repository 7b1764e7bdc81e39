// Reaching into a scene file's JSON, for tests that start the program on a
// copy of a scene with a value changed.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace scene_json {

using json = nlohmann::json;

// The object of a scene with the id `id`, at any depth; null when none.
inline json* Find(json& objects, const std::string& id) {
  for (json& o : objects) {
    if (o.value("id", "") == id) return &o;
    if (o.contains("children"))
      if (json* found = Find(o["children"], id)) return found;
  }
  return nullptr;
}

// The component of `type` on `object`; a test failure (and an empty object) when none.
inline json& Component(json& object, const std::string& type) {
  for (json& c : object["components"])
    if (c["type"] == type) return c;
  ADD_FAILURE() << "no " << type << " on " << object.value("id", "?");
  static json none;
  return none;
}

// The level's scene file as the game ships it.
inline json LoadLevel() {
  std::ifstream file(VRAKEL_SOURCE_DIR "/game/assets/scenes/Game.json");
  return json::parse(file);
}

// The object `id` of `scene`; a test failure (and an empty object) when none.
inline json& Object(json& scene, const std::string& id) {
  json* o = Find(scene["objects"], id);
  EXPECT_NE(o, nullptr) << id;
  static json none = json::object();
  return o != nullptr ? *o : none;
}

// The player standing at (x, z), turned `yaw` degrees from north (+z) towards east.
inline void PlacePlayer(json& scene, double x, double z, double yaw) {
  Object(scene, "player")["position"] = {x, 0.904, z};
  Object(scene, "player")["rotation"] = {0.0, yaw, 0.0};
}

}  // namespace scene_json
