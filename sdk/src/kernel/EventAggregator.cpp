/*
 * Numbers the event slots and stores the channels whose slots lie beyond the inline ones.
 */
#include "zorva/kernel/EventAggregator.hpp"

#include <atomic>

namespace zorva {

namespace detail {

std::size_t NextEventSlot() {
  // Atomic, so threads asking at the same time get different slots.
  static std::atomic<std::size_t> next{0};
  return next++;
}

void ThrowListChangedDuringPublish() {
  throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
}

}  // namespace detail

EventChannel* IEventAggregator::FarChannel(std::size_t slot, bool create) {
  // The slot must be at least kInlineChannels. Slot kInlineChannels + 2 is index 2, which grows
  // the vector to three entries, the skipped ones staying null.
  const std::size_t index = slot - kInlineChannels;
  if (index < farChannels.size() && farChannels[index]) return farChannels[index].get();
  if (!create) return nullptr;
  if (index >= farChannels.size()) farChannels.resize(index + 1);
  farChannels[index] = std::make_unique<EventChannel>();
  return farChannels[index].get();
}

}  // namespace zorva
