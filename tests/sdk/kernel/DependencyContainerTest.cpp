/*
 * Tests the container that maps an interface type to one shared object: the key is the type named
 * in Register, and Resolve returns what was last stored under it.
 */
#include "zorva/kernel/DependencyContainer.hpp"

#include <gtest/gtest.h>

#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva::testing_types {
struct IFirst {
  virtual ~IFirst() = default;
};
struct ISecond {
  virtual ~ISecond() = default;
};
// The two bases are separate subobjects, so casting a pointer to ISecond may change its address;
// the tests cast before they compare.
struct Both : IFirst, ISecond {};
}  // namespace zorva::testing_types

namespace {

using namespace zorva::testing_types;
using zorva::DependencyContainer;

TEST(DependencyContainer, LastRegistrationWins) {
  DependencyContainer container;
  auto first = std::make_shared<Both>();
  auto second = std::make_shared<Both>();
  container.Register<IFirst>(first);
  container.Register<IFirst>(second);
  EXPECT_EQ(container.Resolve<IFirst>().get(), static_cast<IFirst*>(second.get()));
}

TEST(DependencyContainer, OneObjectUnderTwoKeysResolvesUnderBoth) {
  DependencyContainer container;
  auto both = std::make_shared<Both>();
  container.Register<IFirst>(both);
  container.Register<ISecond>(both);
  EXPECT_EQ(container.Resolve<IFirst>().get(), static_cast<IFirst*>(both.get()));
  EXPECT_EQ(container.Resolve<ISecond>().get(), static_cast<ISecond*>(both.get()));
  // One owner is the local pointer, the other two are the two registrations.
  EXPECT_EQ(both.use_count(), 3);  // the container shares it
}

// A null registration counts as present: Resolve returns null instead of throwing as it does for a
// missing type.
TEST(DependencyContainer, AnEmptyRegistrationResolvesEmpty) {
  DependencyContainer container;
  container.Register<IFirst>(nullptr);
  EXPECT_EQ(container.Resolve<IFirst>(), nullptr);
}

TEST(DependencyContainer, ResolvingAnUnregisteredTypeNamesIt) {
  DependencyContainer container;
  // The object is an ISecond too, but the lookup goes by the registered key, not by what the
  // object could be cast to.
  container.Register<IFirst>(std::make_shared<Both>());
  try {
    container.Resolve<ISecond>();
    FAIL() << "resolved";
  } catch (const zorva::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "No registration for type zorva::testing_types::ISecond found.");
  }
}

}  // namespace
