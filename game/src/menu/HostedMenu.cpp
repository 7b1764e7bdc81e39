// HostedMenu: what the main menu shows of the way out when a web page hosts
// the game. A portal decides where "more games" lead, and a page has nothing
// to quit to, so in a page the link button shows only when the page's
// configuration names an address for it ("moreGamesUrl", http or https), and
// opens that one; the quit button shows only when it asks for one
// ("showQuit": "true"). Outside a page both show, the link opening
// `moreGamesUrl` as authored.
#include <string>

#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"

namespace game {

class HostedMenu final : public engine::Component {
 public:
  engine::GameObject* moreGamesButton = nullptr;
  engine::GameObject* quitButton = nullptr;
  std::string moreGamesUrl;  // where the link leads outside a page

  void Start() override {
    if (engine::Application::platform() != engine::RuntimePlatform::WebGLPlayer) return;
    const std::string portalUrl = engine::Application::pageSetting("moreGamesUrl");
    if (!portalUrl.empty() && !engine::IsOpenableUrl(portalUrl))
      engine::Log::Warning("The page's moreGamesUrl \"" + portalUrl +
                           "\" is not an http or https address: the link stays hidden.");
    moreGamesUrl = engine::IsOpenableUrl(portalUrl) ? portalUrl : std::string();
    if (moreGamesButton) moreGamesButton->SetActive(!moreGamesUrl.empty());
    if (quitButton) quitButton->SetActive(engine::Application::pageSetting("showQuit") == "true");
  }

  // The link button's action.
  void OpenMoreGames() {
    if (!moreGamesUrl.empty()) engine::Application::OpenURL(moreGamesUrl);
  }
};

ENGINE_REGISTER_COMPONENT(HostedMenu) {
  type.Field("moreGamesButton", &HostedMenu::moreGamesButton)
      .Field("quitButton", &HostedMenu::quitButton)
      .Field("moreGamesUrl", &HostedMenu::moreGamesUrl)
      .Method("OpenMoreGames", &HostedMenu::OpenMoreGames);
}

}  // namespace game
