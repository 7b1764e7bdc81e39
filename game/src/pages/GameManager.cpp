/*
 * Counts the pages a player has taken and runs the stamina that limits sprinting. CollectPage is
 * the way in for a page: it filters by tag and identity, then plays the sound, rewrites the
 * captions, starts the take animation and fires the milestone event. Update separately drains or
 * refills stamina each frame and tells the player controller whether running is allowed. A
 * language listener, held from Start to OnDestroy, rewrites the captions when the language
 * changes.
 */
#include "game/GameManager.hpp"

#include <algorithm>
#include <string>

#include "controls/KeyCaptions.hpp"
#include "engine/Animator.hpp"
#include "engine/AudioSource.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/Localization.hpp"
#include "engine/Reflection.hpp"
#include "engine/SynthClips.hpp"
#include "engine/Time.hpp"
#include "engine/Ui.hpp"

namespace game {

// Accepts exactly "Page1" to "Page8": "Page10" fails on length, "Page9" on its digit. The length
// test comes first, so tag[4] exists when it is read.
bool GameManager::IsValidPageTag(std::string_view tag) {
  return tag.size() == 5 && tag.substr(0, 4) == "Page" && tag[4] >= '1' && tag[4] <= '8';
}

namespace {
constexpr int kPageCount = 8;
}

void GameManager::Start() {
  WriteCounter();
  // The callback captures this, so OnDestroy has to remove it before the object goes away.
  languageListener_ = engine::Localization::Current().AddListener([this] {
    // Before the first take the take caption keeps its scene text; only the counter is rewritten.
    if (CollectFromPage && pages > 0) WriteCount();
    WriteCounter();
  });
}

void GameManager::OnDestroy() {
  engine::Localization::Current().RemoveListener(languageListener_);
  languageListener_ = 0;
}

void GameManager::Update() { UpdateStamina(engine::Time::deltaTime()); }

void GameManager::UpdateStamina(float dt) {
  if (player == nullptr) return;
  if (player->isRunning()) {
    // Ten points a second: a full 100 lasts ten seconds of running.
    stamina -= 10.0f * dt;
    if (stamina < 0.0f) {
      stamina = 0.0f;
    } else if (stamina > 100.0f) {
      stamina = 100.0f;
      return;
    }
    if (stamina < 30.0f) {
      // 0 at 30, 1.5 at 0; the source clamps to its maximum of 1.
      if (breathing) breathing->SetVolume((30.0f - stamina) / 20.0f);
      // Running is barred at 0 and allowed again only above 50, which at 15 points a second takes
      // about 3.4 seconds of rest.
      if (stamina <= 0.0f) player->SetCanRun(false);
    }
  } else {
    stamina += 15.0f * dt;
    if (stamina < 0.0f) {
      stamina = 0.0f;
      return;
    }
    if (stamina > 100.0f) stamina = 100.0f;
    // Between 30 and 50 nothing changes: an exhausted player runs again only past 50.
    if (stamina > 50.0f) {
      // Recovery does not ease the breathing down. If the player stops at stamina 20, the volume
      // stays at the 0.5 set then until this line mutes it past 50.
      if (breathing) breathing->SetVolume(0.0f);
      player->SetCanRun(true);
    }
  }
}

void GameManager::CollectPage(engine::GameObject* page) {
  if (page == nullptr || !IsValidPageTag(page->tag())) return;
  // The same object counts once, however often it is offered.
  if (std::find(AllPages.begin(), AllPages.end(), page) != AllPages.end()) return;
  AllPages.push_back(page);
  // Raised before the captions are written below, as both print this number.
  ++pages;

  if (audioSource) {
    if (!takePageClip.empty()) audioSource->SetClip(engine::SynthClips::Get(takePageClip));
    audioSource->Play();
  }
  WriteCounter();
  if (CollectFromPage) {
    WriteCount();
    if (auto* animator = CollectFromPage->GetComponent<engine::Animator>()) animator->SetBool("Take", true);
  }
  // Every take schedules its own StopAnim; none is cancelled.
  Invoke("StopAnim", 4.0f);

  // The list grows by one per take, so each milestone is met once on the way up; 2, 4 and 6 pages
  // fire nothing.
  switch (AllPages.size()) {
    case 1: OnCollect1Page.Invoke(); break;
    case 3: OnCollect3Pages.Invoke(); break;
    case 5: OnCollect5Pages.Invoke(); break;
    case 7: OnCollect7Pages.Invoke(); break;
    case 8: OnCollectAllPages.Invoke(); break;
    default: break;
  }
}

// Uses CollectFromPage without a check, so callers test it first, as both here do.
void GameManager::WriteCount() {
  const engine::Localization& phrases = engine::Localization::Current();
  CollectFromPage->text = phrases.Get("Take") + " " + std::to_string(pages) + " " + phrases.Get("Iz") + " " +
                          phrases.Get("Pages");
}

void GameManager::WriteCounter() {
  if (pageCounter == nullptr) return;
  pageCounter->text =
      Fill(counterCaption, {{"found", std::to_string(pages)}, {"total", std::to_string(kPageCount)}});
}

void GameManager::StopAnim() {
  if (CollectFromPage == nullptr) return;
  if (auto* animator = CollectFromPage->GetComponent<engine::Animator>()) animator->SetBool("Take", false);
}

ENGINE_REGISTER_COMPONENT(GameManager) {
  type.Field("AllPages", &GameManager::AllPages)
      .Field("player", &GameManager::player)
      .Field("OnCollect1Page", &GameManager::OnCollect1Page)
      .Field("OnCollect3Pages", &GameManager::OnCollect3Pages)
      .Field("OnCollect5Pages", &GameManager::OnCollect5Pages)
      .Field("OnCollect7Pages", &GameManager::OnCollect7Pages)
      .Field("OnCollectAllPages", &GameManager::OnCollectAllPages)
      .Field("takePageClip", &GameManager::takePageClip)
      .Field("audioSource", &GameManager::audioSource)
      .Field("CollectFromPage", &GameManager::CollectFromPage)
      .Field("pages", &GameManager::pages)
      .Field("stamina", &GameManager::stamina)
      .Field("breathing", &GameManager::breathing)
      .Field("pageCounter", &GameManager::pageCounter)
      .Field("counterCaption", &GameManager::counterCaption)
      .Method("StopAnim", &GameManager::StopAnim)
      .Method("GameOver", &GameManager::GameOver);
}

}  // namespace game
