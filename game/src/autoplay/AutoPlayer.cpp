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
    matchOver_ = false;
  }
  ++sceneFrames_;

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
    // After the match: from the lose panel back to the menu, for the next one.
    if (matchOver_)
      ClickButton({"Menu"});
    else
      PlayMatch();
  } else if (scene == "Titles") {
    if (matchStart_ >= 0.0)
      Finish(true);
    else if (sceneFrames_ > 120)
      ClickButton({"Menu"});
  }
}

engine::World& AutoPlayer::world() const { return engine_.world(); }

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
  if (pages_ >= 8) {
    // The ending is on its way: stand and keep the stalker out of sight.
    Hold(Key::LeftShift, false);
    Walk(Vector3(0.0f), ViewYaw(YawOf(look_->transform().forward())));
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
    char line[240];
    const Vector3 feet = controller_->transform().position();
    engine::GameObject* stalker = world().FindById(stalkerId_);
    const Vector3 there = stalker != nullptr ? stalker->transform().position() : feet;
    std::snprintf(line, sizeof line,
                  "Autoplay: at (%.1f, %.1f), %d pages, going to %s at (%.1f, %.1f), %.0f m; the stalker at "
                  "(%.1f, %.1f).",
                  feet.x, feet.z, pages_, best->tag().c_str(), goal.x, goal.z, bestDistance, there.x,
                  there.z);
    engine::Log::Info(line);
  }
  const Vector3 feet = controller_->transform().position();
  if (HorizontalDistance(feet, standPoint_) < 0.5f || (bestDistance < kReach && InSight(eye, *best))) {
    Hold(Key::LeftShift, false);
    const Vector3 away = KeepClear(goal - eye);
    if (glm::dot(away, goal - eye) < 0.0f) {
      // Too near it to stop here: back off first.
      Walk(away, ViewYaw(YawOf(goal - eye)));
      return;
    }
    for (Key key : {Key::W, Key::A, Key::S, Key::D}) Hold(key, false);
    const bool aimed = Aim(goal);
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
    path_ = Plan(feet, goal);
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
  const Vector3 next = corner_ < path_.size() ? path_[corner_] : goal;

  const double now = Now();
  if (now < escapeUntil_) {
    // Held up (a wall, the stalker in the way): walk off in the way chosen.
    Hold(Key::LeftShift, false);
    Walk(escape_, ViewYaw(YawOf(escape_)));
    return;
  }
  Vector3 heading = KeepClear(next - feet);
  heading.y = 0.0f;
  const bool straight = Walk(heading, ViewYaw(YawOf(heading)));
  const bool breath =
      manager_->stamina > 50.0f || (held_[static_cast<int>(Key::LeftShift)] && manager_->stamina > 5.0f);
  Hold(Key::LeftShift, straight && distance > 12.0f && breath);

  // Not getting anywhere for a second and a half: pick a way out.
  if (now - stuckSince_ > 1.5) {
    if (HorizontalDistance(feet, lastPosition_) < 0.5f) {
      escape_ = WayOut(feet);
      escapeUntil_ = now + 1.5;
      path_.clear();
    }
    stuckSince_ = now;
    lastPosition_ = feet;
  }
}

namespace {

// The nearest the polyline comes to `point`, horizontally.
float ClosestApproach(const std::vector<Vector3>& path, const Vector3& point) {
  float closest = 1e9f;
  for (std::size_t i = 1; i < path.size(); ++i) {
    Vector3 a = path[i - 1], b = path[i], p = point;
    a.y = b.y = p.y = 0.0f;
    const Vector3 ab = b - a;
    const float t =
        glm::dot(ab, ab) > 1e-6f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    closest = std::min(closest, glm::length(a + ab * t - p));
  }
  return closest;
}

float Length(const std::vector<Vector3>& path) {
  float total = 0.0f;
  for (std::size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
  return total;
}

}  // namespace

std::vector<Vector3> AutoPlayer::Plan(const Vector3& from, const Vector3& to) {
  auto& mesh = engine_.navMesh();
  std::vector<Vector3> direct = mesh.FindPath(from, to, 4.0f);
  engine::GameObject* stalker = world().FindById(stalkerId_);
  if (stalker == nullptr || direct.size() < 2) return direct;
  const Vector3 danger = stalker->transform().position();
  // A path past the stalker is no path: go round it by a point well clear of
  // it, the shortest way that stays clear.
  const float clearance = kKeepClear - 2.0f;
  if (HorizontalDistance(from, danger) < clearance || ClosestApproach(direct, danger) >= clearance)
    return direct;
  std::vector<Vector3> best;
  float bestLength = 1e9f;
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * 45.0f / kRadToDeg;
    const auto via =
        mesh.NearestPoint(danger + Vector3(std::sin(angle), 0.0f, std::cos(angle)) * 18.0f, 4.0f);
    if (!via) continue;
    std::vector<Vector3> first = mesh.FindPath(from, *via, 4.0f);
    std::vector<Vector3> second = mesh.FindPath(*via, to, 4.0f);
    if (first.size() < 2 || second.size() < 2 || HorizontalDistance(first.back(), *via) > 1.0f ||
        HorizontalDistance(second.back(), to) > 1.5f)
      continue;
    if (ClosestApproach(first, danger) < clearance || ClosestApproach(second, danger) < clearance) continue;
    first.insert(first.end(), second.begin() + 1, second.end());
    const float length = Length(first);
    if (length < bestLength) {
      bestLength = length;
      best = std::move(first);
    }
  }
  return best.empty() ? direct : best;
}

