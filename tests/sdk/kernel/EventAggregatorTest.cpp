/*
 * Tests the event bus: Publish calls the subscribers of one event type in turn, on the spot, and
 * Subscribe and Unsubscribe change that type's list. Listeners write what they hear to a shared
 * journal, so the order of its entries is the order of delivery, nested publishes included. The
 * central rule is that a handler may publish again or add to another type's list, but adding to
 * the list being walked ends that publish with an exception.
 */
#include "zorva/kernel/EventAggregator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "zorva/kernel/Events.hpp"

namespace {

using zorva::AdsMasterEvent;
using zorva::EventAggregator;
using zorva::ISubscriber;
using zorva::TimeMasterEvent;

// Writes "name:scale" for every TimeMasterEvent it hears, then runs `then`.
struct Listener : ISubscriber<TimeMasterEvent> {
  Listener(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}
  void OnEvent(TimeMasterEvent e) override {
    // Written before then runs, so anything a nested publish causes comes after this entry.
    journal.push_back(name + ":" + std::to_string(static_cast<int>(e.scale)));
    if (then) then();
  }
  std::string name;
  std::vector<std::string>& journal;
  std::function<void()> then;
};

struct AdsListener : ISubscriber<AdsMasterEvent> {
  explicit AdsListener(std::vector<std::string>& journal) : journal(journal) {}
  void OnEvent(AdsMasterEvent e) override {
    journal.push_back(e == AdsMasterEvent::interstitialBegin ? "ads:begin" : "ads:other");
  }
  std::vector<std::string>& journal;
};

class EventAggregatorTest : public ::testing::Test {
 protected:
  EventAggregator bus;
  std::vector<std::string> journal;
};

TEST_F(EventAggregatorTest, PublishingWithoutSubscribersDoesNothing) {
  EXPECT_NO_THROW(bus.Publish(TimeMasterEvent{1}));
  Listener a("a", journal);
  bus.Subscribe<TimeMasterEvent>(a);
  bus.Unsubscribe<TimeMasterEvent>(a);
  EXPECT_NO_THROW(bus.Publish(TimeMasterEvent{1}));
  EXPECT_TRUE(journal.empty());
}

TEST_F(EventAggregatorTest, SubscribersHearInSubscriptionOrderAndDuplicatesCount) {
  Listener a("a", journal), b("b", journal);
  bus.Subscribe<TimeMasterEvent>(a);
  bus.Subscribe<TimeMasterEvent>(b);
  bus.Subscribe<TimeMasterEvent>(a);
  bus.Publish(TimeMasterEvent{1});
  EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

  journal.clear();
  // From a, b, a this leaves b, a, hence b:2 before a:2 below.
  bus.Unsubscribe<TimeMasterEvent>(a);  // the first entry of a goes
  bus.Publish(TimeMasterEvent{2});
  EXPECT_EQ(journal, (std::vector<std::string>{"b:2", "a:2"}));

  journal.clear();
  bus.Unsubscribe<TimeMasterEvent>(a);
  bus.Unsubscribe<TimeMasterEvent>(a);  // no longer there: nothing happens
  AdsListener never(journal);
  bus.Unsubscribe<AdsMasterEvent>(never);  // a type nobody subscribed to
  bus.Publish(TimeMasterEvent{3});
  EXPECT_EQ(journal, (std::vector<std::string>{"b:3"}));
}

TEST_F(EventAggregatorTest, NestedPublishOfAnotherTypeRunsDepthFirst) {
  Listener a("a", journal), b("b", journal);
  AdsListener ads(journal);
  // The ads event is delivered in full before a's handler returns, so ads:begin stands between a:1
  // and b:1.
  a.then = [&] { bus.Publish(AdsMasterEvent::interstitialBegin); };
  bus.Subscribe<TimeMasterEvent>(a);
  bus.Subscribe<TimeMasterEvent>(b);
  bus.Subscribe<AdsMasterEvent>(ads);
  bus.Publish(TimeMasterEvent{1});
  EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "ads:begin", "b:1"}));
}

TEST_F(EventAggregatorTest, SubscribingToTheWalkedTypeFromAHandlerEndsThatPublish) {
  Listener a("a", journal), b("b", journal), late("late", journal);
  bool subscribed = false;
  a.then = [&] {
    // Subscribes once only, so the second publish walks a list that nobody changes and can reach
    // all three.
    if (!std::exchange(subscribed, true)) bus.Subscribe<TimeMasterEvent>(late);
  };
  bus.Subscribe<TimeMasterEvent>(a);
  bus.Subscribe<TimeMasterEvent>(b);
  // The walk stops with the exception once a's handler has changed the list, yet late stays
  // subscribed and hears the next event.
  EXPECT_THROW(bus.Publish(TimeMasterEvent{1}), zorva::InvalidOperationException);
  EXPECT_EQ(journal, std::vector<std::string>{"a:1"});  // b missed it

  journal.clear();
  bus.Publish(TimeMasterEvent{2});
  EXPECT_EQ(journal, (std::vector<std::string>{"a:2", "b:2", "late:2"}));
}

TEST_F(EventAggregatorTest, ChangesToOtherTypesAndSameTypeRepublishDoNotDisturbTheWalk) {
  Listener a("a", journal), b("b", journal);
  AdsListener ads(journal);
  int depth = 0;
  a.then = [&] {
    bus.Subscribe<AdsMasterEvent>(ads);
    // Publishes again from the first call only; without the depth check a would keep calling
    // itself.
    if (depth++ == 0) bus.Publish(TimeMasterEvent{9});
  };
  bus.Subscribe<TimeMasterEvent>(a);
  bus.Subscribe<TimeMasterEvent>(b);
  EXPECT_NO_THROW(bus.Publish(TimeMasterEvent{1}));
  // The outer walk waits at a while the inner one runs to its end: a:1, then a:9 and b:9, then
  // b:1.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "a:9", "b:9", "b:1"}));
  // The handler of a ran twice, once per publish, and subscribed ads each time; duplicates are
  // kept.
  EXPECT_EQ(bus.SubscriberCount<AdsMasterEvent>(), 2u);
}

TEST_F(EventAggregatorTest, AHandlerExceptionReachesThePublisherAndTheBusGoesOn) {
  Listener a("a", journal), b("b", journal);
  bool fail = true;
  a.then = [&] {
    if (fail) throw std::runtime_error("handler failed");
  };
  bus.Subscribe<TimeMasterEvent>(a);
  bus.Subscribe<TimeMasterEvent>(b);
  EXPECT_THROW(bus.Publish(TimeMasterEvent{1}), std::runtime_error);
  // b gets nothing from the failed publish, but both subscriptions survive it, as the next publish
  // shows.
  EXPECT_EQ(journal, std::vector<std::string>{"a:1"});
  fail = false;
  journal.clear();
  bus.Publish(TimeMasterEvent{2});
  EXPECT_EQ(journal, (std::vector<std::string>{"a:2", "b:2"}));
}

}  // namespace
