// Animator clips: tracks authored in scene data, started by boolean
// parameters or by the object being shown, stepped in scaled time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Animator.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/LoadError.hpp"
#include "engine/Scenes.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

using namespace engine;
using testing_support::EngineTest;

// Frame counts in these tests take 60 frames to a second of clip time, so Frames(30) is half of a
// one-second track. The helpers look objects up afresh on each call, so a test may load again
// without holding stale references.
class AnimatorClipsTest : public EngineTest {
 public:
  // A canvas with one text object "Thing" carrying `animator` (JSON of the
  // Animator component), an image "Other" and a plain 3-D object "Prop".
  void Load(const std::string& animator, bool thingActive = true) {
    // The animator text becomes Thing's second component, so it must be one complete JSON object.
    // Expected values below rest on the numbers here: Thing at y 20, Prop at z 3 with scale 2.
    // Tracks target the other objects by id, while the helpers find them by name.
    const std::string text =
        R"({"objects": [
      {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "thing", "name": "Thing", "active": )" +
        std::string(thingActive ? "true" : "false") +
        R"(, "components": [{"type": "Text", "text": "hello", "position": [10, 20], "size": [200, 50]},
          )" +
        animator + R"(]},
        {"id": "other", "name": "Other", "components": [{"type": "Image", "size": [100, 100]}]}]},
      {"id": "prop", "name": "Prop", "position": [1, 2, 3], "scale": [2, 2, 2]}]})";
    engine_.scenes().LoadSceneFromText("Clips", text);
  }
  GameObject& Object(const char* name) {
    // Destroyed objects can still be listed, and a test that loads again reuses the same names, so
    // they are skipped.
    for (const auto& o : world().objects())
      if (!o->destroyed() && o->name() == name) return *o;
    throw std::runtime_error(name);
  }
  Animator& animator() { return *Object("Thing").GetComponent<Animator>(); }
  // Call this only for an object that a Fade track targets, since the scene text itself authors no
  // CanvasGroup.
  float Alpha(const char* name) { return Object(name).GetComponent<CanvasGroup>()->alpha; }
  // The alpha the canvas drew the text "hello" with, or -1 when not drawn.
  float DrawnTextAlpha() {
    // The list belongs to the latest drawn frame, so a change shows here only after another Frames
    // call, while Alpha reads the group's value directly.
    for (const UiDrawCommand& c : Object("canvas").GetComponent<Canvas>()->lastDraw())
      if (c.kind == UiDrawCommand::Kind::Text && c.text == "hello") return c.color.a;
    return -1.0f;
  }
};

