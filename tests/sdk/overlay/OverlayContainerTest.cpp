/*
 * Checks how the container files overlay modules by type and draws a stack of them. Register
 * stores a module under its type, StackModule pushes the module registered for a type, and
 * DrawStack goes from the last pushed to the first. Registry and stack are separate: Localize and
 * Recalculate reach what is registered, Draw reaches what is stacked, and a change to one leaves
 * the other alone. The probe modules append their calls to one shared list, from which the tests
 * read the order.
 */
#include "zorva/overlay/OverlayContainer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zorva/kernel/InvalidOperationException.hpp"
#include "zorva/overlay/PopupRewarded.hpp"

namespace {

using zorva::LanguageType;
using zorva::OverlayContainer;

// Writes "<name> <step>" for every call it gets.
class Probe : public zorva::OverlayModule {
 public:
  Probe(std::string name, std::vector<std::string>& calls) : name_(std::move(name)), calls_(calls) {}
  void Localize(LanguageType) override { calls_.push_back(name_ + " Localize"); }
  void Recalculate(zorva::ResponsiveValues) override { calls_.push_back(name_ + " Recalculate"); }
  // Hidden draws are recorded too, because the container does not look at Visible; leaving out a
  // hidden module is up to the module.
  void Draw() override { calls_.push_back(name_ + (Visible ? " Draw" : " Draw hidden")); }

 private:
  std::string name_;
  std::vector<std::string>& calls_;
};
// Distinct registration types.
struct ProbeA : Probe {
  using Probe::Probe;
};
struct ProbeB : Probe {
  using Probe::Probe;
};
struct ProbeC : Probe {
  using Probe::Probe;
};

class OverlayContainerTest : public ::testing::Test {
 protected:
  OverlayContainerTest() {
    container.Register(a);
    container.Register(b);
    container.Register(c);
  }
  // Stays above the probes, which hold a reference to it: members are destroyed in reverse order,
  // so the list goes after them.
  std::vector<std::string> calls;
  std::shared_ptr<ProbeA> a = std::make_shared<ProbeA>("A", calls);
  std::shared_ptr<ProbeB> b = std::make_shared<ProbeB>("B", calls);
  std::shared_ptr<ProbeC> c = std::make_shared<ProbeC>("C", calls);
  OverlayContainer container;
};

TEST_F(OverlayContainerTest, TheLastStackedIsDrawnFirstAndHiddenModulesAreCalledToo) {
  a->Visible = c->Visible = true;
  container.StackModule<ProbeA>();
  container.StackModule<ProbeB>();
  container.StackModule<ProbeC>();
  container.DrawStack();
  EXPECT_EQ(calls, (std::vector<std::string>{"C Draw", "B Draw hidden", "A Draw"}));

  calls.clear();
  container.ClearStack();
  container.DrawStack();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(container.Resolve<ProbeB>(), b);  // cleared from the stack, still registered
}

TEST_F(OverlayContainerTest, LocalizeAndRecalculateReachEveryModuleInRegistrationOrderStackedOrNot) {
  container.StackModule<ProbeC>();
  container.LocalizeModules(LanguageType::German);
  container.RecalculateModules(zorva::ResponsiveValues(1080, 1920));
  EXPECT_EQ(calls, (std::vector<std::string>{"A Localize", "B Localize", "C Localize", "A Recalculate",
                                             "B Recalculate", "C Recalculate"}));
}

TEST_F(OverlayContainerTest, RegisteringATypeAgainReplacesItsModuleInItsTurn) {
  container.StackModule<ProbeA>();
  auto second = std::make_shared<ProbeA>("A2", calls);
  container.Register(second);
  EXPECT_EQ(container.Resolve<ProbeA>(), second);
  container.LocalizeModules(LanguageType::English);
  // A2 comes first, in the turn A had, rather than after C, and A is no longer localized.
  EXPECT_EQ(calls, (std::vector<std::string>{"A2 Localize", "B Localize", "C Localize"}));

  // The stack keeps what was pushed; a new push takes the new module.
  calls.clear();
  container.StackModule<ProbeA>();
  container.DrawStack();
  // A was pushed before the replacement and stays at the bottom of the stack. A2 lies above it and
  // is therefore drawn first.
  EXPECT_EQ(calls, (std::vector<std::string>{"A2 Draw hidden", "A Draw hidden"}));
}

TEST_F(OverlayContainerTest, AnUnregisteredTypeCannotBeResolvedOrStacked) {
  const std::string expected = "No registration for type zorva::PopupRewarded found.";
  const std::function<void()> uses[] = {
      [&] { container.Resolve<zorva::PopupRewarded>(); },
      [&] { container.StackModule<zorva::PopupRewarded>(); },
  };
  for (const auto& use : uses) {
    try {
      use();
      ADD_FAILURE() << "no error";
    } catch (const zorva::InvalidOperationException& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
  // The failed push must leave no entry behind, or a later DrawStack would meet it.
  EXPECT_TRUE(container.StackedModules().empty());
}

}  // namespace
