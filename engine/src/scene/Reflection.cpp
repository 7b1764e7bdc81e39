/*
 * Keeps the registry that lets data set fields and call methods by name, and turns JSON values
 * into typed C++ ones. Types are registered in one shared TypeRegistry during static
 * initialisation; member lookups then follow the base links from a type upwards. The readers in
 * detail check the shape of the JSON and throw FieldError saying what was expected. ReadStruct
 * runs the reader of the field a key names and puts that key in front of the error. Objects,
 * templates and assets are resolved through the LoadContext.
 */
#include "engine/Reflection.hpp"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/Asset.hpp"
#include "engine/GameObject.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/Template.hpp"
#include "engine/Transform.hpp"

namespace engine {

const char* ToString(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Bool: return "true or false";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a text";
  }
  return "?";
}

// Searches the type itself before its bases, so a field registered again in a derived type hides
// the base's. A base that is not registered ends the walk.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const TypeInfo* t = this; t != nullptr;) {
    for (const auto& f : t->fields)
      if (f.name == name) return &f;
    t = t->base ? TypeRegistry::Instance().Find(*t->base) : nullptr;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const TypeInfo* t = this; t != nullptr;) {
    for (const auto& m : t->methods)
      if (m.name == name) return &m;
    t = t->base ? TypeRegistry::Instance().Find(*t->base) : nullptr;
  }
  return nullptr;
}

// Lists the type's own fields first, then those of its bases. A name registered at two levels
// appears twice, though FindField only reaches the first.
std::vector<std::string> TypeInfo::FieldNames() const {
  std::vector<std::string> names;
  for (const TypeInfo* t = this; t != nullptr;) {
    for (const auto& f : t->fields) names.push_back(f.name);
    t = t->base ? TypeRegistry::Instance().Find(*t->base) : nullptr;
  }
  return names;
}

TypeRegistry& TypeRegistry::Instance() {
  // Built on the first call, so registrations from static objects in other files find it ready
  // whatever order they run in.
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second.get();
}

// typeid on the reference gives the object's actual class, so a component held as its base is
// still found under its own type.
const TypeInfo* TypeRegistry::Of(const Component& component) const { return Find(typeid(component)); }

TypeInfo& TypeRegistry::Add(TypeInfo info) {
  // Data names types by their registered name, so two types may not share one.
  // This runs during static initialisation: there is no one to throw to.
  if (auto it = byName_.find(info.name); it != byName_.end() && it->second->type != info.type) {
    std::fprintf(stderr, "Two types are registered as \"%s\" (%s and %s).\n", info.name.c_str(),
                 it->second->type.name(), info.type.name());
    std::abort();
  }
  // The entry lives on the heap, so the pointer kept in byName_ stays valid while the maps grow.
  // Its name is read through ref because info has been moved from.
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  TypeInfo& ref = *owned;
  byName_[ref.name] = &ref;
  byType_[ref.type] = std::move(owned);
  return ref;
}

bool TypeRegistry::Call(Component& component, std::string_view method, const MethodArg& arg) const {
  const TypeInfo* type = Of(component);
  const MethodInfo* info = type ? type->FindMethod(method) : nullptr;
  if (info == nullptr) return false;
  // The method may come from a base type, so the component is first converted to the class that
  // registered it: call expects a pointer to that class.
  info->call(info->owner->fromComponent(component), arg);
  return true;
}

void TypeRegistry::AddEnum(std::type_index type, std::string name,
                           std::vector<std::pair<std::string, std::int64_t>> values) {
  // Adding the same enumeration again replaces its name and values.
  enums_[type] = EnumInfo{std::move(name), std::move(values)};
}

const std::vector<std::pair<std::string, std::int64_t>>* TypeRegistry::EnumValues(
    std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second.values;
}

std::string TypeRegistry::EnumName(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? "enumeration" : it->second.name;
}

