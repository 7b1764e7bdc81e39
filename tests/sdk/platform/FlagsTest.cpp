/*
 * Checks that zorva::DecoyFlags, used through IFlags, reports no tried key as set and that each
 * getter hands back the default it was given, whether the key is empty, a word or a digit.
 */
#include "zorva/platform/Flags.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(DecoyFlags, NoKeyIsSetSoEveryReadGivesTheCallersDefault) {
  std::unique_ptr<zorva::IFlags> flags = std::make_unique<zorva::DecoyFlags>();
  for (const std::string key : {"", "ads_enabled", "difficulty", "7"}) {
    SCOPED_TRACE("\"" + key + "\"");
    EXPECT_FALSE(flags->HasKey(key));
    EXPECT_EQ(flags->GetInt(key, 7), 7);
    // A second, different default rules out a getter that returns a constant.
    EXPECT_EQ(flags->GetInt(key, -3), -3);
    EXPECT_TRUE(flags->GetBool(key, true));
    EXPECT_FALSE(flags->GetBool(key, false));
    EXPECT_EQ(flags->GetFloat(key, 0.25f), 0.25f);
    EXPECT_EQ(flags->GetString(key, "fallback"), "fallback");
  }
}

}  // namespace
