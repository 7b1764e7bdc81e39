// Rewards templates: settings assets that pay rewards by tag.
//
// A project ships its own rewards by deriving from BaseRewardsTemplate,
// registering the class (ENGINE_REGISTER_ASSET with Inherits) and saving an
// asset of it under the "ZorvaSDK" resource folder; the factory takes the
// first one it finds, else the runtime assets' DefaultRewardsTemplate, whose
// map is empty.
#pragma once

#include <memory>
#include <string>

#include "engine/Asset.hpp"
#include "zorva/ads/IRewardsTemplate.hpp"
#include "zorva/kernel/EventAggregator.hpp"

namespace zorva {

class BaseRewardsTemplate : public engine::Asset, public IRewardsTemplate {
 public:
  // Stores the bus for the template's log line. Called once, by the factory,
  // before the first reward.
  void Initialize(std::shared_ptr<IEventAggregator> eventAggregator);

  // Unknown tag: std::out_of_range, nothing logged, nothing paid. Otherwise
  // logs "Invoking reward (TAG) in rewards template." and runs the entry; a
  // failure of the entry (an empty one throws std::bad_function_call) goes to
  // the caller. Before Initialize: InvalidOperationException, nothing paid.
  void GiveReward(const std::string& rewardTag) override;

 protected:
  std::shared_ptr<IEventAggregator> eventAggregator;
};

// The template used when a project ships none: it holds no rewards.
class DefaultRewardsTemplate : public BaseRewardsTemplate {
 public:
  const RewardActions& Actions() const override { return actions; }

 private:
  RewardActions actions;
};

}  // namespace zorva