std::string DescribeJson(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    // Numbers and texts are shown with their value, lists and objects only by kind, which keeps
    // error messages short. dump adds the quotes and escapes of a text.
    case nlohmann::json::value_t::number_float: return "the number " + value.dump();
    case nlohmann::json::value_t::string: return "the text " + value.dump();
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

std::string Asset::className() const {
  if (const TypeInfo* info = TypeRegistry::Instance().Find(typeid(*this))) return info->name;
  return detail::TypeNameOf(typeid(*this));
}

namespace detail {

std::string Demangle(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence free as the deleter. When it fails, the
  // raw type name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string TypeNameOf(const std::type_info& type) {
  std::string name = Demangle(type);
  // The class name without its namespace (and without template arguments' namespaces).
  const auto angle = name.find('<');
  // Searching backwards from the first '<' keeps the cut out of the template arguments:
  // "engine::Ref<engine::Mesh>" becomes "Ref<engine::Mesh>". With no '<' the whole name is
  // searched.
  const auto colon = name.rfind("::", angle);
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The count must match exactly. Values ahead of a bad element are already in out when this throws.
void ReadFloats(const nlohmann::json& j, float* out, std::size_t count, const char* what) {
  if (!j.is_array() || j.size() != count)
    throw FieldError(std::string("expected ") + what + ", got " + DescribeJson(j));
  for (std::size_t i = 0; i < count; ++i) {
    if (!j[i].is_number())
      throw FieldError(std::string("expected ") + what + " of numbers, got " + DescribeJson(j[i]));
    out[i] = j[i].get<float>();
  }
}

void ReadColor(const nlohmann::json& j, Color& out) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (s.size() != 7 && s.size() != 9)
      throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump());
    if (s[0] != '#') throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump());
    // Alpha starts at 1, so a colour without one is opaque.
    float c[4] = {0, 0, 0, 1};
    // Takes two digits a turn. "#ff8000" gives 1, 128 / 255 (about 0.5) and 0, then stops at i =
    // 6; with nine characters that turn reads alpha.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      const int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
      if (hi < 0 || lo < 0) throw FieldError("expected hexadecimal digits in the colour " + j.dump());
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw FieldError("expected [r, g, b], [r, g, b, a] or \"#rrggbb\", got " + DescribeJson(j));
  float c[4] = {0, 0, 0, 1};
  ReadFloats(j, c, j.size(), j.size() == 3 ? "[r, g, b]" : "[r, g, b, a]");
  out = Color(c[0], c[1], c[2], c[3]);
}

// Accepts a registered name, matched with its case, or a whole number that is one of the
// registered values. A sum of two flags is therefore refused unless it is listed itself.
std::int64_t ReadEnum(const nlohmann::json& j, std::type_index type) {
  const TypeRegistry& registry = TypeRegistry::Instance();
  const auto* values = registry.EnumValues(type);
  if (values == nullptr) throw FieldError("this enumeration is not registered");
  if (j.is_string()) {
    const std::string name = j.get<std::string>();
    for (const auto& [n, v] : *values)
      if (n == name) return v;
    std::string names;
    for (const auto& [n, v] : *values) names += (names.empty() ? "" : ", ") + n;
    throw FieldError("\"" + name + "\" is not a " + registry.EnumName(type) + " (one of " + names + ")");
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    for (const auto& entry : *values)
      if (entry.second == v) return v;
    throw FieldError(std::to_string(v) + " is not a value of " + registry.EnumName(type));
  }
  throw FieldError("expected a " + registry.EnumName(type) + " name, got " + DescribeJson(j));
}

GameObject* ReadObjectRef(const nlohmann::json& j, LoadContext& context) {
  // Null is a valid "no object". An unknown id throws instead, so a null result always comes from
  // a null in the data.
  if (j.is_null()) return nullptr;
  if (!j.is_object() || j.size() != 1 || !j.contains("ref") || !j["ref"].is_string())
    throw FieldError("expected a reference {\"ref\": \"objectId\"} or null, got " + DescribeJson(j));
  const std::string id = j["ref"].get<std::string>();
  GameObject* object = context.FindObject(id);
  if (object == nullptr) throw FieldError("no object has the id \"" + id + "\"");
  return object;
}

