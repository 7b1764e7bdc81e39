// ListenerList: the code listeners of one event, called in the order they
// were added; what widgets and the action map hand out listener ids from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Identifies an added listener, for removing it; 0 is none.
using ListenerId = std::uint64_t;

// The code listeners of one event, called in the order they were added.
// A listener may add or remove listeners while it is called: one removed then
// is not called afterwards, not even later in the same notification; one
// added then is first called on the next notification.
template <class... Args>
class ListenerList {
 public:
  using Function = std::function<void(Args...)>;

  // Adds `listener`; the id removes it again. An empty function is not added (id 0).
  ListenerId Add(Function listener) {
    if (!listener) return 0;
    entries_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  // Removes one listener; false when `id` is not (or no longer) here.
  bool Remove(ListenerId id) {
    return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
  }
  void Notify(Args... args) const {
    // Over a copy, so a listener that removes itself is not destroyed mid-call.
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
      if (Contains(e.id)) e.function(args...);
  }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    ListenerId id;
    Function function;
  };
  bool Contains(ListenerId id) const {
    for (const Entry& e : entries_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> entries_;
  ListenerId lastId_ = 0;
};

}  // namespace engine
