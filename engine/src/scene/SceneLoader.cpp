/*
 * Turns JSON definitions into game objects and reports bad data as a LoadError that names the
 * source and the place. ObjectBuilder is driven in the order Create, SetFields, Adopt: the first
 * builds objects the builder owns and queues their components, the second works through that
 * queue, and the third hands the objects over to the world. The queue points into the JSON, so the
 * definitions must stay alive and unchanged until SetFields is done. While fields are read, the
 * builder itself is the context that resolves ids, templates and assets.
 */
#include "scene/SceneLoader.hpp"

#include <algorithm>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/JsonText.hpp"
#include "engine/LoadError.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/Template.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace engine {
namespace {

using nlohmann::json;

// CheckObjectKeys rejects a key that is not listed here, so a new object key must be added to this
// list as well as to the code that reads it.
const char* const kObjectKeys[] = {"id",       "name",     "tag",   "active",     "persistent",
                                   "position", "rotation", "scale", "components", "children"};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// How an object is named in error texts: its id, else its name, else its place.
std::string Describe(const json& def, const std::string& where) {
  if (def.is_object()) {
    if (auto it = def.find("id"); it != def.end() && it->is_string())
      return "object " + Quote(it->get<std::string>());
    if (auto it = def.find("name"); it != def.end() && it->is_string())
      return "object " + Quote(it->get<std::string>());
  }
  // Also reached for a definition that is not an object at all, which has no id or name to show.
  return "object " + where;
}

}  // namespace

json ParseJsonText(std::string_view text, const std::string& source) {
  try {
    return ParseJson(text, /*comments=*/true);
  } catch (const JsonTextError& e) {
    throw LoadError(source + ": " + e.what());
  } catch (const json::parse_error& e) {
    // The byte where parsing stopped.
    const std::size_t stopped = e.byte > 0 ? e.byte - 1 : 0;
    std::string what = e.what();
    // nlohmann's text: "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    throw LoadError(source + ": " + JsonPlace(text, stopped) + ": JSON " + what);
  } catch (const json::out_of_range& e) {
    // A number beyond a double ("1e400"); nlohmann names it but not where it is.
    std::string what = e.what();
    // Drops the bracketed exception tag, up to and including "] ".
    if (auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    throw LoadError(source + ": JSON " + what);
  }
}

// `assets` may be null and both lookups may be empty. Asset requests then throw a FieldError,
// FindTemplate returns null, and FindObject knows only the ids built here.
ObjectBuilder::ObjectBuilder(World& world, AssetStore* assets, std::string source, TemplateLookup templates,
                             OuterLookup outer)
    : world_(world),
      assets_(assets),
      source_(std::move(source)),
      templates_(std::move(templates)),
      outer_(std::move(outer)) {}

void ObjectBuilder::Fail(const std::string& where, const std::string& message) const {
  throw LoadError(source_ + ": " + where + ": " + message);
}

// May be called for several roots before SetFields. Ids gather in one map, so they must be unique
// across all of those roots, not just within one tree.
GameObject& ObjectBuilder::Create(const json& definition, const std::string& where) {
  return CreateObject(definition, nullptr, where);
}

// Works depth first and stores each object before its children. Adopt relies on this order to meet
// parents first and to find the first root at the front of objects_.
GameObject& ObjectBuilder::CreateObject(const json& def, Transform* parent, const std::string& where) {
  // A template's root is named as the template, so errors point at it.
  const std::string label =
      parent == nullptr && where.rfind("template", 0) == 0 ? where : Describe(def, where);
  CheckObjectKeys(def, label);

  const std::string id = Text(def, "id", "", label);
  auto object =
      std::make_unique<GameObject>(world_, Text(def, "name", id.empty() ? "GameObject" : id, label));
  GameObject& ref = *object;
  ref.SetTag(Text(def, "tag", "Untagged", label));
  if (!id.empty()) {
    // emplace leaves an existing entry alone and reports false, which is how a repeated id is
    // noticed.
    if (!ids_.emplace(id, &ref).second) Fail(label, "the id " + Quote(id) + " is used twice");
  }
  // Only the owning pointer moves, so `ref` and the addresses in ids_ stay valid as the vector
  // grows.
  objects_.push_back(std::move(object));

  Transform& t = ref.transform();
  // The parent is set before the transform is read, because position, rotation and scale are given
  // relative to it.
  if (parent) t.SetParent(parent, /*worldPositionStays=*/false);
  ReadTransform(def, t, label);
  ref.SetActive(Flag(def, "active", true, label));
  if (Flag(def, "persistent", false, label)) {
    if (parent) Fail(label, "only a root object can be kept across scene loads");
    world_.DontDestroyOnLoad(ref);
  }

  if (auto it = def.find("components"); it != def.end()) AddComponents(*it, ref, label);
  if (auto it = def.find("children"); it != def.end()) {
    if (!it->is_array()) Fail(label, "key \"children\": expected a list, got " + DescribeJson(*it));
    // The path grows with depth: the third child of a definition at "a" is at "a.children[2]". It
    // serves as the name in errors when the child has neither id nor name.
    for (std::size_t i = 0; i < it->size(); ++i)
      CreateObject((*it)[i], &t, where + ".children[" + std::to_string(i) + "]");
  }
  return ref;
}

void ObjectBuilder::CheckObjectKeys(const json& def, const std::string& label) const {
  if (!def.is_object()) Fail(label, "expected an object definition, got " + DescribeJson(def));
  for (const auto& [key, value] : def.items()) {
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys))
      Fail(label, "unknown key " + Quote(key) +
                      " (an object has id, name, tag, active, persistent, position, "
                      "rotation, scale, components and children)");
  }
}