Component* ComponentOf(GameObject& object, std::type_index type) {
  // The transform is answered directly, without a search through the component list.
  if (type == std::type_index(typeid(Transform))) return &object.transform();
  for (const auto& c : object.components()) {
    const Component& component = *c;  // named, so typeid reads the object without side effects
    const std::type_index actual = typeid(component);
    // The first match in the object's component order wins, be it the exact type or a derived one.
    if (actual == type) return c.get();
    // Derived types: ask the registry whether this one is a `type`.
    for (const TypeInfo* t = TypeRegistry::Instance().Find(actual); t && t->base;) {
      // The base is compared before it is looked up, so a wanted type that is not registered still
      // matches through a registered child.
      if (*t->base == type) return c.get();
      t = TypeRegistry::Instance().Find(*t->base);
    }
  }
  const TypeInfo* wanted = TypeRegistry::Instance().Find(type);
  throw FieldError("the object \"" + object.name() + "\" has no " +
                   (wanted ? wanted->name : std::string(type.name())) + " component");
}

const Template* ReadTemplateRef(const nlohmann::json& j, LoadContext& context) {
  if (j.is_null()) return nullptr;
  if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string())
    throw FieldError("expected a template {\"template\": \"id\"} or null, got " + DescribeJson(j));
  const std::string id = j["template"].get<std::string>();
  const Template* t = context.FindTemplate(id);
  if (t == nullptr) throw FieldError("no template has the id \"" + id + "\"");
  return t;
}

// Takes a path, {"asset": "path"}, or an object that describes the asset in place. Either way the
// result must be of the wanted type or derived from it.
std::shared_ptr<Asset> ReadAsset(const nlohmann::json& j, const std::type_info& type, LoadContext& context) {
  if (j.is_null()) return nullptr;
  const TypeRegistry& registry = TypeRegistry::Instance();
  const TypeInfo* wanted = registry.Find(type);
  const std::string wantedName = wanted ? wanted->name : TypeNameOf(type);
  std::shared_ptr<Asset> asset;
  // Only an object with "asset" as its single key is a path; with further keys it is built in
  // place.
  if (j.is_object() && j.size() == 1 && j.contains("asset")) {
    if (!j["asset"].is_string())
      throw FieldError("expected an asset path text, got " + DescribeJson(j["asset"]));
    const std::string path = j["asset"].get<std::string>();
    asset = context.LoadAsset(path);
    if (asset == nullptr) throw FieldError("no asset at \"" + path + "\"");
  } else if (j.is_object()) {
    // Without a "class" key, the asset is built as the type the field asks for.
    const TypeInfo* actual = wanted;
    if (j.contains("class")) {
      if (!j["class"].is_string())
        throw FieldError("expected a class name text, got " + DescribeJson(j["class"]));
      actual = registry.Find(j["class"].get<std::string>());
      // The kind is checked because components and other types share the same name table.
      if (actual == nullptr || actual->kind != TypeKind::Asset)
        throw FieldError("unknown asset class \"" + j["class"].get<std::string>() + "\"");
    }
    if (actual == nullptr) throw FieldError("the asset type " + wantedName + " is not registered");
    asset = context.BuildAsset(*actual, j);
  } else {
    throw FieldError("expected an asset {\"asset\": \"path\"} or an object, got " + DescribeJson(j));
  }
  // Is it a `type`? Walk the registered bases of its class.
  const Asset& built = *asset;
  // Begins with the asset's own class, so an exact match passes at once. An asset whose class is
  // not registered fails here, even if it was loaded.
  for (const TypeInfo* t = registry.Find(typeid(built)); t != nullptr;
       t = t->base ? registry.Find(*t->base) : nullptr)
    if (t->type == std::type_index(type)) return asset;
  throw FieldError("the asset is a " + asset->className() + ", not a " + wantedName);
}

// self must point to an object of the given type, as the field readers get it untyped. Fields the
// JSON leaves out keep their values; those read before an error stay changed.
void ReadStruct(const nlohmann::json& j, void* self, const std::type_info& type, LoadContext& context) {
  const TypeInfo* info = TypeRegistry::Instance().Find(type);
  if (info == nullptr) throw FieldError("the type " + TypeNameOf(type) + " is not registered");
  if (!j.is_object())
    throw FieldError("expected an object of " + info->name + " fields, got " + DescribeJson(j));
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* field = info->FindField(key);
    if (field == nullptr) throw FieldError("unknown field \"" + key + "\" of " + info->name);
    try {
      field->read(self, value, context);
    } catch (const FieldError& e) {
      // Nested structs each add their own key, so the message reads as a path from the outer field
      // to the inner one: field "a": field "b": and then the cause.
      throw FieldError("field \"" + key + "\": " + e.what());
    }
  }
}

}  // namespace detail

}  // namespace engine
