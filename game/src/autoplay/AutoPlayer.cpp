/*
 * Plays the game unattended by feeding key presses and clicks into the engine's input, and keeps a
 * record of how each match went. BeforeFrame drives it: it lets go of the last frame's taps,
 * notices a new scene, closes adverts, then acts by the scene's name. In "Game", PlayMatch finds
 * the match's objects, keeps the tallies and hands over to PlayKnowing, which reads item positions
 * from the world, or to Explore, which goes by memory_. The object pointers hold until ForgetMatch
 * clears them. matchStart_ is negative while no match runs, and Finish closes a match by storing
 * its Summary.
 */
#include "game/AutoPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autoplay/Headings.hpp"
#include "autoplay/Memory.hpp"
#include "engine/ActionMap.hpp"
#include "engine/Camera.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/Gui.hpp"
#include "engine/Light.hpp"
#include "engine/Log.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Physics.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/Actions.hpp"
#include "game/FlashLightSystems.hpp"
#include "game/GameManager.hpp"
#include "game/LoseGame.hpp"

namespace game {

using namespace autoplay;

namespace {

using engine::Action;
using engine::Key;
using engine::Vector2;
using engine::Vector3;

// What the bot presses to close an advert, as the adverts caption their buttons.
const std::vector<std::string> kAdvertCloseCaptions = {"Close ad", "Skip video", "Close video"};
// NearestItem tells a battery by its tag and takes everything else gathered from this list for a
// page.
const char* const kItemTags[] = {"Page1", "Page2", "Page3", "Page4",  "Page5",
                                 "Page6", "Page7", "Page8", "Battery"};

// The first object carrying a component registered under `typeName`.
engine::GameObject* FindByComponentType(engine::World& world, std::string_view typeName) {
  // Going by the registered name lets the caller look for either stalker component without
  // including its class. Inactive objects are passed over, so a stalker that is switched off is
  // not found.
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

AutoPlayer::AutoPlayer(engine::Engine& engine, Mode mode) : engine_(engine), mode_(mode) {}

AutoPlayer::~AutoPlayer() = default;

// One line for the log, such as "won in 312.4 s with 8 pages". The parts after that are added for
// explored matches alone.
std::string AutoPlayer::Describe(const Outcome& outcome) {
  char text[96];
  std::snprintf(text, sizeof text, "%s in %.1f s with %d page%s", outcome.won ? "won" : "lost",
                outcome.seconds, outcome.pages, outcome.pages == 1 ? "" : "s");
  std::string line = text;
  if (!outcome.explored) return line;
  if (outcome.pageSeconds.empty()) {
    line += "; no page taken";
  } else {
    line += "; pages at";
    for (double seconds : outcome.pageSeconds) {
      std::snprintf(text, sizeof text, " %.1f", seconds);
      line += text;
    }
    line += " s";
  }
  std::snprintf(text, sizeof text, "; light out %.1f s", outcome.darkSeconds);
  line += text;
  for (std::size_t i = 0; i < outcome.unseen.size(); ++i)
    line += (i == 0 ? "; never saw " : ", ") + outcome.unseen[i];
  // By pages held: seconds played / mean tearing / share with the stalker within 15 m.
  bool any = false;
  for (std::size_t k = 0; k < outcome.secondsByPages.size(); ++k) {
    const double seconds = outcome.secondsByPages[k];
    // Skipping page counts that were never held also keeps the divisions below from dividing by
    // zero. Three pages held for 60 s, with a tearing sum of 12 and 15 s near the stalker, print
    // as " 3:60.0/0.200/0.250".
    if (seconds <= 0.0) continue;
    std::snprintf(text, sizeof text, "%s %zu:%.1f/%.3f/%.3f", any ? "" : "; tension", k, seconds,
                  outcome.tearingByPages[k] / seconds, outcome.nearByPages[k] / seconds);
    line += text;
    any = true;
  }
  // A negative leadSeconds means the match has not ended in a catch; progress() sets it so, and
  // this part is then left out.
  if (!outcome.won && outcome.leadSeconds >= 0.0) {
    std::snprintf(text, sizeof text, "; caught %.2f s after its last move, %s", outcome.leadSeconds,
                  outcome.seenSinceMove ? "seen" : "unseen");
    line += text;
  }
  return line;
}

// held_ remembers what this player has pressed, so callers may repeat the same wish every frame
// and the engine still gets one press or release per change.
void AutoPlayer::Hold(Key key, bool held) {
  auto& slot = held_[static_cast<int>(key)];
  if (slot == held) return;
  slot = held;
  if (held)
    engine_.input().PressKey(key);
  else
    engine_.input().ReleaseKey(key);
}

// A tap lasts until the next BeforeFrame releases it. A key already held is left alone, since that
// release would end the hold while held_ still counted it as down.
void AutoPlayer::Tap(Key key) {
  if (held_[static_cast<int>(key)]) return;
  engine_.input().PressKey(key);
  tapped_.push_back(key);
}

// The player presses whatever key the action is bound to, as a person who
// rebound it would.
void AutoPlayer::Hold(Action action, bool held) { Hold(engine_.actions().KeyOf(action), held); }
void AutoPlayer::Tap(Action action) { Tap(engine_.actions().KeyOf(action)); }
// Answers from held_, so a key that is only tapped does not count.
bool AutoPlayer::Holding(Action action) const {
  return held_[static_cast<int>(engine_.actions().KeyOf(action))];
}
void AutoPlayer::StopWalking(bool andRunning) {
  for (Action action : {actions::MoveForward, actions::MoveLeft, actions::MoveBack, actions::MoveRight})
    Hold(action, false);
  if (andRunning) Hold(actions::Run, false);
}

// The button goes down here and up in the next BeforeFrame. The frame is noted because
// CloseAdverts and ClickButton both space their clicks by it.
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
  // The second test catches a scene loaded again under the same name: the old player's id no
  // longer finds an object. A playerId_ of 0 means no match has been found yet, which is no reason
  // to reset.
  if (scene != scene_ || (playerId_ != 0 && player == nullptr)) {
    scene_ = scene;
    sceneFrames_ = 0;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) Hold(static_cast<Key>(k), false);
    // This leaves matchStart_ alone on purpose: the "Titles" branch below knows a win by a match
    // that is still open when that scene arrives.
    ForgetMatch();
    matchOver_ = false;
  }
  ++sceneFrames_;