TEST_F(AnimatorClipsTest, EachKindOfTrackMovesItsTargetLinearlyFromFromToTo) {
  struct Case {
    const char* name;
    const char* track;
    std::function<float(AnimatorClipsTest&)> read;
    float atStart, halfway, atEnd;
  };
  // Without "from", a track starts at the present value. Scale multiplies the authored scale: Prop
  // goes from 2 to 2 * 0.5 = 1, passing 1.5. Move adds to the authored position: y starts at 20 -
  // 100 = -80, and z ends at 3 + 4 = 7.
  const Case cases[] = {
      {"fade of a widget", R"({"kind": "Fade", "from": 0, "to": 1, "duration": 1})",
       [](AnimatorClipsTest& t) { return t.Alpha("Thing"); }, 0.0f, 0.5f, 1.0f},
      {"fade of another object's group",
       R"({"kind": "Fade", "target": {"ref": "other"}, "to": 0.2, "duration": 1})",
       [](AnimatorClipsTest& t) { return t.Alpha("Other"); }, 1.0f, 0.6f, 0.2f},
      {"scale of a widget", R"({"kind": "Scale", "from": 0.5, "to": 1.5, "duration": 1})",
       [](AnimatorClipsTest& t) { return t.Object("Thing").transform().localScale().x; }, 0.5f, 1.0f, 1.5f},
      {"scale of a 3-D object, from its authored scale",
       R"({"kind": "Scale", "target": {"ref": "prop"}, "to": 0.5, "duration": 1})",
       [](AnimatorClipsTest& t) { return t.Object("Prop").transform().localScale().y; }, 2.0f, 1.5f, 1.0f},
      {"move of a widget, as an offset",
       R"({"kind": "Move", "from": [0, -100], "to": [0, 0], "duration": 1})",
       [](AnimatorClipsTest& t) { return t.Object("Thing").GetComponent<Widget>()->position.y; }, -80.0f,
       -30.0f, 20.0f},
      {"move of a 3-D object",
       R"({"kind": "Move", "target": {"ref": "prop"}, "to": [0, 0, 4], "duration": 1})",
       [](AnimatorClipsTest& t) { return t.Object("Prop").transform().localPosition().z; }, 3.0f, 5.0f, 7.0f},
      {"a late start", R"({"kind": "Fade", "at": 1, "from": 1, "to": 0, "duration": 0})",
       [](AnimatorClipsTest& t) { return t.Alpha("Thing"); }, 1.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(std::string(R"({"type": "Animator", "clips": [{"name": "Go", "parameter": "go", "tracks": [)") +
         c.track + "]}]}");
    Frames(1);
    // The first read comes before any frame is stepped, so SetBool itself has to apply the clip's
    // time 0.
    animator().SetBool("go", true);
    EXPECT_NEAR(c.read(*this), c.atStart, 1e-4f) << "time 0 applies at once";
    Frames(30);
    EXPECT_NEAR(c.read(*this), c.halfway, 1e-3f);
    EXPECT_TRUE(animator().IsPlaying("Go"));
    // 30 + 31 = 61 frames, one past the full second, so rounding in the summed steps cannot leave
    // the clip short of its end. The late start, with no duration, has jumped from 1 to 0 by then.
    Frames(31);
    EXPECT_NEAR(c.read(*this), c.atEnd, 1e-4f);
    EXPECT_FALSE(animator().IsPlaying("Go"));
  }
}

TEST_F(AnimatorClipsTest, AParameterFadesInAndOutAndTheCanvasDrawsTheFade) {
  // The two clips answer opposite values of one parameter. Out gives no "from", which lets it
  // begin at whatever alpha In had reached, and its Hide waits for 0.5 s so the object is still
  // drawn while it fades.
  Load(R"({"type": "Animator", "parameters": {"Take": false}, "clips": [
    {"name": "In", "parameter": "Take", "value": true, "tracks": [
      {"kind": "Show"}, {"kind": "Fade", "from": 0, "to": 1, "duration": 0.5}]},
    {"name": "Out", "parameter": "Take", "value": false, "tracks": [
      {"kind": "Fade", "to": 0, "duration": 0.5}, {"kind": "Hide", "at": 0.5}]}]})",
       /*thingActive=*/false);
  Frames(1);
  EXPECT_EQ(DrawnTextAlpha(), -1.0f) << "hidden as authored";
  animator().SetBool("Take", true);
  EXPECT_TRUE(Object("Thing").activeSelf()) << "shown in the same frame";
  Frames(15);
  EXPECT_NEAR(DrawnTextAlpha(), 0.5f, 0.02f);
  Frames(30);
  EXPECT_FLOAT_EQ(DrawnTextAlpha(), 1.0f);
  animator().SetBool("Take", true);  // no change: nothing restarts
  Frames(1);
  EXPECT_FLOAT_EQ(DrawnTextAlpha(), 1.0f);

  // Cleared halfway through a new fade-in, the fade-out starts where it got to.
  animator().SetBool("Take", false);
  Frames(45);
  EXPECT_FALSE(Object("Thing").activeSelf());
  animator().SetBool("Take", true);
  Frames(15);
  // After 15 frames In is at 0.25 s / 0.5 s = 0.5. Out then runs from 0.5 to 0, so 15 frames later
  // it reads 0.25, where a start from 1 would give 0.5.
  animator().SetBool("Take", false);
  EXPECT_NEAR(Alpha("Thing"), 0.5f, 0.02f);
  Frames(15);
  EXPECT_NEAR(Alpha("Thing"), 0.25f, 0.02f);
  Frames(30);
  EXPECT_FLOAT_EQ(Alpha("Thing"), 0.0f);
  EXPECT_FALSE(Object("Thing").activeSelf());
}

TEST_F(AnimatorClipsTest, ClipsWithoutAParameterPlayEveryTimeTheObjectIsShown) {
  Load(R"({"type": "Animator", "clips": [
    {"name": "Open", "tracks": [{"kind": "Fade", "from": 0, "to": 1, "duration": 1}]},
    {"name": "Grow", "tracks": [{"kind": "Scale", "from": 0, "to": 1, "duration": 2}]}]})",
       /*thingActive=*/false);
  Frames(5);
  // The second pass proves the restart: clips that kept their finished state would read 1 instead
  // of 0.5 and 0.25.
  for (int time = 0; time < 2; ++time) {
    Object("Thing").SetActive(true);
    // 31 frames are about 0.517 s, so the fade reads 0.517 and the two-second scale 0.258, both
    // within the tolerance. With 92 more the total is 123 frames, past the 120 the longer clip
    // needs.
    Frames(31);
    EXPECT_NEAR(Alpha("Thing"), 0.5f, 0.02f) << "show " << time;
    EXPECT_NEAR(Object("Thing").transform().localScale().x, 0.25f, 0.02f) << "both clips play";
    Frames(92);
    EXPECT_FLOAT_EQ(Alpha("Thing"), 1.0f);
    EXPECT_FLOAT_EQ(Object("Thing").transform().localScale().x, 1.0f);
    Object("Thing").SetActive(false);
    Frames(3);
  }
}

