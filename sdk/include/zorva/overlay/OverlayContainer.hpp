// OverlayContainer: the overlay's registry of modules and its draw stack.
//
//   container.Register(std::make_shared<ShadowBackground>(assets));
//   container.StackModule<ShadowBackground>();
//   container.Resolve<ShadowBackground>()->Visible = true;
//
// Modules are keyed by the type they are registered under, which is also
// the type Resolve and StackModule name. Registering a type again replaces its
// module in place (it keeps its turn in the registration order; a stack that
// already holds the old module keeps it). Localize and Recalculate reach every
// registered module in registration order; DrawStack paints only the stacked
// ones, the last pushed first, and calls invisible modules too (each checks
// Visible itself).
//
// Resolving or stacking a type nobody registered throws
// InvalidOperationException "No registration for type T found.", T being the
// type's full name ("zorva::PopupRewarded").
#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zorva/kernel/SharedTypes.hpp"
#include "zorva/overlay/OverlayModule.hpp"
#include "zorva/overlay/ResponsiveValues.hpp"

namespace zorva {

class OverlayContainer {
 public:
  // Stores the module under T, replacing an earlier module of that type.
  template <class T>
  void Register(std::shared_ptr<T> module) {
    static_assert(std::is_base_of_v<OverlayModule, T>, "overlay modules derive from OverlayModule");
    std::shared_ptr<OverlayModule> base = module;
    RegisterAs(typeid(T), std::static_pointer_cast<void>(std::move(module)), std::move(base));
  }
  // The module registered under T; throws for an unregistered type.
  template <class T>
  std::shared_ptr<T> Resolve() const {
    return std::static_pointer_cast<T>(ConcreteOf(typeid(T)));
  }
  // Pushes the module registered under T onto the draw stack; throws for an
  // unregistered type.
  template <class T>
  void StackModule() {
    drawStack.push_back(BaseOf(typeid(T)));
  }
  // Empties the draw stack; the modules stay registered.
  void ClearStack() { drawStack.clear(); }

  // Localize(language) on every registered module, in registration order.
  void LocalizeModules(LanguageType language);
  // Recalculate on every registered module, in registration order, each with
  // its own copy of the values.
  void RecalculateModules(const ResponsiveValues& responsiveValues);
  // Draw on every stacked module, from the top (last pushed) to the bottom.
  void DrawStack();

  // The draw stack, bottom (first pushed) first.
  const std::vector<std::shared_ptr<OverlayModule>>& StackedModules() const { return drawStack; }

 private:
  void RegisterAs(const std::type_info& type, std::shared_ptr<void> concrete,
                  std::shared_ptr<OverlayModule> base);
  const std::shared_ptr<void>& ConcreteOf(const std::type_info& type) const;
  const std::shared_ptr<OverlayModule>& BaseOf(const std::type_info& type) const;

  std::unordered_map<std::type_index, std::shared_ptr<void>> concreteModules;  // T* under T
  // The same modules through the base class, in registration order.
  std::vector<std::pair<std::type_index, std::shared_ptr<OverlayModule>>> baseModules;
  std::vector<std::shared_ptr<OverlayModule>> drawStack;  // the top is the back
};

}  // namespace zorva
