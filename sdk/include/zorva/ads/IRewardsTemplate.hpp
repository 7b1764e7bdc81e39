// The rewards template: reward tags mapped to the game actions that pay them.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace zorva {

// Tags compare exactly: "coins" and "Coins" are different rewards.
using RewardActions = std::map<std::string, std::function<void()>>;

class IRewardsTemplate {
 public:
  virtual ~IRewardsTemplate() = default;
  // Every reward the template can pay, by tag.
  virtual const RewardActions& Actions() const = 0;
  // Pays one reward; throws std::out_of_range for a tag that is not in Actions.
  virtual void GiveReward(const std::string& rewardTag) = 0;
};

}  // namespace zorva