TEST_F(AnimatorClipsTest, ClipsStopWithTheTimeScale) {
  Load(R"({"type": "Animator", "clips": [{"name": "Go", "parameter": "go", "tracks": [
    {"kind": "Fade", "from": 0, "to": 1, "duration": 1}]}]})");
  Frames(1);
  animator().SetBool("go", true);
  // The clip is already running when time stops, and 60 unscaled frames would finish it. Reading 0
  // now and 0.5 half a second after time resumes shows that the pause is neither counted nor
  // caught up.
  Time::SetTimeScale(0.0f);
  Frames(60);
  EXPECT_FLOAT_EQ(Alpha("Thing"), 0.0f);
  Time::SetTimeScale(1.0f);
  Frames(30);
  EXPECT_NEAR(Alpha("Thing"), 0.5f, 0.02f);
}

TEST_F(AnimatorClipsTest, AScaledWidgetGrowsAboutItsPivotWithItsText) {
  Load(R"({"type": "Animator", "clips": [{"name": "Pop", "parameter": "go", "tracks": [
    {"kind": "Scale", "from": 2, "to": 2}]}]})");
  Frames(1);
  const Canvas& canvas = *Object("canvas").GetComponent<Canvas>();
  // The rect and font size are copied out before the clip starts, to compare with the next drawn
  // frame. This needs the earlier Frames call, which fills the canvas's draw list.
  const Rect before = *canvas.RectOf(*Object("Thing").GetComponent<Widget>());
  const float fontBefore = canvas.lastDraw()[0].fontSize;
  animator().SetBool("go", true);
  Frames(1);
  const Rect after = *canvas.RectOf(*Object("Thing").GetComponent<Widget>());
  EXPECT_FLOAT_EQ(after.width, before.width * 2);
  // Doubling a width w about its centre moves the left edge to x - w / 2, and adding half of the
  // new width, w, gives the old centre x + w / 2.
  EXPECT_FLOAT_EQ(after.x + after.width / 2, before.x + before.width / 2) << "about the centre pivot";
  EXPECT_FLOAT_EQ(canvas.lastDraw()[0].fontSize, fontBefore * 2);
}

TEST_F(AnimatorClipsTest, BadClipDataIsALoadErrorNamingTheObjectClipTrackAndKey) {
  struct Case {
    const char* clips;
    std::vector<std::string> said;
  };
  // Each entry pairs bad clip data with pieces the message must contain, in any order. A clip
  // without a name is identified by its index, as "entry 0".
  const Case cases[] = {
      {R"([{"name": "In", "parameter": "Take", "tracks": [{"kind": "Spin"}]}])",
       {"object \"thing\"", "component Animator", "field \"clips\"", "clip \"In\"", "track 0",
        "unknown kind \"Spin\""}},
      {R"([{"name": "In", "parameter": "Take", "tracks": [{"kind": "Fade", "to": 1.5}]}])",
       {"clip \"In\"", "track 0", "Fade track", "\"to\"", "from 0 to 1"}},
      {R"([{"name": "In", "parameter": "Take", "tracks": [{"kind": "Show"}, {"kind": "Fade", "duration": 1}]}])",
       {"track 1", "\"to\" is missing"}},
      {R"([{"name": "In", "tracks": [{"kind": "Show", "to": 1}]}])", {"Show track", "unknown key \"to\""}},
      {R"([{"name": "In", "tracks": [{"kind": "Fade", "to": 1, "duration": -2}]}])",
       {"\"duration\"", "seconds"}},
      {R"([{"name": "In", "tracks": [{"kind": "Move", "to": [1]}]}])", {"Move track", "[x, y]"}},
      {R"([{"name": "In", "tracks": [{"kind": "Scale", "to": -1}]}])", {"Scale track", ">= 0"}},
      {R"([{"name": "In", "tracks": [{"kind": "Fade", "target": {"ref": "ghost"}, "to": 1}]}])",
       {"clip \"In\"", "no object has the id \"ghost\""}},
      {R"([{"name": "In", "parameter": "Take", "tracks": []}])", {"clip \"In\"", "one or more tracks"}},
      {R"([{"name": "In", "value": false, "tracks": [{"kind": "Show"}]}])",
       {"\"value\" without a \"parameter\""}},
      {R"([{"name": "In", "parameter": 3, "tracks": [{"kind": "Show"}]}])", {"\"parameter\""}},
      {R"([{"name": "In", "speed": 2, "tracks": [{"kind": "Show"}]}])", {"unknown key \"speed\""}},
      {R"([{"tracks": [{"kind": "Show"}], "loop": true}])",
       {"field \"clips\"", "entry 0", "clip:", "\"loop\""}},
  };
  for (const Case& c : cases) {
    try {
      Load(std::string(R"({"type": "Animator", "clips": )") + c.clips + "}");
      // This records the failure and carries on, so one case that loads does not hide the others.
      ADD_FAILURE() << "loaded " << c.clips;
    } catch (const LoadError& e) {
      const std::string what = e.what();
      // The search is case-sensitive, so the field name "clips" in a message cannot pass for the
      // scene name.
      EXPECT_NE(what.find("Clips"), std::string::npos) << "names the scene: " << what;
      for (const std::string& part : c.said)
        EXPECT_NE(what.find(part), std::string::npos) << part << " in " << what;
    }
  }
}

}  // namespace