  // While an advert's close button is showing, the frame ends here, so the scene's own step
  // neither walks nor clicks underneath it.
  if (CloseAdverts()) {
    Hold(actions::MoveForward, false);
    Hold(actions::Run, false);
    return;
  }
  if (scene == "Warning") {
    // The photosensitivity warning of a first start: Enter, whatever the
    // language its button is written in.
    if (sceneFrames_ % 30 == 0) Tap(Key::Enter);
  } else if (scene == "Menu") {
    // The first click can come at frame 61; ClickButton then repeats it no sooner than every 30
    // frames until the scene changes.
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
    // A match still open here was won. Finish sets matchStart_ negative, so later frames take the
    // other branch and go back to the menu once 120 frames have passed.
    if (matchStart_ >= 0.0)
      Finish(true);
    else if (sceneFrames_ > 120)
      ClickButton({"Menu"});
  }
}

engine::World& AutoPlayer::world() const { return engine_.world(); }

// Unscaled time, so match lengths and waiting times go on counting while the game stands at time
// scale 0.
double AutoPlayer::Now() const { return engine::Time::unscaledTime(); }

// Returns true for as long as a close button is drawn, whether or not it was clicked this frame.
// If several are drawn, the last one in the pass is taken.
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
  // An advertSince_ of 0 means no advert is up. One first noticed at frame 1000 is clicked at 1045
  // at the earliest, and again at 1065 if it is still there.
  if (advertSince_ == 0) advertSince_ = frame;
  if (frame - advertSince_ >= 45 && frame - lastClickFrame_ >= 20)
    Click({close->rect.x + close->rect.width * 0.5f, close->rect.y + close->rect.height * 0.5f});
  return true;
}

// Searches what the canvases last drew, so only a button whose caption was really drawn can be
// pressed, and clicks the middle of that caption. Returns true only when it clicked.
bool AutoPlayer::ClickButton(const std::vector<std::string>& captions) {
  const std::uint64_t frame = engine_.clock().nextFrame();
  // Clicks on adverts count towards this gap too, which gives the interface time to answer before
  // the next click.
  if (frame - lastClickFrame_ < 30) return false;
  for (engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>()) {
    for (const auto& command : canvas->lastDraw()) {
      if (command.kind != engine::UiDrawCommand::Kind::Text) continue;
      const auto* button = dynamic_cast<const engine::Button*>(command.widget);
      if (button == nullptr || !button->interactable) continue;
      // Captions are named as written (English); what is drawn is in the current language.
      if (std::find(captions.begin(), captions.end(), button->text) == captions.end()) continue;
      Click({command.rect.x + command.rect.width * 0.5f, command.rect.y + command.rect.height * 0.5f});
      return true;
    }
  }
  return false;
}

