// Removing code listeners from buttons, toggles and sliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

using testing_support::EngineTest;

class UiListenersTest : public EngineTest {
 protected:
  // Makes a new object on each call, so no two controls of a test share one. The world keeps the
  // component; the reference is only borrowed.
  template <class T>
  T& Add(const std::string& name) {
    return world().CreateObject(name).AddComponent<T>();
  }
};

TEST_F(UiListenersTest, ARemovedListenerIsNotCalledAndTheOthersStillAre) {
  std::vector<std::string> heard;
  auto& toggle = Add<engine::Toggle>("Toggle");
  // The first id of each control is kept for the removal below.
  const auto t1 = toggle.AddListener([&](bool) { heard.push_back("toggle 1"); });
  toggle.AddListener([&](bool) { heard.push_back("toggle 2"); });
  auto& slider = Add<engine::Slider>("Slider");
  const auto s1 = slider.AddListener([&](float) { heard.push_back("slider 1"); });
  slider.AddListener([&](float) { heard.push_back("slider 2"); });
  auto& button = Add<engine::Button>("Button");
  button.onClick.AddListener([&] { heard.push_back("onClick"); });
  const auto b1 = button.AddListener([&] { heard.push_back("button 1"); });
  button.AddListener([&] { heard.push_back("button 2"); });
  EXPECT_NE(t1, 0u);
  EXPECT_NE(s1, 0u);
  EXPECT_NE(b1, 0u);

  toggle.SetIsOn(true);
  slider.SetValue(0.5f);
  button.Click();
  EXPECT_EQ(heard, (std::vector<std::string>{"toggle 1", "toggle 2", "slider 1", "slider 2", "onClick",
                                             "button 1", "button 2"}));

  // Emptied so that the second check sees the second round alone.
  heard.clear();
  toggle.RemoveListener(t1);
  slider.RemoveListener(s1);
  button.RemoveListener(b1);
  // Removing twice, or an id that was never given, changes nothing.
  toggle.RemoveListener(t1);
  // 0 is also what AddListener returns for an empty function, so it never names a real listener.
  toggle.RemoveListener(0);
  slider.RemoveListener(12345);
  // Both values differ from those set before, because an unchanged value notifies nobody.
  toggle.SetIsOn(false);
  slider.SetValue(0.25f);
  button.Click();
  EXPECT_EQ(heard, (std::vector<std::string>{"toggle 2", "slider 2", "onClick", "button 2"}));
}

TEST_F(UiListenersTest, ListenersMayRemoveListenersWhileTheyAreCalled) {
  auto& toggle = Add<engine::Toggle>("Toggle");
  std::vector<std::string> heard;
  // Declared before the lambdas, which capture them by reference: each id is assigned only once
  // AddListener returns, yet is in place when the toggle calls.
  engine::ListenerId self = 0, later = 0;
  // The first removes itself and the third; the second adds one.
  self = toggle.AddListener([&](bool) {
    heard.push_back("self");
    toggle.RemoveListener(self);
    toggle.RemoveListener(later);
  });
  toggle.AddListener([&](bool) {
    heard.push_back("adder");
    // The size is 2 in the first round and 1 in the second, so both rounds add a listener. One
    // added during a round first hears the next, hence a single "added" below.
    if (heard.size() < 3) toggle.AddListener([&](bool) { heard.push_back("added"); });
  });
  later = toggle.AddListener([&](bool) { heard.push_back("later"); });

  toggle.SetIsOn(true);
  // "later" was still registered when the round began, but its removal counts at once.
  EXPECT_EQ(heard, (std::vector<std::string>{"self", "adder"}));
  heard.clear();
  toggle.SetIsOn(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"adder", "added"}));
}

TEST_F(UiListenersTest, EachListenerGetsItsOwnId) {
  auto& slider = Add<engine::Slider>("Slider");
  std::vector<engine::ListenerId> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(slider.AddListener([](float) {}));
  // std::unique drops only neighbouring duplicates, so equal ids have to be sorted together first.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
  // An empty function is not a listener.
  EXPECT_EQ(slider.AddListener({}), 0u);
  slider.SetValue(1.0f);  // and is never called
}

}  // namespace
