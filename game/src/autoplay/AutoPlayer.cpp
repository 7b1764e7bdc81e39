#include "game/AutoPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/Gui.hpp"
#include "engine/Log.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Physics.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/FlashLightSystems.hpp"
#include "game/GameManager.hpp"
#include "game/LoseGame.hpp"

namespace game {

namespace {

using engine::Key;
using engine::Vector2;
using engine::Vector3;

constexpr float kRadToDeg = 57.29578f;
// What the bot presses to close an advert, as the adverts caption their buttons.
const std::vector<std::string> kAdvertCloseCaptions = {"Close ad", "Skip video", "Close video"};
const char* const kItemTags[] = {"Page1", "Page2", "Page3", "Page4",  "Page5",
                                 "Page6", "Page7", "Page8", "Battery"};

// Degrees in (-180, 180].
float WrapDegrees(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

float HorizontalDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Heading about the vertical axis (degrees, positive towards +X) and
// elevation (degrees, positive up) of a direction.
float YawOf(const Vector3& d) { return std::atan2(d.x, d.z) * kRadToDeg; }
float PitchOf(const Vector3& d) {
  const float length = glm::length(d);
  return length < 1e-5f ? 0.0f : std::asin(std::clamp(d.y / length, -1.0f, 1.0f)) * kRadToDeg;
}

// The first object carrying a component registered under `typeName`.
engine::GameObject* FindByComponentType(engine::World& world, std::string_view typeName) {
  const auto& registry = engine::TypeRegistry::Instance();
  for (const auto& object : world.objects()) {
    if (object->destroyed() || !object->activeInHierarchy()) continue;
    for (const auto& component : object->components()) {
      const engine::TypeInfo* type = registry.Of(*component);
      if (type != nullptr && type->name == typeName) return object.get();
    }
  }
  return nullptr;
}

}  // namespace

AutoPlayer::AutoPlayer(engine::Engine& engine) : engine_(engine) {}

std::string AutoPlayer::Describe(const Outcome& outcome) {
  char text[96];
  std::snprintf(text, sizeof text, "%s in %.1f s with %d page%s", outcome.won ? "won" : "lost",
                outcome.seconds, outcome.pages, outcome.pages == 1 ? "" : "s");
  return text;
}

void AutoPlayer::Hold(Key key, bool held) {
  auto& slot = held_[static_cast<int>(key)];
  if (slot == held) return;
  slot = held;
  if (held)
    engine_.input().PressKey(key);
  else
    engine_.input().ReleaseKey(key);
}

void AutoPlayer::Tap(Key key) {
  if (held_[static_cast<int>(key)]) return;
  engine_.input().PressKey(key);
  tapped_.push_back(key);
}

void AutoPlayer::Click(const Vector2& point) {
  engine_.input().SetPointerPosition(point);
  engine_.input().PointerDown(point);
  pointerDown_ = true;
  lastClickFrame_ = engine_.clock().nextFrame();
}

void AutoPlayer::BeforeFrame() {
  auto& input = engine_.input();
  // Taps and clicks of the last frame are let go first.
  for (Key key : tapped_) input.ReleaseKey(key);
  tapped_.clear();
  if (pointerDown_) {
    input.PointerUp(input.pointerPosition());
    pointerDown_ = false;
  }

  const std::string& scene = engine_.scenes().activeSceneName();
  engine::GameObject* player = world().FindById(playerId_);
  if (scene != scene_ || (playerId_ != 0 && player == nullptr)) {
    scene_ = scene;
    sceneFrames_ = 0;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) Hold(static_cast<Key>(k), false);
    ForgetMatch();
  }
  ++sceneFrames_;
  if (outcome_) return;