Vector3 AutoPlayer::WayOut(const Vector3& feet) {
  // Of sixteen headings, one the mesh goes on along for a few metres,
  // preferring the ones away from the stalker, and a different one each time.
  engine::GameObject* stalker = world().FindById(stalkerId_);
  Vector3 towards(0.0f);
  if (stalker != nullptr) {
    towards = stalker->transform().position() - feet;
    towards.y = 0.0f;
    towards = glm::length(towards) > 1e-3f ? glm::normalize(towards) : Vector3(0.0f);
  }
  ++escapes_;
  Vector3 best(0.0f, 0.0f, 1.0f);
  float bestScore = -1e9f;
  for (int i = 0; i < 16; ++i) {
    const float angle = static_cast<float>((i * 7 + escapes_ * 5) % 16) * 22.5f / kRadToDeg;
    const Vector3 direction(std::sin(angle), 0.0f, std::cos(angle));
    const auto ahead = engine_.navMesh().NearestPoint(feet + direction * 3.0f, 1.0f);
    if (!ahead || HorizontalDistance(*ahead, feet + direction * 3.0f) > 0.5f) continue;
    const float score = -glm::dot(direction, towards) + 0.01f * static_cast<float>(16 - i);
    if (score > bestScore) {
      bestScore = score;
      best = direction;
    }
  }
  return best;
}

Vector3 AutoPlayer::KeepClear(Vector3 heading) const {
  // It catches whoever comes within 5 m: walk round it, never towards it.
  engine::GameObject* stalker = world().FindById(stalkerId_);
  if (stalker == nullptr || glm::length(heading) < 1e-3f) return heading;
  Vector3 toStalker = stalker->transform().position() - controller_->transform().position();
  toStalker.y = 0.0f;
  const float distance = glm::length(toStalker);
  if (distance >= kKeepClear || distance < 1e-3f) return heading;
  const Vector3 towards = toStalker / distance;
  heading = glm::normalize(heading);
  const float along = glm::dot(heading, towards);
  if (along > 0.0f) heading -= towards * along;
  heading -= towards * (1.5f * (kKeepClear - distance) / kKeepClear);
  return glm::length(heading) < 1e-3f ? -towards : glm::normalize(heading);
}

float AutoPlayer::ViewYaw(float wantedYaw) const {
  // The screen tears harder the nearer the stalker stands; looking at it then
  // is a stare. Keep it well out of the view while it is that near.
  engine::GameObject* stalker = world().FindById(stalkerId_);
  if (stalker == nullptr || glitch_ == nullptr || !glitch_->enabled() || glitch_->intensity < 0.4f)
    return wantedYaw;
  const float stalkerYaw = YawOf(stalker->transform().position() - look_->transform().position());
  const float off = WrapDegrees(wantedYaw - stalkerYaw);
  if (std::abs(off) >= kLookAway) return wantedYaw;
  return stalkerYaw + (off < 0.0f ? -kLookAway : kLookAway);
}

bool AutoPlayer::Walk(const Vector3& direction, float viewYaw) {
  const engine::Transform& eye = look_->transform();
  const float currentYaw = YawOf(eye.forward());
  Turn(WrapDegrees(viewYaw - currentYaw), -PitchOf(eye.forward()));
  if (glm::length(direction) < 1e-3f) {
    for (Key key : {Key::W, Key::A, Key::S, Key::D}) Hold(key, false);
    return false;
  }
  // The keys that move along `direction` as the view is turned now.
  const float relative = WrapDegrees(YawOf(direction) - currentYaw);
  Hold(Key::W, std::abs(relative) < 67.5f);
  Hold(Key::S, std::abs(relative) > 112.5f);
  Hold(Key::D, relative > 22.5f && relative < 157.5f);
  Hold(Key::A, relative < -22.5f && relative > -157.5f);
  return std::abs(relative) < 22.5f;
}

void AutoPlayer::Turn(float yawError, float pitchError) {
  // A person turns fast but not instantly: at most 5 degrees a frame.
  const float degreesPerPixel = std::max(look_->sensitivity * 0.1f, 1e-3f);
  const float yawStep = std::clamp(yawError, -5.0f, 5.0f);
  const float pitchStep = std::clamp(pitchError, -3.0f, 3.0f);
  // The mouse's y grows downwards, as on the screen.
  engine_.input().MoveMouse({yawStep / degreesPerPixel, -pitchStep / degreesPerPixel});
}

bool AutoPlayer::Aim(const Vector3& target) {
  const engine::Transform& eye = look_->transform();
  const Vector3 forward = eye.forward();
  const Vector3 toTarget = target - eye.position();
  const float yawError = WrapDegrees(YawOf(toTarget) - YawOf(forward));
  const float pitchError = PitchOf(toTarget) - PitchOf(forward);
  Turn(yawError, pitchError);
  return std::abs(yawError) < 1.5f && std::abs(pitchError) < 1.5f;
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
  outcomes_.push_back(Outcome{won, Now() - matchStart_, won ? 8 : pages_});
  matchStart_ = -1.0;
  matchOver_ = true;
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) Hold(static_cast<Key>(k), false);
  engine::Log::Info("Autoplay: the match was " + Describe(outcomes_.back()) + ".");
}

}  // namespace game
