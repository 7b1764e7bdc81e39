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

EventChannel* EventAggregator::Channel(std::size_t slot, bool create) {
  if (slot >= subscribers.size()) {
    if (!create) return nullptr;
    subscribers.resize(slot + 1);
  }
  auto& channel = subscribers[slot];
  if (!channel && create) channel = std::make_unique<EventChannel>();
  return channel.get();
}

}  // namespace zorva