// Clearing look_ is what makes PlayMatch search for the match's objects again. Times, page counts
// and outcomes are not touched here.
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
  errand_ = Vector3(1e9f);
  skipped_.clear();
  // Explore mode gets a fresh memory, not null, because Summary tells an explored match by memory_
  // being set, and a win is summed up after the change to "Titles" has already come through here.
  memory_ = mode_ == Mode::Explore ? std::make_unique<autoplay::Memory>() : nullptr;
  searchId_ = 0;
  standPhase_ = 0;
  hasLeg_ = false;
  turnLeft_ = 0.0f;
  trail_.clear();
  fleeUntil_ = 0.0;
  lookedRoundAt_ = Vector3(1e9f);
}

bool AutoPlayer::FindMatch() {
  auto& w = world();
  controller_ = w.FindObjectOfType<engine::FirstPersonController>();
  look_ = w.FindObjectOfType<engine::FirstPersonLook>();
  manager_ = w.FindObjectOfType<GameManager>();
  if (controller_ == nullptr || look_ == nullptr || manager_ == nullptr) return false;
  playerId_ = controller_->gameObject().id();
  // The controller, view and manager above are required. The flashlight, lose logic, glitch effect
  // and stalker may be missing, and the code that uses them checks for that.
  flashlight_ = w.FindObjectOfType<FlashLightSystems>(true);
  lose_ = w.FindObjectOfType<LoseGame>(true);
  // The effect on the view's own object is preferred over any other in the scene.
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
    // The first two frames are passed over because the level places its pages as it starts, and
    // items_ is gathered once per match.
    if (sceneFrames_ < 3 || !FindMatch()) return;
  }
  const double now = Now();
  if (matchStart_ < 0.0) BeginMatch(now);
  // This must come before Lost(), which reads the pages_ refreshed here.
  NoteFrame(now);
  if (Lost()) {
    Finish(false);
    return;
  }
  KeepLight();
  if (pages_ >= 8) {
    // The ending is on its way: stand and keep the stalker out of sight.
    Hold(actions::Run, false);
    Walk(Vector3(0.0f), ViewYaw(YawOf(look_->transform().forward())));
    return;
  }
  if (mode_ == Mode::Explore)
    Explore(now);
  else
    PlayKnowing(now);
}

void AutoPlayer::BeginMatch(double now) {
  matchStart_ = now;
  lastFrameTime_ = now;
  pageSeconds_.clear();
  darkSeconds_ = 0.0;
  // One slot for each number of pages held, 0 to 8; WatchThreat does nothing while there are fewer
  // than nine.
  secondsByPages_.assign(9, 0.0);
  tearingByPages_.assign(9, 0.0);
  nearByPages_.assign(9, 0.0);
  stalkerMovedAt_ = now;
  seenSinceMove_ = false;
  // Starting from the stalker's present place keeps the first WatchThreat from taking it for a
  // jump.
  if (const engine::GameObject* stalker = world().FindById(stalkerId_))
    stalkerWas_ = stalker->transform().position();
}

void AutoPlayer::NoteFrame(double now) {
  while (static_cast<int>(pageSeconds_.size()) < manager_->pages) pageSeconds_.push_back(now - matchStart_);
  // The first frame of a match gives 0, as BeginMatch has just set lastFrameTime_ to the same
  // moment.
  const double dt = now - lastFrameTime_;
  if (flashlight_ != nullptr && flashlight_->light != nullptr && !flashlight_->light->isActiveAndEnabled())
    darkSeconds_ += dt;
  lastFrameTime_ = now;
  // Set before WatchThreat, which files this frame's time under the current page count.
  pages_ = manager_->pages;
  WatchThreat(now, dt);
}

// The catch counts only below 8 pages, while an open lose panel counts at any number.
bool AutoPlayer::Lost() const {
  // Caught: the catch shows, and then the lose panel.
  const bool caught = lose_ != nullptr && pages_ < 8 && lose_->loseVrakel != nullptr &&
                      lose_->loseVrakel->activeInHierarchy();
  return caught || (lose_ != nullptr && lose_->losePanel != nullptr && lose_->losePanel->activeInHierarchy());
}

