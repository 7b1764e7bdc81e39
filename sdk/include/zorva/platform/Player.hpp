// The player module: the platform account the game is played under.
//
// DecoyPlayer stands in where the platform has no accounts: never authorized,
// named "Decoy Player", with a fixed placeholder token; asking for
// authorization is logged and changes nothing.
#pragma once

#include <memory>
#include <string>

#include "zorva/kernel/EventAggregator.hpp"

namespace zorva {

class IPlayerState {
 public:
  virtual ~IPlayerState() = default;
  // Whether the player has signed in on the platform.
  virtual bool IsAuthorized() const = 0;
  // The player's display name.
  virtual std::string Name() const = 0;
  // The platform's token for the player's session.
  virtual std::string Token() const = 0;
};

class IPlayer : public IPlayerState {
 public:
  // Asks the platform to sign the player in.
  virtual void InvokeAuthorization() = 0;
};

class DecoyPlayer final : public IPlayer {
 public:
  static constexpr const char* decoyName = "Decoy Player";
  static constexpr const char* decoyToken = "decoy-token";

  explicit DecoyPlayer(std::shared_ptr<IEventAggregator> eventAggregator);
  bool IsAuthorized() const override { return false; }
  std::string Name() const override { return decoyName; }
  std::string Token() const override { return decoyToken; }
  // Logs "InvokeAuthorization is called."; the player stays unauthorized.
  void InvokeAuthorization() override;

 private:
  std::shared_ptr<IEventAggregator> eventAggregator;
};

}  // namespace zorva
