#include "engine/Animator.hpp"

#include "engine/Reflection.hpp"

namespace engine {

// {"name": true, ...}: every value must be a boolean.
template <>
struct FieldCodec<std::map<std::string, bool>> {
  static void Read(const nlohmann::json& j, std::map<std::string, bool>& out, LoadContext&) {
    if (!j.is_object()) throw FieldError("expected an object of booleans, got " + DescribeJson(j));
    out.clear();
    for (const auto& [name, value] : j.items()) {
      if (!value.is_boolean()) throw FieldError("parameter \"" + name + "\": expected a boolean");
      out[name] = value.get<bool>();
    }
  }
};

bool Animator::GetBool(const std::string& name) const {
  auto found = parameters.find(name);
  return found != parameters.end() && found->second;
}

ENGINE_REGISTER_COMPONENT(Animator) {
  type.Field("parameters", &Animator::parameters).Method("SetEnabled", &Animator::SetEnabled);
}

}  // namespace engine
