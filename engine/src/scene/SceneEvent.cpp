/*
 * Carries out the calls that scene data attaches to an event. Read turns a JSON list into calls,
 * finding each target object through the load context and each method through the type registry,
 * and AddCall stores the result. Invoke later makes the stored calls in order and then runs the
 * listeners. Between the two a target may disappear, so each call keeps an object id beside its
 * component pointer.
 */
#include "engine/SceneEvent.hpp"

#include <algorithm>

#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"
#include "engine/World.hpp"

namespace engine {
namespace {

using nlohmann::json;

// Conversion is strict, with one widening: a Float method accepts the integer 3, but an Int method
// refuses 3.0, because the JSON library keeps the two apart. A method of kind None refuses
// whatever value is given.
MethodArg ReadArg(const json& j, ArgKind kind, const std::string& method) {
  auto fail = [&]() -> MethodArg {
    throw FieldError("method " + method + " takes " + ToString(kind) + ", got " + DescribeJson(j));
  };
  switch (kind) {
    case ArgKind::None: return fail();
    case ArgKind::Bool: return j.is_boolean() ? MethodArg{j.get<bool>()} : fail();
    case ArgKind::Int: {
      if (!j.is_number_integer()) return fail();
      // Read as 64 bits first, so 3000000000 is seen whole and rejected here instead of being
      // narrowed to an int.
      const auto v = j.get<std::int64_t>();
      if (v < INT32_MIN || v > INT32_MAX) throw FieldError("the number " + j.dump() + " is out of range");
      return MethodArg{static_cast<int>(v)};
    }
    case ArgKind::Float: return j.is_number() ? MethodArg{j.get<float>()} : fail();
    case ArgKind::String: return j.is_string() ? MethodArg{j.get<std::string>()} : fail();
  }
  return fail();
}

}  // namespace

// The method is kept by address, so the MethodInfo must outlive the event.
void SceneEvent::AddCall(Component& target, const MethodInfo& method, MethodArg arg) {
  calls_.push_back({&target, target.gameObject().id(), &method, std::move(arg)});
}

void SceneEvent::Invoke() const {
  // Copies: a call may change this event (add listeners, load a scene).
  const auto calls = calls_;
  for (const Call& call : calls) {
    // The target may be gone since the event was set up; look it up by id
    // rather than trusting the pointer.
    Engine* engine = Engine::TryGet();
    // With no engine running, each stored call is skipped, yet the listeners below still run.
    GameObject* object = engine ? engine->world().FindById(call.objectId) : nullptr;
    if (object == nullptr) continue;
    const auto& components = object->components();
    // Only addresses are compared here; call.target is not dereferenced until it has been found
    // among the object's present components.
    const bool present = std::any_of(components.begin(), components.end(), [&](const auto& c) {
      return c.get() == call.target && !c->destroyed();
    });
    if (!present) continue;
    // The method's owner type makes the conversion, so the function receives the kind of pointer
    // it was registered for.
    call.method->call(call.method->owner->fromComponent(*call.target), call.arg);
  }
  // Copied after the calls, so a listener that a call adds runs in this same Invoke, while one
  // added by a listener waits for the next.
  const auto listeners = listeners_;
  for (const auto& listener : listeners)
    if (listener) listener();
}

void FieldCodec<SceneEvent>::Read(const json& j, SceneEvent& out, LoadContext& context) {
  if (!j.is_array()) throw FieldError("expected a list of calls, got " + DescribeJson(j));
  // Filled apart from `out`, so a bad entry anywhere in the list leaves `out` as it was.
  SceneEvent event;
  const TypeRegistry& registry = TypeRegistry::Instance();
  for (std::size_t i = 0; i < j.size(); ++i) {
    const json& c = j[i];
    // The index counts from 0: an error in the second entry begins with "call 1: ".
    const std::string entry = "call " + std::to_string(i) + ": ";
    try {
      if (!c.is_object()) throw FieldError("expected {\"target\", \"method\"...}, got " + DescribeJson(c));
      for (const auto& [key, value] : c.items())
        if (key != "target" && key != "component" && key != "method" && key != "arg")
          throw FieldError("unknown key \"" + key + "\" (a call has target, component, method and arg)");
      if (!c.contains("target") || !c["target"].is_string()) throw FieldError("needs a \"target\" object id");
      if (!c.contains("method") || !c["method"].is_string()) throw FieldError("needs a \"method\" name");
      const std::string targetId = c["target"].get<std::string>();
      const std::string method = c["method"].get<std::string>();
      GameObject* target = context.FindObject(targetId);
      if (target == nullptr) throw FieldError("no object has the id \"" + targetId + "\"");

      Component* component = nullptr;
      const MethodInfo* info = nullptr;
      if (c.contains("component")) {
        if (!c["component"].is_string()) throw FieldError("\"component\" must be a type name");
        const std::string typeName = c["component"].get<std::string>();
        const TypeInfo* type = registry.Find(typeName);
        if (type == nullptr || type->kind != TypeKind::Component)
          throw FieldError("unknown component type \"" + typeName + "\"");
        component = detail::ComponentOf(*target, type->type);
        info = type->FindMethod(method);
        if (info == nullptr) throw FieldError(typeName + " has no method \"" + method + "\"");
      } else {
        // Without a "component" key the first component in the object's order that has the method
        // wins. Data must name the type when two components share a method name.
        for (const auto& candidate : target->components()) {
          const TypeInfo* type = registry.Of(*candidate);
          if (type && (info = type->FindMethod(method)) != nullptr) {
            component = candidate.get();
            break;
          }
        }
        if (info == nullptr)
          throw FieldError("no component of \"" + targetId + "\" has a method \"" + method + "\"");
      }
      // Leaving "arg" out is allowed only for a method that takes none.
      MethodArg arg;
      if (c.contains("arg"))
        arg = ReadArg(c["arg"], info->arg, method);
      else if (info->arg != ArgKind::None)
        throw FieldError("method " + method + " needs an \"arg\": " + ToString(info->arg));
      event.AddCall(*component, *info, std::move(arg));
    } catch (const FieldError& e) {
      throw FieldError(entry + e.what());
    }
  }
  out = std::move(event);
}

}  // namespace engine
