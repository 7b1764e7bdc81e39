/*
 * Keeps overlay modules under their type, once as the concrete object and once as its
 * OverlayModule base, and runs localization, layout and drawing over them. Lookups by type throw
 * when nothing was registered. Localization and layout go through the registered modules, while
 * drawing goes only through the draw stack.
 */
#include "zorva/overlay/OverlayContainer.hpp"

#include <algorithm>

#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {
namespace {

[[noreturn]] void ThrowUnregistered(const std::type_info& type) {
  throw InvalidOperationException("No registration for type " + FullNameOf(type) + " found.");
}

}  // namespace

void OverlayContainer::RegisterAs(const std::type_info& type, std::shared_ptr<void> concrete,
                                  std::shared_ptr<OverlayModule> base) {
  const std::type_index key(type);
  concreteModules[key] = std::move(concrete);
  // Replaced in place, so a type registered twice keeps its first position and is localized once.
  auto it = std::find_if(baseModules.begin(), baseModules.end(),
                         [&](const auto& entry) { return entry.first == key; });
  if (it != baseModules.end())
    it->second = std::move(base);
  else
    baseModules.emplace_back(key, std::move(base));
}

const std::shared_ptr<void>& OverlayContainer::ConcreteOf(const std::type_info& type) const {
  auto it = concreteModules.find(std::type_index(type));
  if (it == concreteModules.end()) ThrowUnregistered(type);
  return it->second;
}

const std::shared_ptr<OverlayModule>& OverlayContainer::BaseOf(const std::type_info& type) const {
  const std::type_index key(type);
  for (const auto& entry : baseModules)
    if (entry.first == key) return entry.second;
  ThrowUnregistered(type);
}

void OverlayContainer::LocalizeModules(LanguageType language) {
  for (const auto& entry : baseModules) entry.second->Localize(language);
}

void OverlayContainer::RecalculateModules(const ResponsiveValues& responsiveValues) {
  for (const auto& entry : baseModules) entry.second->Recalculate(responsiveValues);
}

void OverlayContainer::DrawStack() {
  // Walks from the end of the stack, so the last entry is drawn first and lies under the others.
  for (auto it = drawStack.rbegin(); it != drawStack.rend(); ++it) (*it)->Draw();
}

}  // namespace zorva
