// Handlers of the dispatcher's frame events: a member function bound to an
// object, comparable so it can be removed again.
//
//   dispatcher.LateFrame().Add(Handler<>::Of<&Overlay::OnLateFrame>(*this));
//   dispatcher.LateFrame().Remove(Handler<>::Of<&Overlay::OnLateFrame>(*this));
//
// Add appends; Remove takes out the most recently added equal handler (same
// function, same object), or does nothing. The same handler added twice runs
// twice. Raise calls the handlers in the order they were added, over the list
// as it stood when the raise began: handlers added or removed meanwhile count
// from the next raise. An exception from a handler skips the rest of that
// raise and goes to the caller (for the engine's callbacks: the engine, which
// logs it and carries on).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zorva {

template <class... Args>
class Handler {
 public:
  template <auto Method, class C>
  static Handler Of(C& object) {
    return Handler(static_cast<void*>(&object),
                   [](void* self, Args... args) { (static_cast<C*>(self)->*Method)(args...); });
  }
  // A free function; equal to another for the same function.
  template <void (*Function)(Args...)>
  static Handler Of() {
    return Handler(nullptr, [](void*, Args... args) { Function(args...); });
  }

  void operator()(Args... args) const { invoke_(object_, args...); }
  friend bool operator==(const Handler&, const Handler&) = default;

 private:
  using Invoke = void (*)(void*, Args...);
  Handler(void* object, Invoke invoke) : object_(object), invoke_(invoke) {}
  void* object_;
  Invoke invoke_;
};

template <class... Args>
class HandlerList {
 public:
  void Add(Handler<Args...> handler) { handlers_.push_back(handler); }
  void Remove(const Handler<Args...>& handler) {
    auto it = std::find(handlers_.rbegin(), handlers_.rend(), handler);
    if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
  }
  void Raise(Args... args) const {
    if (handlers_.empty()) return;
    const std::vector<Handler<Args...>> snapshot = handlers_;
    for (const auto& handler : snapshot) handler(args...);
  }
  std::size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<Handler<Args...>> handlers_;
};

}  // namespace zorva
