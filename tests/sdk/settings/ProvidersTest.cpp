#include "zorva/settings/Providers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Reflection.hpp"
#include "zorva/kernel/Enums.hpp"

namespace {

// What is wrong with one enumeration's names: every enumerator must read back
// through its name, as the settings assets and the log use it, and the
// registry must hold exactly the enumeration's own list.
template <class E>
std::vector<std::string> NameFaults() {
  using Table = zorva::EnumTable<E>;
  std::vector<std::string> faults;
  const std::string type(Table::name);
  const auto* registered = engine::TypeRegistry::Instance().EnumValues(typeid(E));
  if (registered == nullptr) return {type + ": no names registered"};
  if (engine::TypeRegistry::Instance().EnumName(typeid(E)) != type)
    faults.push_back(type + ": registered as " + engine::TypeRegistry::Instance().EnumName(typeid(E)));
  if (registered->size() != std::size(Table::entries))
    faults.push_back(type + ": " + std::to_string(registered->size()) + " names registered for " +
                     std::to_string(std::size(Table::entries)) + " enumerators");
  for (const auto& entry : Table::entries) {
    const std::string name(entry.name);
    if (zorva::EnumName(entry.value) != name)
      faults.push_back(type + "::" + name + " prints as " + zorva::EnumName(entry.value));
    const auto back = zorva::detail::EnumValueOf(typeid(E), name);
    if (back != static_cast<std::int64_t>(entry.value))
      faults.push_back(type + ": the name " + name + " reads as another number");
  }
  return faults;
}

TEST(Providers, EveryEnumeratorRoundTripsThroughItsName) {
  std::vector<std::string> faults;
#define ZORVA_CHECK_NAMES(Type) \
  for (auto& fault : NameFaults<zorva::Type>()) faults.push_back(fault);
  ZORVA_SETTINGS_ENUMS(ZORVA_CHECK_NAMES)
#undef ZORVA_CHECK_NAMES
  EXPECT_EQ(faults, std::vector<std::string>{});
}

// The names and numbers shipped assets and saved settings rely on.
TEST(Providers, ShippedNamesKeepTheirNumbers) {
  struct Case {
    std::string name;
    std::int64_t number, expected;
  };
  const Case cases[] = {
      {"AdsProvider::Appodeal", static_cast<std::int64_t>(zorva::AdsProvider::Appodeal), 8},
      {"AdsProvider::IronSource", static_cast<std::int64_t>(zorva::AdsProvider::IronSource), 10},
      {"AndroidAdsProvider::Appodeal", static_cast<std::int64_t>(zorva::AndroidAdsProvider::Appodeal), 2},
      {"PlatformProvider::Web_WeChat", static_cast<std::int64_t>(zorva::PlatformProvider::Web_WeChat), 18},
      {"LoggerProvider::Engine", static_cast<std::int64_t>(zorva::LoggerProvider::Engine), 1},
      {"PrefsProvider::CrazyGames", static_cast<std::int64_t>(zorva::PrefsProvider::CrazyGames), 3},
      {"AnalyticsConstraint::ZorvaSDK_Adjust",
       static_cast<std::int64_t>(zorva::AnalyticsConstraint::ZorvaSDK_Adjust), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.number, c.expected) << c.name;
  // Converted by name across enumerations that share names, not numbers.
  EXPECT_EQ(zorva::ConvertByName<zorva::AdsProvider>(zorva::AndroidAdsProvider::CAS),
            zorva::AdsProvider::CAS);
}

}  // namespace
