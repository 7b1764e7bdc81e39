// Building objects from scene data: the two passes shared by scene loading,
// template checks and Instantiate.
//
// Pass 1 (Create) makes every object and component of a definition, with its
// name, tag, flags and transform; pass 2 (SetFields) sets the fields, so that
// references may point forwards and backwards in the file. Nothing joins the
// world until Adopt: a file with bad data leaves the world untouched.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Reflection.hpp"

namespace engine {

class AssetStore;
class GameObject;
class Template;
class World;

// Parses JSON text; a syntax error throws LoadError "SOURCE: line L, column C: ...".
nlohmann::json ParseJsonText(std::string_view text, const std::string& source);

class ObjectBuilder final : public LoadContext {
 public:
  using TemplateLookup = std::function<const Template*(std::string_view)>;
  using OuterLookup = std::function<GameObject*(std::string_view)>;

  ObjectBuilder(World& world, AssetStore* assets, std::string source, TemplateLookup templates,
                OuterLookup outer = {});

  // Pass 1 for one object definition and its children; returns the root.
  GameObject& Create(const nlohmann::json& definition, const std::string& where);
  // Pass 2: every field of every component created so far.
  void SetFields();

  // Moves the built objects into the world (parents before children) and runs
  // OnCreate on their components, in file order. Returns the first root.
  GameObject* Adopt();

  const std::unordered_map<std::string, GameObject*>& ids() const { return ids_; }
  std::size_t objectCount() const { return objects_.size(); }

  GameObject* FindObject(std::string_view id) override;
  const Template* FindTemplate(std::string_view id) override;
  std::shared_ptr<Asset> LoadAsset(std::string_view path) override;
  std::shared_ptr<Asset> BuildAsset(const TypeInfo& type, const nlohmann::json& value) override;

 private:
  struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const nlohmann::json* definition;
    std::string where;
  };

  [[noreturn]] void Fail(const std::string& where, const std::string& message) const;
  GameObject& CreateObject(const nlohmann::json& definition, Transform* parent, const std::string& where);
  // The steps of CreateObject, each failing with the object's `label`: the
  // definition is an object of known keys; a text or flag key, or
  // `fallback` when it is absent; the transform's keys; the components,
  // whose fields wait for SetFields.
  void CheckObjectKeys(const nlohmann::json& definition, const std::string& label) const;
  std::string Text(const nlohmann::json& definition, const char* key, std::string fallback,
                   const std::string& label) const;
  bool Flag(const nlohmann::json& definition, const char* key, bool fallback, const std::string& label) const;
  void ReadTransform(const nlohmann::json& definition, Transform& transform, const std::string& label) const;
  void AddComponents(const nlohmann::json& list, GameObject& object, const std::string& label);

  World& world_;
  AssetStore* assets_;
  std::string source_;
  TemplateLookup templates_;
  OuterLookup outer_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<PendingComponent> pending_;
  std::unordered_map<std::string, GameObject*> ids_;
  std::string currentWhere_;
};

}  // namespace engine