// The fallback is for an absent key only. A key that is present with another type, null included,
// fails the load.
std::string ObjectBuilder::Text(const json& def, const char* key, std::string fallback,
                                const std::string& label) const {
  auto it = def.find(key);
  if (it == def.end()) return fallback;
  if (!it->is_string())
    Fail(label, std::string("key \"") + key + "\": expected a text, got " + DescribeJson(*it));
  return it->get<std::string>();
}

// As strict as Text: 1 or "true" is an error, not a true flag.
bool ObjectBuilder::Flag(const json& def, const char* key, bool fallback, const std::string& label) const {
  auto it = def.find(key);
  if (it == def.end()) return fallback;
  if (!it->is_boolean())
    Fail(label, std::string("key \"") + key + "\": expected true or false, got " + DescribeJson(*it));
  return it->get<bool>();
}

void ObjectBuilder::ReadTransform(const json& def, Transform& t, const std::string& label) const {
  try {
    Vector3 v;
    // An absent key leaves that part of the transform as it was. `v` is shared by the three
    // blocks, each filling it before use.
    if (auto it = def.find("position"); it != def.end()) {
      // Writes three floats starting at v.x, so this depends on x, y and z lying next to each
      // other in Vector3.
      detail::ReadFloats(*it, &v.x, 3, "[x, y, z]");
      t.SetLocalPosition(v);
    }
    if (auto it = def.find("rotation"); it != def.end()) {
      detail::ReadFloats(*it, &v.x, 3, "Euler angles [x, y, z]");
      t.SetLocalRotation(FromEuler(v));
    }
    if (auto it = def.find("scale"); it != def.end()) {
      detail::ReadFloats(*it, &v.x, 3, "[x, y, z]");
      t.SetLocalScale(v);
    }
  } catch (const FieldError& e) {
    // A FieldError does not know which object it concerns; the label is added here as it becomes a
    // LoadError.
    Fail(label, std::string("transform: ") + e.what());
  }
}