void AutoPlayer::PlayKnowing(double now) {
  const Vector3 eye = look_->transform().position();
  float bestDistance = 1e9f;
  engine::GameObject* best = NextItem(eye, now, bestDistance);
  if (best == nullptr) {
    Hold(actions::MoveForward, false);
    Hold(actions::Run, false);
    return;
  }
  // The nearest item is chosen anew every frame, so the target can change on the way. Each change
  // restarts the 40-second limit and drops the old path.
  if (best->id() != targetId_) {
    targetId_ = best->id();
    targetSince_ = now;
    standPoint_ = StandPoint(*best);
    path_.clear();
  }
  // A target that cannot be reached, or not in a while, is left for a minute.
  if (now - targetSince_ > 40.0) {
    // A target taken up at 100 s is given up just after 140 s and may be chosen again from about
    // 200 s.
    skipped_.push_back({targetId_, now + 60.0});
    targetId_ = 0;
    return;
  }

  const Vector3 goal = best->transform().position();
  ReportGoing(now, *best, bestDistance);
  const Vector3 feet = controller_->transform().position();
  // Either the place to stand has been reached, or the item is already within reach and in sight,
  // which spares the rest of the walk.
  if (HorizontalDistance(feet, standPoint_) < 0.5f || (bestDistance < kReach && InSight(eye, *best))) {
    TakeFrom(eye, goal);
    return;
  }
  if (!FollowPath(standPoint_, bestDistance)) {
    // The mesh does not reach it: try another one and come back later.
    skipped_.push_back({targetId_, now + 60.0});
    targetId_ = 0;
  }
}

engine::GameObject* AutoPlayer::NextItem(const Vector3& eye, double now, float& distance) {
  // The nearest page, or a battery first when the light is failing.
  const bool wantBattery = flashlight_ != nullptr && flashlight_->BatteryCount == 0 &&
                           (flashlight_->EnergyValue < 30.0f || flashlight_->LockLight);
  // When nothing of the wanted kind is left, distance comes back unchanged, so the second search
  // can use the same limit.
  engine::GameObject* item = NearestItem(eye, wantBattery ? Want::Battery : Want::Page, now, distance);
  if (item == nullptr) item = NearestItem(eye, Want::Any, now, distance);
  return item;
}

void AutoPlayer::ReportGoing(double now, const engine::GameObject& item, float distance) {
  // A line every ten seconds, for whoever reads the log of a run.
  if (now - lastReport_ < 10.0) return;
  lastReport_ = now;
  char line[240];
  const Vector3 feet = controller_->transform().position();
  // With no known stalker the line shows the player's own place for it.
  const Vector3 there = Stalker().value_or(feet);
  const Vector3 goal = item.transform().position();
  std::snprintf(line, sizeof line,
                "Autoplay: at (%.1f, %.1f), %d pages, going to %s at (%.1f, %.1f), %.0f m; the stalker at "
                "(%.1f, %.1f).",
                feet.x, feet.z, pages_, item.tag().c_str(), goal.x, goal.z, distance, there.x, there.z);
  engine::Log::Info(line);
}

void AutoPlayer::TakeFrom(const Vector3& eye, const Vector3& goal) {
  Hold(actions::Run, false);
  const Vector3 away = KeepClear(goal - eye);
  // A negative dot product means KeepClear has turned the direction more than 90 degrees away from
  // the item.
  if (glm::dot(away, goal - eye) < 0.0f) {
    // Too near it to stop here: back off first.
    Walk(away, ViewYaw(YawOf(goal - eye)));
    return;
  }
  StopWalking(false);
  const bool aimed = Aim(goal);
  const std::uint64_t frame = engine_.clock().nextFrame();
  // The view must be on the item first, and presses lie more than 20 frames apart: after one at
  // frame 500 the next can come at 521.
  if (aimed && frame - lastTakeFrame_ > 20) {
    Tap(actions::Take);
    lastTakeFrame_ = frame;
  }
}

// In Explore mode only the memory may answer, so the explorer is not steered by a position it has
// not noticed itself.
std::optional<Vector3> AutoPlayer::Stalker() const {
  if (mode_ == Mode::Explore) return memory_ != nullptr ? memory_->Stalker(Now()) : std::nullopt;
  engine::GameObject* stalker = world().FindById(stalkerId_);
  if (stalker == nullptr) return std::nullopt;
  return stalker->transform().position();
}

bool AutoPlayer::Skipping(std::uint64_t id) const {
  return std::any_of(skipped_.begin(), skipped_.end(), [id](const Skip& skip) { return skip.id == id; });
}

