#include "zorva/ads/RewardsTemplate.hpp"

#include <stdexcept>

#include "engine/Reflection.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {

ENGINE_REGISTER_ASSET(BaseRewardsTemplate) {}
ENGINE_REGISTER_ASSET(DefaultRewardsTemplate) { type.Inherits<BaseRewardsTemplate>(); }

void BaseRewardsTemplate::Initialize(std::shared_ptr<IEventAggregator> bus) {
  eventAggregator = std::move(bus);
}

void BaseRewardsTemplate::GiveReward(const std::string& rewardTag) {
  const RewardActions& actions = Actions();
  const auto entry = actions.find(rewardTag);
  // The text of an out-of-range argument error as callers log it: the
  // standard sentence, then the parameter name, which names the tag.
  if (entry == actions.end())
    throw std::out_of_range(
        "Specified argument was out of the range of valid values.\nParameter name: There is no (" +
        rewardTag + ") in rewards template.");
  if (!eventAggregator)
    throw InvalidOperationException("The rewards template must be initialized before use.");
  eventAggregator->Publish(
      LoggerSharedEvent::CreateMessage(*this, "Invoking reward (" + rewardTag + ") in rewards template."));
  // A copy: the action may change the map it came from.
  const auto action = entry->second;
  action();
}

}  // namespace zorva
