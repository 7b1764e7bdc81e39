/*
 * Maps a runtime type to one shared instance whose static type is erased, so a caller must resolve
 * with the very type that was used to register.
 */
#include "zorva/kernel/DependencyContainer.hpp"

#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {

void DependencyContainer::RegisterAs(const std::type_info& key, std::shared_ptr<void> instance) {
  // Registering the same key again replaces the earlier instance.
  container[std::type_index(key)] = std::move(instance);
}

std::shared_ptr<void> DependencyContainer::ResolveAs(const std::type_info& key) const {
  auto it = container.find(std::type_index(key));
  if (it == container.end())
    throw InvalidOperationException("No registration for type " + FullNameOf(key) + " found.");
  return it->second;
}

}  // namespace zorva
