#include "zorva/kernel/EventAggregator.hpp"

#include <atomic>

namespace zorva {

namespace detail {

std::size_t NextEventSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void ThrowListChangedDuringPublish() {
  throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
}

}  // namespace detail

EventChannel* IEventAggregator::MakeChannel(std::size_t slot) {
  if (slot >= subscribers.size()) subscribers.resize(slot + 1);
  subscribers[slot] = std::make_unique<EventChannel>();
  return subscribers[slot].get();
}

}  // namespace zorva
