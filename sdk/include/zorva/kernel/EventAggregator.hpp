// The event bus: synchronous publish and subscribe, keyed by event type.
//
//   class Overlay : public ISubscriber<AdsMasterEvent> {
//     void OnEvent(AdsMasterEvent e) override { ... }
//   };
//   bus.Subscribe<AdsMasterEvent>(overlay);
//   bus.Publish(AdsMasterEvent::interstitialBegin);
//
// Contract:
// - Publish calls every subscriber of the event's type, in subscription order,
//   before it returns; each call gets its own copy of the event. Nobody
//   subscribed: nothing happens.
// - A subscriber may publish from its handler; the inner event reaches all of
//   its subscribers before the outer walk goes on (depth first).
// - Subscribing or unsubscribing for the type being published, from inside one
//   of its handlers, ends that publish with InvalidOperationException once the
//   handler returns; the change itself stands. Other types' lists may change.
// - An exception from a handler leaves Publish at once; later subscribers miss
//   that event and the bus stays usable.
// - The same subscriber may be added twice and then hears every event twice;
//   Unsubscribe removes its first entry, and does nothing if there is none.
// - The bus does not own its subscribers: a subscriber unsubscribes before it
//   is destroyed (every module does so in its destructor).
//
// Main thread only; nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {

template <class TEvent>
class ISubscriber {
 public:
  virtual ~ISubscriber() = default;
  virtual void OnEvent(TEvent eventToHandle) = 0;
};

// The subscribers of one event type. `version` changes with every change of
// the list, so a walk can tell that its list moved under it.
struct EventChannel {
  std::vector<void*> subscribers;  // ISubscriber<TEvent>* of the channel's type
  std::uint64_t version = 0;
};

namespace detail {
std::size_t NextEventSlot();
[[noreturn]] void ThrowListChangedDuringPublish();
}  // namespace detail

// A small number per event type, handed out when the program starts: the
// bus indexes its channels with it instead of hashing a type identity on
// every publish. (Being set before main, it must not be read by other static
// initialisers; nothing publishes that early.)
template <class TEvent>
inline const std::size_t eventSlot = detail::NextEventSlot();

template <class TEvent>
std::size_t EventSlot() {
  return eventSlot<TEvent>;
}

class IEventAggregator {
 public:
  virtual ~IEventAggregator() = default;

  template <class TEvent>
  void Publish(const TEvent& eventToPublish) {
    EventChannel* channel = Channel(EventSlot<TEvent>(), false);
    if (channel == nullptr) return;
    // Every change of the list changes its version, so while the version
    // holds, the list's storage and length do too: no reloading between calls,
    // and a change is caught right after the handler that made it.
    const std::uint64_t version = channel->version;
    void* const* subscriber = channel->subscribers.data();
    void* const* const end = subscriber + channel->subscribers.size();
    for (; subscriber != end; ++subscriber) {
      static_cast<ISubscriber<TEvent>*>(*subscriber)->OnEvent(eventToPublish);
      if (channel->version != version) [[unlikely]]
        detail::ThrowListChangedDuringPublish();
    }
  }

  template <class TEvent>
  void Subscribe(ISubscriber<TEvent>& subscriber) {
    EventChannel& channel = *Channel(EventSlot<TEvent>(), true);
    channel.subscribers.push_back(static_cast<void*>(&subscriber));
    ++channel.version;
  }

  template <class TEvent>
  void Unsubscribe(ISubscriber<TEvent>& subscriber) {
    EventChannel* channel = Channel(EventSlot<TEvent>(), false);
    if (channel == nullptr) return;
    auto& list = channel->subscribers;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it == static_cast<void*>(&subscriber)) {
        list.erase(it);
        ++channel->version;
        return;
      }
    }
  }

  // Subscribers of the type, for tests and diagnostics.
  template <class TEvent>
  std::size_t SubscriberCount() {
    EventChannel* channel = Channel(EventSlot<TEvent>(), false);
    return channel ? channel->subscribers.size() : 0;
  }

 protected:
  IEventAggregator() = default;

 public:
  IEventAggregator(const IEventAggregator&) = delete;
  IEventAggregator& operator=(const IEventAggregator&) = delete;

 private:
  // The channel of a slot; with `create`, made when missing (it then stays).
  // Not virtual, and the first channels live inside the bus itself: a publish
  // reaches its subscriber list with one load, which is the point of slots.
  EventChannel* Channel(std::size_t slot, bool create) {
    if (slot < kInlineChannels) [[likely]]
      return &inlineChannels[slot];
    return FarChannel(slot, create);
  }
  EventChannel* FarChannel(std::size_t slot, bool create);

  // Channel addresses never change while the bus lives, so a walk may hold
  // one while a handler subscribes to other types.
  static constexpr std::size_t kInlineChannels = 32;
  EventChannel inlineChannels[kInlineChannels];
  std::vector<std::unique_ptr<EventChannel>> farChannels;  // slots from kInlineChannels on
};

// The bus. The interface holds the channel table itself so that publishing
// costs no virtual call; this is its one implementation.
class EventAggregator final : public IEventAggregator {};

}  // namespace zorva
