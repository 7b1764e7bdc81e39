// The stalker heard from where it stands, in the real level, through
// OpenAL's loopback device: its static and its sting come from the figure's
// side, and the static's loudness is the distance rule's alone (no further
// fading for being far).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "game/VrakelMan.hpp"
#include "present/OpenAlOutput.hpp"

namespace {

using engine::AudioSource;
using engine::Vector3;

constexpr int kRate = 48000;

struct Energy {
  double left = 0, right = 0;
  double total() const { return left + right; }
};

class StalkerSound : public testing_support::GameTest {
 protected:
  void SetUp() override {
    std::string error;
    output_ = engine::OpenAlOutput::OpenLoopback(kRate, error);
    ASSERT_NE(output_, nullptr) << error;
    engine_.scenes().LoadSceneNow("Game");
    Frames(2);
    // Only the sounds under test: the level's wind, night, tension bed and
    // steps would drown the measure.
    for (AudioSource* source : world().FindObjectsOfType<AudioSource>(true)) {
      const std::string& name = source->gameObject().name();
      if (name != "GlitchSound" && name != "Vrakel") source->SetEnabled(false);
    }
    camera_ = &Get<engine::Camera>("PlayerCamera").transform();
    figure_ = &Get<game::VrakelMan>("Vrakel");
  }

  // The figure `distance` metres to the listener's side (negative: left),
  // at its own height, out of the player's view.
  void PlaceFigure(float distance) {
    const Vector3 eye = camera_->position();
    Vector3 right = camera_->right();
    right.y = 0;
    Vector3 at = eye + glm::normalize(right) * distance;
    at.y = 1.2f;
    figure_->transform().SetPosition(at);
  }

  // The sound of the next `frames` engine frames.
  Energy Listen(int frames) {
    Energy e;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      output_->Update(engine_);
      const std::vector<float> samples = output_->Render(kRate / 60);
      for (std::size_t k = 0; k + 1 < samples.size(); k += 2) {
        e.left += samples[k] * samples[k];
        e.right += samples[k + 1] * samples[k + 1];
      }
    }
    return e;
  }

  std::unique_ptr<engine::OpenAlOutput> output_;
  engine::Transform* camera_ = nullptr;
  game::VrakelMan* figure_ = nullptr;
};

TEST_F(StalkerSound, TheStaticAndTheStingComeFromTheFiguresSideAtTheDistanceRulesLoudness) {
  auto& glitch = Get<AudioSource>("GlitchSound");
  // The static's loop is 1.1 s long: each reading takes in all of it.
  constexpr int kLoop = 70;
  PlaceFigure(-10);
  Listen(2);  // the new place and volume reach the device
  const Energy left = Listen(kLoop);
  EXPECT_GT(left.left, 3 * left.right) << "the figure stands on the left";
  const float nearGain = glitch.gain();

  PlaceFigure(10);
  Listen(2);
  const Energy right = Listen(kLoop);
  EXPECT_GT(right.right, 3 * right.left) << "the figure stands on the right";

  // Twice as far: quieter by the distance rule's curve only.
  PlaceFigure(20);
  Listen(2);
  const Energy far = Listen(kLoop);
  const float farGain = glitch.gain();
  ASSERT_GT(farGain, 0.0f);
  const double expected = (nearGain / farGain) * (nearGain / farGain);
  EXPECT_NEAR(right.total() / far.total(), expected, 0.3 * expected)
      << "gains " << nearGain << " at 10 m and " << farGain << " at 20 m";

  // The sting, as a jump after a stare plays it, with the figure on the left
  // and the static out of the way.
  glitch.SetEnabled(false);
  PlaceFigure(-10);
  Listen(2);
  Get<AudioSource>("Vrakel").Play();
  const Energy sting = Listen(20);
  EXPECT_GT(sting.total(), 0.0);
  EXPECT_GT(sting.left, 3 * sting.right) << "the sting comes from the figure's side";
}

}  // namespace
