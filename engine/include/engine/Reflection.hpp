// Reflection: the registry of component, asset and struct types with their
// fields and callable methods, so that scene data can build and set them and
// scene events and messages can call them by name.
//
// Each type registers itself once, in its own source file:
//
//   ENGINE_REGISTER_COMPONENT(Door) {
//     type.Field("speed", &Door::speed)
//         .Field("key", &Door::key)                  // reference to a component
//         .Field("onOpened", &Door::onOpened)        // SceneEvent
//         .Method("Close", &Door::Close);
//   }
//
// Field types understood in data (see FieldCodec below): bool, integers,
// float, double, std::string, registered enums (by name or number), Vector2,
// Vector3, Vector4, Color ([r, g, b(, a)] or "#rrggbb(aa)"), Quaternion (Euler
// degrees [x, y, z]), std::vector of any of them, GameObject*, Transform* and
// pointers to components ({"ref": "objectId"}, or null), const Template*
// ({"template": "id"}), SceneEvent, std::shared_ptr to an asset type
// ({"asset": "path"} or an inline object), and registered struct types
// (a JSON object of their fields).
//
// Callable methods take no argument or one bool, int, float or text.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/LoadError.hpp"
#include "engine/Math.hpp"
#include "engine/MethodArg.hpp"

namespace engine {

class Asset;
class Component;
class GameObject;
class SceneEvent;
class Template;
class Transform;
struct TypeInfo;

// A field value that does not fit its field; the loader adds where it was.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What field readers need from the loader: references by id and assets by path.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // The object with this id in the data being loaded, or null.
  virtual GameObject* FindObject(std::string_view id) = 0;
  virtual const Template* FindTemplate(std::string_view id) = 0;
  // Loads an asset by resource path; null when there is none.
  virtual std::shared_ptr<Asset> LoadAsset(std::string_view path) = 0;
  // Builds an asset of `type` from an inline JSON object.
  virtual std::shared_ptr<Asset> BuildAsset(const TypeInfo& type, const nlohmann::json& value) = 0;
};

struct FieldInfo {
  std::string name;
  const TypeInfo* owner = nullptr;  // the type that registered it
  std::function<void(void* self, const nlohmann::json& value, LoadContext& context)> read;
};

struct MethodInfo {
  std::string name;
  const TypeInfo* owner = nullptr;  // the type that registered it; call with owner->fromComponent(c)
  ArgKind arg = ArgKind::None;
  std::function<void(void* self, const MethodArg& arg)> call;
};

enum class TypeKind { Component, Asset, Struct };

struct TypeInfo {
  std::string name;
  TypeKind kind = TypeKind::Struct;
  std::type_index type = typeid(void);
  // The registered base whose fields and methods this type inherits, if any.
  std::optional<std::type_index> base;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  std::function<std::unique_ptr<Component>()> makeComponent;  // components
  std::function<std::shared_ptr<Asset>()> makeAsset;          // assets
  // The object viewed as this type, for fields and methods; null if it is not one.
  std::function<void*(Component&)> fromComponent;
  std::function<void*(Asset&)> fromAsset;
  // Assets: see TypeBuilder::ReadOnly.
  bool readOnly = false;

  // Own fields first, then the base's.
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  std::vector<std::string> FieldNames() const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The registered type of a component's dynamic type, or null.
  const TypeInfo* Of(const Component& component) const;
  // Finds a method of the component's type (or its bases) and calls it.
  // Returns false when the type has no such method.
  bool Call(Component& component, std::string_view method, const MethodArg& arg) const;

  TypeInfo& Add(TypeInfo info);

  // Enumerations: names and values.
  void AddEnum(std::type_index type, std::string name,
               std::vector<std::pair<std::string, std::int64_t>> values);
  const std::vector<std::pair<std::string, std::int64_t>>* EnumValues(std::type_index type) const;
  std::string EnumName(std::type_index type) const;

 private:
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
  struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, std::int64_t>> values;
  };
  std::unordered_map<std::type_index, EnumInfo> enums_;
};

// A short description of a JSON value's kind, for error texts ("a string").
std::string DescribeJson(const nlohmann::json& value);

// ---------------------------------------------------------------------------
// Field codecs: how a C++ field type is read from JSON.

namespace detail {
void ReadStruct(const nlohmann::json& j, void* self, const std::type_info& type, LoadContext& context);
}

// The general case: a registered struct, read from a JSON object of its
// fields. The specialisations below cover every other field type.
template <class T, class Enable = void>
struct FieldCodec {
  static_assert(std::is_class_v<T> && std::is_default_constructible_v<T>,
                "this field type cannot be read from scene data");
  static void Read(const nlohmann::json& j, T& out, LoadContext& context) {
    T value{};
    detail::ReadStruct(j, &value, typeid(T), context);
    out = std::move(value);
  }
};

