// GameManager: one per level. Counts the pages taken in this match, shows the
// localized "Take N Iz Pages" message, fires a scene event at 1, 3, 5, 7 and 8
// pages, and runs the player's stamina and breathing. A standing counter
// ("Pages 0 / 8", `pageCounter`) says from the first frame how far the
// match has come.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

namespace engine {
class AudioSource;
class FirstPersonController;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class GameManager final : public engine::Component {
 public:
  std::vector<engine::GameObject*> AllPages;  // pages taken, in order, each once
  engine::FirstPersonController* player = nullptr;
  engine::SceneEvent OnCollect1Page;
  engine::SceneEvent OnCollect3Pages;
  engine::SceneEvent OnCollect5Pages;
  engine::SceneEvent OnCollect7Pages;
  engine::SceneEvent OnCollectAllPages;
  std::string takePageClip;  // a synthesised clip's name; empty keeps audioSource's own clip
  engine::AudioSource* audioSource = nullptr;
  engine::Text* CollectFromPage = nullptr;  // its object carries an Animator with "Take"
  int pages = 0;                            // always AllPages.size()
  float stamina = 100.0f;                   // 0..100
  engine::AudioSource* breathing = nullptr;
  // The standing counter, optional; its caption is English with {found} and
  // {total}, translated through the caption tables.
  engine::Text* pageCounter = nullptr;
  std::string counterCaption = "Pages {found} / {total}";

  // "Page1" ... "Page8" exactly; batteries are not pages here.
  static bool IsValidPageTag(std::string_view tag);

  // Listens for a change of language, which shows the message anew.
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  // Counts a page once; anything that is not a page, or is already counted, is ignored.
  void CollectPage(engine::GameObject* page);
  // Ends the message's "Take" animation.
  void StopAnim();
  // The stalker calls this when it reaches the player; it does nothing.
  void GameOver() {}

 private:
  void UpdateStamina(float dt);
  // Writes "Take N Iz Pages" in the current language.
  void WriteCount();
  // Writes the standing counter in the current language.
  void WriteCounter();

  std::uint64_t languageListener_ = 0;
};

}  // namespace game
