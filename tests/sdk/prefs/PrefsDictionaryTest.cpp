/*
 * Checks the order and lookup rules of PrefsDictionary: iteration follows first insertion,
 * assigning keeps a key's place, and a key erased and set again goes last. The sizes run from a
 * few keys to thousands, with a plain vector of pairs as the reference for the largest map.
 */
#include "zorva/prefs/PrefsDictionary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zorva::PrefsDictionary;
using zorva::PrefsValue;

std::vector<std::string> Keys(const PrefsDictionary& dictionary) {
  std::vector<std::string> keys;
  for (const auto& entry : dictionary) keys.push_back(entry.first);
  return keys;
}

TEST(PrefsDictionary, KeepsFirstInsertionOrderThroughAssignAndErase) {
  PrefsDictionary d;
  d.InsertOrAssign("c", 1);
  d.InsertOrAssign("a", 2);
  d.InsertOrAssign("b", 3);
  d.InsertOrAssign("c", std::string("again"));  // keeps its place
  EXPECT_TRUE(d.Erase("a"));
  EXPECT_FALSE(d.Erase("a"));
  d.InsertOrAssign("a", true);  // back, now last
  EXPECT_EQ(Keys(d), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(*d.Find("c"), PrefsValue(std::string("again")));
  EXPECT_EQ(d.Find("zzz"), nullptr);
}

// Thousands of keys take the hashed path; a plain list of pairs is the model
// every lookup, assignment and erasure must agree with.
TEST(PrefsDictionary, LargeMapsAgreeWithASimpleModel) {
  PrefsDictionary d;
  std::vector<std::pair<std::string, int>> model;
  // Applies each change to the dictionary and to the model alike; new keys go to the end of the
  // vector, so it also records the expected order.
  auto set = [&](const std::string& key, int value) {
    d.InsertOrAssign(key, value);
    auto it = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
    if (it == model.end()) {
      model.emplace_back(key, value);
    } else {
      it->second = value;
    }
  };
  auto erase = [&](const std::string& key) {
    auto it = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
    const bool inModel = it != model.end();
    if (inModel) model.erase(it);
    EXPECT_EQ(d.Erase(key), inModel) << key;
  };

  // The last 1000 rounds assign key0 to key999 a second time: key5 is set to 5 and ends up as
  // 2005, still in its first place.
  for (int i = 0; i < 3000; ++i) set("key" + std::to_string(i % 2000), i);
  for (int i = 0; i < 2000; i += 3) erase("key" + std::to_string(i));
  for (int i = 0; i < 400; ++i) set("late" + std::to_string(i), -i);
  d.Reserve(5000);  // a rebuilt index must still find everything
  // key0, key3, key6 and key9 were erased above and come back at the end; the other six change in
  // place.
  for (int i = 0; i < 10; ++i) set("key" + std::to_string(i), 7);

  // Fatal on purpose: the loop below indexes the model by position and would run past its end if
  // the dictionary were longer.
  ASSERT_EQ(d.size(), model.size());
  std::size_t position = 0;
  for (const auto& entry : d) {
    ASSERT_EQ(entry.first, model[position].first) << "at " << position;
    ++position;
  }
  for (const auto& [key, value] : model) {
    const PrefsValue* found = d.Find(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(*found, PrefsValue(value)) << key;
  }
  // Starts at 12 because the smaller multiples of 3 were put back just before.
  for (int i = 12; i < 2000; i += 3) EXPECT_FALSE(d.Contains("key" + std::to_string(i)));

  d.Clear();
  EXPECT_TRUE(d.empty());
  EXPECT_FALSE(d.Contains("late1"));
  // Reusing a key from before Clear shows that no old position for it is left behind.
  d.InsertOrAssign("late1", 1);
  EXPECT_EQ(Keys(d), std::vector<std::string>{"late1"});
}

TEST(PrefsDictionary, FromEntriesMergesRepeatedKeysIntoTheirFirstPlace) {
  struct Case {
    int entries, distinct;
  };
  // Entry i gets key i % distinct, so two of the cases repeat keys and two have none, each at a
  // small and a large size.
  for (const Case c : {Case{6, 4}, Case{8, 8}, Case{100, 40}, Case{500, 500}}) {
    std::vector<PrefsDictionary::Entry> entries;
    for (int i = 0; i < c.entries; ++i) entries.emplace_back("k" + std::to_string(i % c.distinct), i);
    const PrefsDictionary d = PrefsDictionary::FromEntries(std::move(entries));
    ASSERT_EQ(d.size(), static_cast<std::size_t>(c.distinct)) << c.entries;
    int position = 0;
    for (const auto& [key, value] : d) {
      EXPECT_EQ(key, "k" + std::to_string(position)) << c.entries;
      // The last of the entries with this key: the highest i with i % distinct == position.
      const int last = (c.entries - 1 - position) / c.distinct * c.distinct + position;
      // With 100 entries, 40 keys and position 5, last is (100 - 1 - 5) / 40 * 40 + 5 = 85;
      // position 30 gives 70, since 110 would be past the end.
      EXPECT_EQ(value, PrefsValue(last)) << key;
      EXPECT_EQ(*d.Find(key), PrefsValue(last)) << key;
      ++position;
    }
  }
}

}  // namespace