template <>
struct FieldCodec<bool> {
  static void Read(const nlohmann::json& j, bool& out, LoadContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + DescribeJson(j));
    out = j.get<bool>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const nlohmann::json& j, T& out, LoadContext&) {
    if (j.is_number_unsigned()) {
      auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        throw FieldError("the number " + j.dump() + " is out of range");
      out = static_cast<T>(v);
    } else if (j.is_number_integer()) {
      auto v = j.get<std::int64_t>();
      if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          (v > 0 &&
           static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
        throw FieldError("the number " + j.dump() + " is out of range");
      out = static_cast<T>(v);
    } else {
      throw FieldError("expected a whole number, got " + DescribeJson(j));
    }
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const nlohmann::json& j, T& out, LoadContext&) {
    if (!j.is_number()) throw FieldError("expected a number, got " + DescribeJson(j));
    out = j.get<T>();
  }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const nlohmann::json& j, std::string& out, LoadContext&) {
    if (!j.is_string()) throw FieldError("expected a text, got " + DescribeJson(j));
    out = j.get_ref<const std::string&>();
  }
};

namespace detail {
void ReadFloats(const nlohmann::json& j, float* out, std::size_t count, const char* what);
void ReadColor(const nlohmann::json& j, Color& out);
std::int64_t ReadEnum(const nlohmann::json& j, std::type_index type);
// The object an {"ref": "id"} value names; null for JSON null.
GameObject* ReadObjectRef(const nlohmann::json& j, LoadContext& context);
Component* ComponentOf(GameObject& object, std::type_index type);
// The demangled full name ("ns::Outer<int>").
std::string Demangle(const std::type_info& type);
std::string TypeNameOf(const std::type_info& type);
const Template* ReadTemplateRef(const nlohmann::json& j, LoadContext& context);
std::shared_ptr<Asset> ReadAsset(const nlohmann::json& j, const std::type_info& type, LoadContext& context);
}  // namespace detail

template <>
struct FieldCodec<glm::vec2> {
  static void Read(const nlohmann::json& j, glm::vec2& out, LoadContext&) {
    detail::ReadFloats(j, &out.x, 2, "[x, y]");
  }
};
template <>
struct FieldCodec<glm::vec3> {
  static void Read(const nlohmann::json& j, glm::vec3& out, LoadContext&) {
    detail::ReadFloats(j, &out.x, 3, "[x, y, z]");
  }
};
// Vector4 and Color share a type; both accept the colour forms too.
template <>
struct FieldCodec<glm::vec4> {
  static void Read(const nlohmann::json& j, glm::vec4& out, LoadContext&) { detail::ReadColor(j, out); }
};
template <>
struct FieldCodec<Quaternion> {
  static void Read(const nlohmann::json& j, Quaternion& out, LoadContext&) {
    Vector3 euler;
    detail::ReadFloats(j, &euler.x, 3, "Euler angles [x, y, z]");
    out = FromEuler(euler);
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const nlohmann::json& j, E& out, LoadContext&) {
    out = static_cast<E>(detail::ReadEnum(j, typeid(E)));
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& context) {
    if (!j.is_array()) throw FieldError("expected a list, got " + DescribeJson(j));
    std::vector<T> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Read(j[i], values[i], context);
      } catch (const FieldError& e) {
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
    }
    out = std::move(values);
  }
};

template <>
struct FieldCodec<GameObject*> {
  static void Read(const nlohmann::json& j, GameObject*& out, LoadContext& context) {
    out = detail::ReadObjectRef(j, context);
  }
};

template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(const nlohmann::json& j, T*& out, LoadContext& context) {
    GameObject* object = detail::ReadObjectRef(j, context);
    out = object ? dynamic_cast<T*>(detail::ComponentOf(*object, typeid(T))) : nullptr;
  }
};

template <>
struct FieldCodec<const Template*> {
  static void Read(const nlohmann::json& j, const Template*& out, LoadContext& context) {
    out = detail::ReadTemplateRef(j, context);
  }
};

template <>
struct FieldCodec<SceneEvent> {
  static void Read(const nlohmann::json& j, SceneEvent& out, LoadContext& context);
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Read(const nlohmann::json& j, std::shared_ptr<T>& out, LoadContext& context) {
    out = std::dynamic_pointer_cast<T>(detail::ReadAsset(j, typeid(T), context));
  }
};

