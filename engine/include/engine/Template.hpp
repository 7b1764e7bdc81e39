// Template: an object definition from scene data that World::Instantiate
// copies at a position and rotation (pickups, effects). Templates live in a
// scene's "templates" list and are checked when the scene loads.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Template {
 public:
  Template(std::string id, nlohmann::json definition, std::string source)
      : id_(std::move(id)), definition_(std::move(definition)), source_(std::move(source)) {}

  const std::string& id() const { return id_; }
  const nlohmann::json& definition() const { return definition_; }
  // The file it came from, for error texts.
  const std::string& source() const { return source_; }

 private:
  std::string id_;
  nlohmann::json definition_;
  std::string source_;
};

}  // namespace engine