void ObjectBuilder::AddComponents(const json& list, GameObject& object, const std::string& label) {
  if (!list.is_array()) Fail(label, "key \"components\": expected a list, got " + DescribeJson(list));
  const TypeRegistry& registry = TypeRegistry::Instance();
  for (const json& cdef : list) {
    if (!cdef.is_object()) Fail(label, "a component must be an object, got " + DescribeJson(cdef));
    auto typeIt = cdef.find("type");
    if (typeIt == cdef.end() || !typeIt->is_string()) Fail(label, "a component needs a \"type\" text");
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* type = registry.Find(typeName);
    if (type == nullptr || type->kind != TypeKind::Component)
      Fail(label, "unknown component type " + Quote(typeName));
    // A type can be registered without a factory; it is known by name but cannot be created from a
    // scene.
    if (!type->makeComponent) Fail(label, "the component type " + typeName + " cannot be made from data");
    const std::string where = label + ", component " + typeName;
    // create=false puts OnCreate off until Adopt, when the fields have their values and the object
    // is in the world.
    Component& component = object.AddComponent(type->makeComponent(), /*create=*/false);
    if (auto en = cdef.find("enabled"); en != cdef.end()) {
      if (!en->is_boolean()) Fail(where, "key \"enabled\": expected true or false, got " + DescribeJson(*en));
      component.SetEnabled(en->get<bool>());
    }
    // Stores the address of the list's own element, not a copy. The field keys are not checked
    // until SetFields.
    pending_.push_back({&component, type, &cdef, where});
  }
}

// Runs after all Create calls, so a field may refer to an object that is defined later than its
// own.
void ObjectBuilder::SetFields() {
  for (const PendingComponent& p : pending_) {
    void* self = nullptr;
    for (const auto& [key, value] : p.definition->items()) {
      // AddComponents has already dealt with these two keys, and they are not fields.
      if (key == "type" || key == "enabled") continue;
      const FieldInfo* field = p.type->FindField(key);
      if (field == nullptr) {
        std::string known;
        for (const auto& n : p.type->FieldNames()) known += (known.empty() ? "" : ", ") + n;
        Fail(p.where, "unknown field " + Quote(key) +
                          (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
      }
      // Worked out anew for each field, since the owner belongs to the field and may differ from
      // one field to the next.
      self = field->owner->fromComponent(*p.component);
      // BuildAsset reads this during field->read, so errors inside an asset written in place can
      // name the field that holds it.
      currentWhere_ = p.where + ", field " + Quote(key);
      try {
        field->read(self, value, *this);
      } catch (const FieldError& e) {
        Fail(p.where + ", field " + Quote(key), e.what());
      }
    }
  }
  // Emptied so that a second SetFields would not apply the same definitions again.
  pending_.clear();
}

// Uses two loops so that every object has joined the world before the first OnCreate runs and may
// look for the others. Returns null when nothing was built.
GameObject* ObjectBuilder::Adopt() {
  GameObject* first = objects_.empty() ? nullptr : objects_.front().get();
  std::vector<GameObject*> adopted;
  adopted.reserve(objects_.size());
  for (auto& o : objects_) adopted.push_back(&world_.Adopt(std::move(o)));
  objects_.clear();
  for (GameObject* o : adopted) {
    // A copy: OnCreate may add components, which run their own OnCreate.
    std::vector<Component*> components;
    for (const auto& c : o->components()) components.push_back(c.get());
    for (Component* c : components) world_.RunOnCreate(*c);
  }
  return first;
}

// Ids of this build come first, so they hide an equal id known to the outer lookup. Returns null
// when neither has it.
GameObject* ObjectBuilder::FindObject(std::string_view id) {
  if (auto it = ids_.find(std::string(id)); it != ids_.end()) return it->second;
  return outer_ ? outer_(id) : nullptr;
}

const Template* ObjectBuilder::FindTemplate(std::string_view id) {
  return templates_ ? templates_(id) : nullptr;
}

std::shared_ptr<Asset> ObjectBuilder::LoadAsset(std::string_view path) {
  // Thrown as a FieldError so that SetFields can add the component and field to the message.
  if (assets_ == nullptr) throw FieldError("assets cannot be loaded here");
  return assets_->LoadAny(path);
}

std::shared_ptr<Asset> ObjectBuilder::BuildAsset(const TypeInfo& type, const nlohmann::json& value) {
  if (assets_ == nullptr) throw FieldError("assets cannot be built here");
  return assets_->Build(type, value, source_ + ": " + currentWhere_);
}

}  // namespace engine
