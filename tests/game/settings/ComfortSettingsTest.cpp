// The comfort settings' table: defaults, ranges, the stored form, a store
// written and read back, and the change listeners.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "game/ComfortSettings.hpp"
#include "game/menu/MenuFixture.hpp"

namespace {

using game::Comfort;
using game::ComfortSettings;

class ComfortSettingsTest : public menu_test::MenuTest {
 protected:
  engine::KeyValueStore& store() { return engine_.store(); }
  void Restart() { testing_support::RoundTripStore(store()); }
};

TEST_F(ComfortSettingsTest, EverySettingHasItsDefaultRangeAndStoredForm) {
  for (const game::ComfortSpec& spec : game::ComfortTable()) {
    SCOPED_TRACE(std::string(spec.key));
    EXPECT_EQ(&game::SpecOf(spec.setting), &spec);
    EXPECT_FLOAT_EQ(ComfortSettings::Get(spec.setting), spec.defaultValue);
    EXPECT_GE(spec.defaultValue, spec.minValue);
    EXPECT_LE(spec.defaultValue, spec.maxValue);

    // Past either end the value stops at the end, and reads so after a restart.
    ComfortSettings::Set(spec.setting, spec.maxValue + 10.0f);
    EXPECT_FLOAT_EQ(ComfortSettings::Get(spec.setting), spec.maxValue);
    ComfortSettings::Set(spec.setting, spec.minValue - 10.0f);
    Restart();
    EXPECT_FLOAT_EQ(ComfortSettings::Get(spec.setting), spec.minValue);

    const auto& stored = store().entries().at(std::string(spec.key));
    if (spec.onOff)
      EXPECT_TRUE(std::holds_alternative<int>(stored));
    else
      EXPECT_TRUE(std::holds_alternative<float>(stored));

    // A value of the wrong type or out of range, as a hand edit leaves it.
    store().SetString(spec.key, "loud");
    EXPECT_FLOAT_EQ(ComfortSettings::Get(spec.setting), spec.defaultValue);
    if (spec.onOff) {
      store().SetInt(spec.key, 7);
      EXPECT_FLOAT_EQ(ComfortSettings::Get(spec.setting), 1.0f);
    } else {
      store().SetFloat(spec.key, std::numeric_limits<float>::quiet_NaN());
      EXPECT_FLOAT_EQ(ComfortSettings::Get(spec.setting), spec.defaultValue);
      store().SetFloat(spec.key, spec.maxValue * 100.0f + 100.0f);
      EXPECT_FLOAT_EQ(ComfortSettings::Get(spec.setting), spec.maxValue);
    }
  }
}

TEST_F(ComfortSettingsTest, ListenersHearChangesOnlyAndResetRestoresDefaults) {
  std::vector<std::pair<Comfort, float>> heard;
  const auto id = ComfortSettings::AddListener([&](Comfort c, float v) { heard.emplace_back(c, v); });
  ComfortSettings::Set(Comfort::Brightness, 1.2f);
  ComfortSettings::Set(Comfort::Brightness, 1.2f);  // no change, nothing heard
  ComfortSettings::SetOn(Comfort::Captions, true);
  const Comfort both[] = {Comfort::Brightness, Comfort::Captions};
  ComfortSettings::Reset(both);
  ComfortSettings::RemoveListener(id);
  ComfortSettings::Set(Comfort::Brightness, 0.7f);  // after removal, not heard

  const std::vector<std::pair<Comfort, float>> expected = {{Comfort::Brightness, 1.2f},
                                                           {Comfort::Captions, 1.0f},
                                                           {Comfort::Brightness, 1.0f},
                                                           {Comfort::Captions, 0.0f}};
  EXPECT_EQ(heard, expected);
  EXPECT_FALSE(ComfortSettings::IsOn(Comfort::Captions));
}

}  // namespace
