/*
 * Runs components through whole engine frames and checks which callbacks they get, in what order,
 * and when objects and components come and go. A recording component writes "object.callback"
 * lines through a shared pointer into a vector owned by the fixture, and the tests compare that
 * vector with the exact expected sequence, so an extra callback fails as surely as a missing one.
 * Other tests cover faults thrown by components, page messages, and lookup by name, tag and type.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::Component;
using engine::GameObject;
using testing_support::EngineTest;

// Not owned: it points at the running fixture's vector and is null between tests.
std::vector<std::string>* journal = nullptr;

// Does nothing without a journal, so a callback that comes after the fixture has let go is dropped
// instead of written through a dead pointer.
void Note(const Component& c, const std::string& what) {
  if (journal) journal->push_back(c.gameObject().name() + "." + what);
}

// Writes every callback it receives to the journal.
class Recorder : public Component {
 public:
  void OnCreate() override { Note(*this, "OnCreate"); }
  void Start() override { Note(*this, "Start"); }
  void Update() override { Note(*this, "Update"); }
  void LateFrame() override { Note(*this, "LateFrame"); }
  void GuiPass() override { Note(*this, "GuiPass"); }
  void OnApplicationFocus(bool focus) override { Note(*this, focus ? "Focus" : "Blur"); }
  void OnApplicationPause(bool pause) override { Note(*this, pause ? "Pause" : "Resume"); }
  void OnDestroy() override { Note(*this, "OnDestroy"); }
};

class Thrower : public Component {
 public:
  // Throws on every frame, not just the first, so a test can also see what a repeated fault does.
  void Update() override { throw std::runtime_error("broken update"); }
};

// Takes page messages; "boom" makes it throw.
class Listener : public Component {
 public:
  void Hear(std::string value) {
    // The throw comes before the push, so a refused message leaves no trace in the list.
    if (value == "boom") throw std::runtime_error("cannot hear that");
    heard.push_back(std::move(value));
  }
  std::vector<std::string> heard;
};
// Messages name their method by text, so it must be registered under that name to be found.
ENGINE_REGISTER_COMPONENT(Listener) { type.Method("Hear", &Listener::Hear); }

// Adds a Recorder to a new object during its first Update.
class Spawner : public Component {
 public:
  void Update() override {
    // The flag keeps this to one child; without it every later frame would add another and spoil
    // the expected journal.
    if (!spawned) world().CreateObject("child").AddComponent<Recorder>();
    spawned = true;
  }
  engine::World& world() { return gameObject().world(); }
  bool spawned = false;
};

class LifecycleTest : public EngineTest {
 protected:
  LifecycleTest() { journal = &calls; }
  // A derived destructor runs before its base's, so recording stops before the inherited engine
  // shuts down. Recorders still alive then could otherwise push OnDestroy into a vector that is
  // already gone.
  ~LifecycleTest() override { journal = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, CallbacksRunInFrameOrder) {
  GameObject& a = world().CreateObject("a");
  a.AddComponent<Recorder>();
  // No frame has run yet, so OnCreate must come from AddComponent itself.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnCreate"}));

  Frames(2);
  // Destroy only marks the object. It can still be read on the next line, and goes with its
  // OnDestroy in the frame after, so the reference must not be used past that.
  world().Destroy(a);
  EXPECT_TRUE(a.destroyed());
  Frames(1);  // a destroyed object gets no more callbacks but OnDestroy
  // Two frames give one Start but two rounds of Update, LateFrame and GuiPass.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnCreate", "a.Start", "a.Update", "a.LateFrame", "a.GuiPass",
                                             "a.Update", "a.LateFrame", "a.GuiPass", "a.OnDestroy"}));
  EXPECT_EQ(world().Find("a"), nullptr);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  world().CreateObject("spawner").AddComponent<Spawner>();
  Frames(1);
  // Built and created at once, but its first frame is the next one.
  EXPECT_EQ(calls, (std::vector<std::string>{"child.OnCreate"}));
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"child.OnCreate", "child.Start", "child.Update",
                                             "child.LateFrame", "child.GuiPass"}));
}

TEST_F(LifecycleTest, InactiveAndDisabledComponentsWaitForActivation) {
  GameObject& parent = world().CreateObject("parent");
  GameObject& child = world().CreateObject("kid");
  child.transform().SetParent(&parent.transform());
  auto& recorder = child.AddComponent<Recorder>();
  // The child's own flag stays true; only its state in the hierarchy follows the parent, which is
  // why the two checks below differ.
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());

  Frames(2);
  // Focus changes skip inactive objects too: there is no "kid.Blur" in the journal.
  engine_.SetFocus(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"kid.OnCreate"}));

  parent.SetActive(true);
  recorder.SetEnabled(false);
  Frames(1);
  // The parent is active again but the component is disabled, so Start still waits and OnCreate
  // remains the only entry.
  EXPECT_EQ(calls.size(), 1u);

  recorder.SetEnabled(true);
  Frames(1);
  // No frame follows these two calls, so the Focus and Pause entries must be made by the calls
  // themselves.
  engine_.SetFocus(true);
  engine_.SetPaused(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"kid.OnCreate", "kid.Start", "kid.Update", "kid.LateFrame",
                                             "kid.GuiPass", "kid.Focus", "kid.Pause"}));
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndFrameGoesOn) {
  world().CreateObject("bad").AddComponent<Thrower>();
  world().CreateObject("good").AddComponent<Recorder>();
  Frames(2);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "broken update"));
  // One update for each of the two frames: a throw in one component costs another neither the
  // current frame nor the next.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "good.Update"), 2);
}

TEST_F(LifecycleTest, PageMessagesReachTheNamedObjectAndTheirFaultsAreLogged) {
  auto& listener = world().CreateObject("Radio").AddComponent<Listener>();
  // The failing message goes first, so the arrival of "static" shows that a fault does not stop
  // later deliveries.
  engine::Application::DeliverMessage("Radio", "Hear", "boom");
  engine::Application::DeliverMessage("Radio", "Hear", "static");
  // Two different misses, an unknown object and an unknown method, and each has its own warning.
  engine::Application::DeliverMessage("Nobody", "Hear", "x");
  engine::Application::DeliverMessage("Radio", "Shout", "x");
  EXPECT_EQ(listener.heard, std::vector<std::string>{"static"});
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "cannot hear that"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "\"Nobody\": no active object"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Shout for \"Radio\": no component there takes it"));
}

TEST_F(LifecycleTest, DestroyingAnObjectDestroysItsChildren) {
  GameObject& parent = world().CreateObject("p");
  GameObject& child = world().CreateObject("c");
  child.transform().SetParent(&parent.transform());
  child.AddComponent<Recorder>();
  // Only the parent is destroyed by name; the child is reached through its transform's parent
  // link.
  world().Destroy(parent);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnCreate", "c.OnDestroy"}));
  EXPECT_TRUE(world().objects().empty());
}

TEST_F(LifecycleTest, FindByTypeTagAndName) {
  GameObject& hidden = world().CreateObject("hidden");
  hidden.SetTag("Page1");
  auto& r = hidden.AddComponent<Recorder>();
  hidden.SetActive(false);

  // The component exists but its object is inactive, so only a search that asks for inactive ones
  // finds it.
  EXPECT_EQ(world().FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<Recorder>(/*includeInactive=*/true), &r);
  EXPECT_EQ(world().Find("hidden"), nullptr);
  EXPECT_EQ(world().FindWithTag("Page1"), nullptr);
  hidden.SetActive(true);
  EXPECT_EQ(world().Find("hidden"), &hidden);
  EXPECT_EQ(world().FindWithTag("Page1"), &hidden);
  EXPECT_TRUE(hidden.CompareTag("Page1"));
  EXPECT_EQ(r.GetComponent<Recorder>(), &r);
  EXPECT_EQ(hidden.GetComponent<Thrower>(), nullptr);
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
  GameObject& o = world().CreateObject("o");
  auto& r = o.AddComponent<Recorder>();
  // Destroying a component, unlike destroying its object, leaves the object findable in the world.
  world().Destroy(r);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"o.OnCreate", "o.OnDestroy"}));
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(world().Find("o"), &o);
}

}  // namespace
