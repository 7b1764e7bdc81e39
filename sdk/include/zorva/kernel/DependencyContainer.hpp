// The module container: one object per type key.
//
// The key is the type named by the caller (`Register<IAds>(ads)`), never the
// object's own type, so one object may sit under several keys. Registering a
// key again replaces its object; an empty pointer may be registered and
// resolves as empty. Resolving a key nobody registered throws
// InvalidOperationException "No registration for type T found.", T being
// the key's full name ("zorva::IAds").
//
// Main thread only; nothing is locked.
#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace zorva {

class IDependencyContainer {
 public:
  virtual ~IDependencyContainer() = default;

  template <class T>
  void Register(std::shared_ptr<T> instance) {
    RegisterAs(typeid(T), std::static_pointer_cast<void>(std::move(instance)));
  }
  template <class T>
  std::shared_ptr<T> Resolve() const {
    return std::static_pointer_cast<T>(ResolveAs(typeid(T)));
  }

 protected:
  // The stored pointer is a T* for the key T, as the templates above keep it.
  virtual void RegisterAs(const std::type_info& key, std::shared_ptr<void> instance) = 0;
  virtual std::shared_ptr<void> ResolveAs(const std::type_info& key) const = 0;
};

class DependencyContainer final : public IDependencyContainer {
 protected:
  void RegisterAs(const std::type_info& key, std::shared_ptr<void> instance) override;
  std::shared_ptr<void> ResolveAs(const std::type_info& key) const override;

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> container;
};

}  // namespace zorva