  if (CloseAdverts()) {
    Hold(Key::W, false);
    Hold(Key::LeftShift, false);
    return;
  }
  if (scene == "Menu") {
    if (sceneFrames_ > 60) ClickButton({"Play"});
  } else if (scene == "Loading") {
    ClickButton({"Next", "Continue"});
  } else if (scene == "Game") {
    PlayMatch();
  } else if (scene == "Titles") {
    if (matchStart_ >= 0.0) Finish(true);
  }
}

engine::World& AutoPlayer::world() { return engine_.world(); }

double AutoPlayer::Now() const { return engine::Time::unscaledTime(); }

bool AutoPlayer::CloseAdverts() {
  const engine::GuiCommand* close = nullptr;
  for (const auto& command : engine_.gui().lastPass()) {
    if (command.kind != engine::GuiCommand::Kind::Button) continue;
    if (std::find(kAdvertCloseCaptions.begin(), kAdvertCloseCaptions.end(), command.text) !=
        kAdvertCloseCaptions.end())
      close = &command;
  }
  if (close == nullptr) {
    advertSince_ = 0;
    return false;
  }
  // A person takes a moment to find the close button.
  const std::uint64_t frame = engine_.clock().nextFrame();
  if (advertSince_ == 0) advertSince_ = frame;
  if (frame - advertSince_ >= 45 && frame - lastClickFrame_ >= 20)
    Click({close->rect.x + close->rect.width * 0.5f, close->rect.y + close->rect.height * 0.5f});
  return true;
}

bool AutoPlayer::ClickButton(const std::vector<std::string>& captions) {
  const std::uint64_t frame = engine_.clock().nextFrame();
  if (frame - lastClickFrame_ < 30) return false;
  for (engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>()) {
    for (const auto& command : canvas->lastDraw()) {
      if (command.kind != engine::UiDrawCommand::Kind::Text) continue;
      const auto* button = dynamic_cast<const engine::Button*>(command.widget);
      if (button == nullptr || !button->interactable) continue;
      if (std::find(captions.begin(), captions.end(), command.text) == captions.end()) continue;
      Click({command.rect.x + command.rect.width * 0.5f, command.rect.y + command.rect.height * 0.5f});
      return true;
    }
  }
  return false;
}

void AutoPlayer::ForgetMatch() {
  playerId_ = 0;
  look_ = nullptr;
  controller_ = nullptr;
  manager_ = nullptr;
  flashlight_ = nullptr;
  lose_ = nullptr;
  glitch_ = nullptr;
  stalkerId_ = 0;
  items_.clear();
  path_.clear();
  targetId_ = 0;
  skipped_.clear();
}

bool AutoPlayer::FindMatch() {
  auto& w = world();
  controller_ = w.FindObjectOfType<engine::FirstPersonController>();
  look_ = w.FindObjectOfType<engine::FirstPersonLook>();
  manager_ = w.FindObjectOfType<GameManager>();
  if (controller_ == nullptr || look_ == nullptr || manager_ == nullptr) return false;
  playerId_ = controller_->gameObject().id();
  flashlight_ = w.FindObjectOfType<FlashLightSystems>(true);
  lose_ = w.FindObjectOfType<LoseGame>(true);
  glitch_ = look_->gameObject().GetComponent<engine::GlitchEffect>();
  if (glitch_ == nullptr) glitch_ = w.FindObjectOfType<engine::GlitchEffect>(true);
  engine::GameObject* stalker = FindByComponentType(w, "VrakelMan");
  if (stalker == nullptr) stalker = FindByComponentType(w, "VrakelManAI");
  stalkerId_ = stalker != nullptr ? stalker->id() : 0;
  // The pages are placed when the level starts; items never leave the world
  // during a match, they are only switched off when taken.
  for (const char* tag : kItemTags)
    for (engine::GameObject* item : w.FindGameObjectsWithTag(tag)) items_.push_back(item->id());
  return true;
}

void AutoPlayer::PlayMatch() {
  if (look_ == nullptr) {
    if (sceneFrames_ < 3 || !FindMatch()) return;
  }
  const double now = Now();
  if (matchStart_ < 0.0) matchStart_ = now;
  pages_ = manager_->pages;

  // Caught: the catch shows, and then the lose panel.
  const bool caught = lose_ != nullptr && pages_ < 8 && lose_->loseVrakel != nullptr &&
                      lose_->loseVrakel->activeInHierarchy();
  if (caught || (lose_ != nullptr && lose_->losePanel != nullptr && lose_->losePanel->activeInHierarchy())) {
    Finish(false);
    return;
  }
  KeepLight();
  if (Evade()) return;
  if (pages_ >= 8) {
    // The ending is on its way: stand and keep the stalker out of sight.
    Hold(Key::W, false);
    Hold(Key::LeftShift, false);
    return;
  }

  // The target: the nearest page, or a battery first when the light is failing.
  const bool wantBattery = flashlight_ != nullptr && flashlight_->BatteryCount == 0 &&
                           (flashlight_->EnergyValue < 30.0f || flashlight_->LockLight);
  const Vector3 eye = look_->transform().position();
  float bestDistance = 1e9f;
  engine::GameObject* best = NearestItem(eye, wantBattery ? Want::Battery : Want::Page, now, bestDistance);
  if (best == nullptr) best = NearestItem(eye, Want::Any, now, bestDistance);
  if (best == nullptr) {
    Hold(Key::W, false);
    Hold(Key::LeftShift, false);
    return;
  }
  if (best->id() != targetId_) {
    targetId_ = best->id();
    targetSince_ = now;
    standPoint_ = StandPoint(*best);
    path_.clear();
  }
  // A target that cannot be reached, or not in a while, is left for a minute.
  if (now - targetSince_ > 40.0) {
    skipped_.push_back({targetId_, now + 60.0});
    targetId_ = 0;
    return;
  }

  const Vector3 goal = best->transform().position();
  if (now - lastReport_ >= 10.0) {
    // A line every ten seconds, for whoever reads the log of a run.
    lastReport_ = now;
    char line[200];
    const Vector3 feet = controller_->transform().position();
    std::snprintf(line, sizeof line,
                  "Autoplay: at (%.1f, %.1f), %d pages, going to %s at (%.1f, %.1f), %.0f m.", feet.x, feet.z,
                  pages_, best->tag().c_str(), goal.x, goal.z, bestDistance);
    engine::Log::Info(line);
  }
  const Vector3 feet = controller_->transform().position();
  if (HorizontalDistance(feet, standPoint_) < 0.5f || (bestDistance < kReach && InSight(eye, *best))) {
    Hold(Key::W, false);
    Hold(Key::LeftShift, false);
    const Vector3 toGoal = goal - eye;
    const bool aimed = Steer(goal, false, PitchOf(toGoal));
    const std::uint64_t frame = engine_.clock().nextFrame();
    if (aimed && frame - lastTakeFrame_ > 20) {
      Tap(Key::E);
      lastTakeFrame_ = frame;
    }
    return;
  }
  FollowPath(standPoint_, bestDistance);
}

engine::GameObject* AutoPlayer::NearestItem(const Vector3& eye, Want want, double now, float& distance) {
  std::erase_if(skipped_, [now](const Skip& skip) { return skip.until <= now; });
  engine::GameObject* best = nullptr;
  for (std::uint64_t id : items_) {
    engine::GameObject* item = world().FindById(id);
    if (item == nullptr || !item->activeInHierarchy()) continue;
    if (std::any_of(skipped_.begin(), skipped_.end(), [id](const Skip& skip) { return skip.id == id; }))
      continue;
    const bool battery = item->CompareTag("Battery");
    if ((want == Want::Battery && !battery) || (want == Want::Page && battery)) continue;
    const float d = HorizontalDistance(eye, item->transform().position());
    if (d < distance) {
      distance = d;
      best = item;
    }
  }
  return best;
}

bool AutoPlayer::InSight(const Vector3& eye, const engine::GameObject& item) const {
  const Vector3 toItem = item.transform().position() - eye;
  const float distance = glm::length(toItem);
  if (distance < 1e-3f) return true;
  const auto hit =
      engine::Physics::Raycast(eye, toItem / distance, distance + 0.5f, &controller_->gameObject());
  return hit && hit->gameObject == &item;
}

Vector3 AutoPlayer::StandPoint(const engine::GameObject& item) const {
  // Where to stand to take it: in front of it (a page faces away from what
  // it hangs on), else anywhere round it, with a clear view of it.
  const Vector3 position = item.transform().position();
  Vector3 facing = item.transform().forward();
  facing.y = 0.0f;
  facing = glm::length(facing) > 1e-3f ? glm::normalize(facing) : Vector3(0, 0, 1);
  const float eyeHeight = look_->transform().position().y - controller_->transform().position().y;
  std::optional<Vector3> fallback;
  for (int i = 0; i < 10; ++i) {
    Vector3 direction = facing;
    if (i == 1) direction = -facing;
    if (i >= 2) {
      const float angle = static_cast<float>(i - 2) * 45.0f / kRadToDeg;
      direction = {std::sin(angle), 0.0f, std::cos(angle)};
    }
    const auto ground = engine_.navMesh().NearestPoint(position + direction * kStandOff, 1.2f);
    if (!ground) continue;
    if (!fallback) fallback = *ground;
    if (InSight(*ground + Vector3(0.0f, eyeHeight, 0.0f), item)) return *ground;
  }
  return fallback.value_or(position);
}

void AutoPlayer::FollowPath(const Vector3& goal, float distance) {
  const Vector3 feet = controller_->transform().position();
  const std::uint64_t frame = engine_.clock().nextFrame();
  if (path_.empty() || frame - planFrame_ > 60) {
    path_ = engine_.navMesh().FindPath(feet, goal, 4.0f);
    corner_ = 1;
    planFrame_ = frame;
    // The mesh does not reach it: try another one and come back later.
    if (path_.empty() || HorizontalDistance(path_.back(), goal) > 1.5f) {
      skipped_.push_back({targetId_, Now() + 60.0});
      targetId_ = 0;
      path_.clear();
      return;
    }
  }
  while (corner_ + 1 < path_.size() && HorizontalDistance(feet, path_[corner_]) < 0.8f) ++corner_;
  Vector3 next = corner_ < path_.size() ? path_[corner_] : goal;
  next.y = look_->transform().position().y;

  const double now = Now();
  if (now < unstickUntil_) {
    // Sidestep whatever holds the player up.
    Hold(Key::W, true);
    Hold(unstickLeft_ ? Key::A : Key::D, true);
    Steer(next, false, 0.0f);
    return;
  }
  Hold(Key::A, false);
  Hold(Key::D, false);
  const bool facing = Steer(next, true, 0.0f);
  const bool breath =
      manager_->stamina > 50.0f || (held_[static_cast<int>(Key::LeftShift)] && manager_->stamina > 5.0f);
  Hold(Key::LeftShift, facing && distance > 12.0f && breath);

  // Stuck: walking but not getting anywhere for a second.
  if (!held_[static_cast<int>(Key::W)]) {
    stuckSince_ = now;
    lastPosition_ = feet;
  } else if (now - stuckSince_ > 1.0) {
    if (HorizontalDistance(feet, lastPosition_) < 0.4f) {
      unstickUntil_ = now + 0.6;
      unstickLeft_ = !unstickLeft_;
      path_.clear();
    }
    stuckSince_ = now;
    lastPosition_ = feet;
  }
}

bool AutoPlayer::Steer(const Vector3& target, bool walk, float pitchTarget) {
  const engine::Transform& eye = look_->transform();
  const Vector3 forward = eye.forward();
  const float yawError = WrapDegrees(YawOf(target - eye.position()) - YawOf(forward));
  const float pitchError = pitchTarget - PitchOf(forward);
  // A person turns fast but not instantly: at most 5 degrees a frame.
  const float degreesPerPixel = std::max(look_->sensitivity * 0.1f, 1e-3f);
  const float yawStep = std::clamp(yawError, -5.0f, 5.0f);
  const float pitchStep = std::clamp(pitchError, -3.0f, 3.0f);
  // The mouse's y grows downwards, as on the screen.
  engine_.input().MoveMouse({yawStep / degreesPerPixel, -pitchStep / degreesPerPixel});
  Hold(Key::W, walk && std::abs(yawError) < 50.0f);
  return std::abs(yawError) < 1.5f && std::abs(pitchError) < 1.5f;
}

bool AutoPlayer::Evade() {
  engine::GameObject* stalker = world().FindById(stalkerId_);
  if (stalker == nullptr || glitch_ == nullptr) return false;
  const double now = Now();
  const Vector3 eye = look_->transform().position();
  const Vector3 away = eye - stalker->transform().position();
  const float angle = std::abs(WrapDegrees(YawOf(-away) - YawOf(look_->transform().forward())));
  // The screen tears harder the nearer it stands: facing it then is a stare.
  if (glitch_->enabled() && glitch_->intensity > 0.5f && angle < 60.0f) evadeUntil_ = now + 1.5;
  if (now >= evadeUntil_) return false;
  Hold(Key::LeftShift, manager_->stamina > 5.0f);
  Steer(eye + away, true, 0.0f);
  path_.clear();
  return true;
}

void AutoPlayer::KeepLight() {
  if (flashlight_ == nullptr) return;
  const std::uint64_t frame = engine_.clock().nextFrame();
  if (frame - lastLightFrame_ < 20) return;
  // `isOn` set means the light is dark.
  if ((flashlight_->LockLight || flashlight_->EnergyValue < 8.0f) && flashlight_->BatteryCount > 0) {
    Tap(Key::T);
    lastLightFrame_ = frame;
  } else if (flashlight_->isOn && !flashlight_->LockLight && flashlight_->EnergyValue > 0.0f) {
    Tap(Key::F);
    lastLightFrame_ = frame;
  }
}

void AutoPlayer::Finish(bool won) {
  outcome_ = Outcome{won, Now() - matchStart_, won ? 8 : pages_};
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) Hold(static_cast<Key>(k), false);
  engine::Log::Info("Autoplay: the match was " + Describe(*outcome_) + ".");
}

}  // namespace game
