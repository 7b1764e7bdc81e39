// The settings enumerations' names, registered with the engine's type
// registry from their one list each (Providers.hpp), so settings assets can
// name enumerators and log lines print them.
#include "zorva/settings/Providers.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/Reflection.hpp"

namespace zorva {
namespace {

template <class E>
std::vector<std::pair<std::string, std::int64_t>> NamesOf() {
  std::vector<std::pair<std::string, std::int64_t>> values;
  for (const auto& entry : EnumTable<E>::entries)
    values.emplace_back(std::string(entry.name), static_cast<std::int64_t>(entry.value));
  return values;
}

#define ZORVA_REGISTER_SETTINGS_ENUM(Type) \
  const engine::detail::EnumRegistrar registered##Type{typeid(Type), #Type, NamesOf<Type>()};
ZORVA_SETTINGS_ENUMS(ZORVA_REGISTER_SETTINGS_ENUM)
#undef ZORVA_REGISTER_SETTINGS_ENUM

}  // namespace
}  // namespace zorva
