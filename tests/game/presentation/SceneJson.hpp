// Reaching into a scene file's JSON, for tests that start the program on a
// copy of a scene with a value changed.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace scene_json