// The distance passed in is the limit to beat and is lowered to the distance of the item found;
// null is returned if none is nearer. Distances are horizontal, and items switched off count as
// taken.
engine::GameObject* AutoPlayer::NearestItem(const Vector3& eye, Want want, double now, float& distance) {
  // Skipping compares ids alone, so entries whose time has run out must be gone before the loop.
  std::erase_if(skipped_, [now](const Skip& skip) { return skip.until <= now; });
  engine::GameObject* best = nullptr;
  for (std::uint64_t id : items_) {
    engine::GameObject* item = world().FindById(id);
    if (item == nullptr || !item->activeInHierarchy()) continue;
    if (Skipping(id)) continue;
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

void AutoPlayer::KeepLight() {
  if (flashlight_ == nullptr) return;
  const std::uint64_t frame = engine_.clock().nextFrame();
  // At least 20 frames between presses, so the last one can take effect before the light's state
  // is judged again.
  if (frame - lastLightFrame_ < 20) return;
  // `isOn` set means the light is dark.
  if ((flashlight_->LockLight || flashlight_->EnergyValue < 8.0f) && flashlight_->BatteryCount > 0) {
    Tap(actions::Battery);
    lastLightFrame_ = frame;
  } else if (flashlight_->isOn && !flashlight_->LockLight && flashlight_->EnergyValue > 0.0f) {
    Tap(actions::Flashlight);
    lastLightFrame_ = frame;
  }
}

// Reads the stalker's true position, but only for the tallies in the outcome.
void AutoPlayer::WatchThreat(double now, double dt) {
  const engine::GameObject* stalker = world().FindById(stalkerId_);
  if (stalker == nullptr || controller_ == nullptr || secondsByPages_.size() < 9) return;
  const Vector3 at = stalker->transform().position();
  // It never walks: a change of place is a jump or a re-roll.
  if (glm::distance(at, stalkerWas_) > 0.5f) {
    stalkerMovedAt_ = now;
    seenSinceMove_ = false;
  }
  stalkerWas_ = at;
  const auto k = static_cast<std::size_t>(std::clamp(pages_, 0, 8));
  const float tearing = glitch_ != nullptr && glitch_->enabled() ? glitch_->intensity : 0.0f;
  secondsByPages_[k] += dt;
  // Weighted by time, so that Describe's division gives a mean: 0.4 for 10 s and 0 for 30 s add up
  // to 4, and 4 / 40 s is 0.1.
  tearingByPages_[k] += tearing * dt;
  if (glm::distance(at, controller_->transform().position()) <= 15.0f) nearByPages_[k] += dt;
}

// Empty between matches. Summary(false) fills in the lead time as if the player had been caught,
// so it is overwritten here.
std::optional<AutoPlayer::Outcome> AutoPlayer::progress() const {
  if (matchStart_ < 0.0) return std::nullopt;
  Outcome outcome = Summary(false);
  outcome.leadSeconds = -1.0;  // not caught, only not over
  return outcome;
}

AutoPlayer::Outcome AutoPlayer::Summary(bool won) const {
  Outcome outcome;
  outcome.won = won;
  outcome.seconds = Now() - matchStart_;
  // A win always counts as 8 pages, whatever was last read into pages_.
  outcome.pages = won ? 8 : pages_;
  outcome.pageSeconds = pageSeconds_;
  outcome.darkSeconds = darkSeconds_;
  if (memory_ != nullptr) {
    outcome.explored = true;
    outcome.secondsByPages = secondsByPages_;
    outcome.tearingByPages = tearingByPages_;
    outcome.nearByPages = nearByPages_;
    if (!won) {
      outcome.leadSeconds = Now() - stalkerMovedAt_;
      outcome.seenSinceMove = seenSinceMove_;
    }
    // For whoever tunes the level: where the pages it never saw were. This
    // is read after the match, never while it plays.
    for (std::uint64_t id : items_) {
      const engine::GameObject* item = world().FindById(id);
      // An item switched off was taken, so it is not listed. After a win items_ is already empty,
      // cleared when the scene changed.
      if (item == nullptr || !item->activeInHierarchy() || item->CompareTag("Battery") ||
          memory_->EverSaw(id))
        continue;
      const Vector3 at = item->transform().position();
      char place[64];
      std::snprintf(place, sizeof place, " at (%.1f, %.1f)", at.x, at.z);
      outcome.unseen.push_back(item->tag() + place);
    }
  }
  return outcome;
}

// The summary has to be made before matchStart_ is reset, since the match's length is counted from
// it. matchOver_ then sends BeforeFrame to the "Menu" button until the scene changes.
void AutoPlayer::Finish(bool won) {
  outcomes_.push_back(Summary(won));
  matchStart_ = -1.0;
  matchOver_ = true;
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) Hold(static_cast<Key>(k), false);
  engine::Log::Info("Autoplay: the match was " + Describe(outcomes_.back()) + ".");
}

}  // namespace game
