// ShowADS: asks for an interstitial when its scene starts. On VKontakte the
// menu shows one only once the saved data holds the key "ads".
#include "engine/Component.hpp"
#include "engine/Reflection.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

class ShowADS final : public engine::Component {
 public:
  void Start() override {
    using zorva::ZorvaSDK;
    if (ZorvaSDK::Platform()->Current() != zorva::PlatformType::Web_VKontakte ||
        ZorvaSDK::Prefs()->HasKey("ads"))
      ZorvaSDK::Ads()->InvokeInterstitial(zorva::AdsCallback{});
  }
};

ENGINE_REGISTER_COMPONENT(ShowADS) {}

}  // namespace game
