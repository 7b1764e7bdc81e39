// The event bus against its floor and a well-known signal library.
//
// BM_VirtualLoop is the floor: a plain loop over the subscribers calling the
// virtual OnEvent. BM_BusPublish goes through EventAggregator (slot lookup,
// list-change check); BM_Signals2 through Boost.Signals2 with one slot per
// subscriber. The subscribers are the same objects in all three.
#include <benchmark/benchmark.h>

#include <boost/signals2/signal.hpp>
#include <memory>
#include <vector>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/Events.hpp"

namespace {

using zorva::AdsMasterEvent;

class Listener final : public zorva::ISubscriber<AdsMasterEvent> {
 public:
  void OnEvent(AdsMasterEvent e) override {
    seconds += e.warningSeconds + e.pauseSeconds;
    benchmark::DoNotOptimize(seconds);
  }
  std::int64_t seconds = 0;
};

std::vector<std::unique_ptr<Listener>> MakeListeners(benchmark::State& state) {
  std::vector<std::unique_ptr<Listener>> listeners;
  for (int i = 0; i < state.range(0); ++i) listeners.push_back(std::make_unique<Listener>());
  return listeners;
}

void BM_BusPublish(benchmark::State& state) {
  auto listeners = MakeListeners(state);
  zorva::EventAggregator bus;
  for (auto& l : listeners) bus.Subscribe<AdsMasterEvent>(*l);
  zorva::IEventAggregator& publisher = bus;
  const AdsMasterEvent event = AdsMasterEvent::InvokeCountdown(3, 2);
  for (auto _ : state) publisher.Publish(event);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VirtualLoop(benchmark::State& state) {
  auto listeners = MakeListeners(state);
  std::vector<zorva::ISubscriber<AdsMasterEvent>*> subscribers;
  for (auto& l : listeners) subscribers.push_back(l.get());
  const AdsMasterEvent event = AdsMasterEvent::InvokeCountdown(3, 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(subscribers.data());
    for (auto* s : subscribers) s->OnEvent(event);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Signals2(benchmark::State& state) {
  auto listeners = MakeListeners(state);
  boost::signals2::signal<void(AdsMasterEvent)> signal;
  for (auto& l : listeners) {
    Listener* target = l.get();
    signal.connect([target](AdsMasterEvent e) { target->OnEvent(e); });
  }
  const AdsMasterEvent event = AdsMasterEvent::InvokeCountdown(3, 2);
  for (auto _ : state) signal(event);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_BusPublish)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_VirtualLoop)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Signals2)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