// ---------------------------------------------------------------------------
// Registration.

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class Owner, class F>
  TypeBuilder& Field(std::string name, F Owner::*member) {
    info_.fields.push_back(
        {std::move(name), &info_, [member](void* self, const nlohmann::json& j, LoadContext& context) {
           FieldCodec<F>::Read(j, static_cast<T*>(self)->*member, context);
         }});
    return *this;
  }

  template <class Owner, class R>
  TypeBuilder& Method(std::string name, R (Owner::*method)()) {
    info_.methods.push_back({std::move(name), &info_, ArgKind::None,
                             [method](void* self, const MethodArg&) { (static_cast<T*>(self)->*method)(); }});
    return *this;
  }
  template <class Owner, class R, class A>
  TypeBuilder& Method(std::string name, R (Owner::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_.methods.push_back(
        {std::move(name), &info_, KindOf<Arg>(), [method](void* self, const MethodArg& arg) {
           (static_cast<T*>(self)->*method)(std::get<Arg>(arg));
         }});
    return *this;
  }

  // Assets only: the class is plain data that nothing changes once loaded,
  // with no caches and no other assets in its fields, so an asset store keeps
  // its loaded assets across a reset instead of building them again.
  TypeBuilder& ReadOnly() {
    info_.readOnly = true;
    return *this;
  }

  // Inherits the fields and methods registered for Base (components and
  // assets only: plain structs cannot inherit).
  template <class Base>
  TypeBuilder& Inherits() {
    static_assert(std::is_base_of_v<Base, T>);
    info_.base = std::type_index(typeid(Base));
    return *this;
  }

 private:
  template <class Arg>
  static constexpr ArgKind KindOf() {
    if constexpr (std::is_same_v<Arg, bool>)
      return ArgKind::Bool;
    else if constexpr (std::is_same_v<Arg, int>)
      return ArgKind::Int;
    else if constexpr (std::is_same_v<Arg, float>)
      return ArgKind::Float;
    else {
      static_assert(std::is_same_v<Arg, std::string>,
                    "callable methods take bool, int, float or std::string");
      return ArgKind::String;
    }
  }

  TypeInfo& info_;
};

namespace detail {
template <class T>
struct TypeRegistrar {
  TypeRegistrar(const char* name, TypeKind kind, void (*build)(TypeBuilder<T>&)) {
    TypeInfo info;
    info.name = name;
    info.kind = kind;
    info.type = typeid(T);
    if constexpr (std::is_base_of_v<Component, T>) {
      if constexpr (std::is_default_constructible_v<T>)
        info.makeComponent = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
      info.fromComponent = [](Component& c) -> void* { return dynamic_cast<T*>(&c); };
    } else if constexpr (std::is_base_of_v<Asset, T>) {
      if constexpr (std::is_default_constructible_v<T>)
        info.makeAsset = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
      info.fromAsset = [](Asset& a) -> void* { return dynamic_cast<T*>(&a); };
    }
    TypeInfo& added = TypeRegistry::Instance().Add(std::move(info));
    TypeBuilder<T> builder(added);
    build(builder);
  }
};
struct EnumRegistrar {
  EnumRegistrar(std::type_index type, const char* name,
                std::vector<std::pair<std::string, std::int64_t>> values) {
    TypeRegistry::Instance().AddEnum(type, name, std::move(values));
  }
};
}  // namespace detail

}  // namespace engine

#define ENGINE_REFLECT_CAT2(a, b) a##b
#define ENGINE_REFLECT_CAT(a, b) ENGINE_REFLECT_CAT2(a, b)

#define ENGINE_REGISTER_TYPE_(Type, Kind)                                                        \
  static void ENGINE_REFLECT_CAT(engineRegister_, Type)(::engine::TypeBuilder<Type> & type);     \
  static const ::engine::detail::TypeRegistrar<Type> ENGINE_REFLECT_CAT(engineRegistrar_, Type){ \
      #Type, Kind, &ENGINE_REFLECT_CAT(engineRegister_, Type)};                                  \
  static void ENGINE_REFLECT_CAT(engineRegister_, Type)([[maybe_unused]] ::engine::TypeBuilder<Type> & type)

// Registers a component type under its class name; the block that follows
// declares its fields and methods through `type`.
#define ENGINE_REGISTER_COMPONENT(Type) ENGINE_REGISTER_TYPE_(Type, ::engine::TypeKind::Component)
// Registers a settings-asset type (derived from engine::Asset).
#define ENGINE_REGISTER_ASSET(Type) ENGINE_REGISTER_TYPE_(Type, ::engine::TypeKind::Asset)
// Registers a plain struct read from a JSON object of its fields.
#define ENGINE_REGISTER_STRUCT(Type) ENGINE_REGISTER_TYPE_(Type, ::engine::TypeKind::Struct)
// Registers an enumeration's names:
//   ENGINE_REGISTER_ENUM(LoggerProvider, {{"None", 0}, {"Engine", 1}});
#define ENGINE_REGISTER_ENUM(Type, ...)                                                \
  static const ::engine::detail::EnumRegistrar ENGINE_REFLECT_CAT(engineEnum_, Type) { \
    typeid(Type), #Type, __VA_ARGS__                                                   \
  }
