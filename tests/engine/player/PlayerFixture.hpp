// A player built in code on flat ground: body (input, controller, mover) and
// a camera child with the look, settled on the ground by gravity.
#pragma once

#include <cmath>
#include <string>

#include "common/EngineFixture.hpp"
#include "engine/CharacterMover.hpp"
#include "engine/Collider.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace testing_support {

class PlayerTest : public EngineTest {
 protected:
  PlayerTest() {
    StaticBox("ground", {0, -0.5f, 0}, {200, 1, 200});
    body_ = &world().CreateObject("player");
    mover_ = &body_->AddComponent<engine::CharacterMover>();
    input_ = &body_->AddComponent<engine::FirstPersonInput>();
    controller_ = &body_->AddComponent<engine::FirstPersonController>();
    body_->transform().SetPosition({0, mover_->height * 0.5f + 0.05f, 0});
    camera_ = &world().CreateObject("camera");
    camera_->transform().SetParent(&body_->transform());
    camera_->transform().SetLocalPosition({0, 0.7f, 0});
    look_ = &camera_->AddComponent<engine::FirstPersonLook>();
    Frames(30);
  }

  engine::BoxCollider& StaticBox(const std::string& name, engine::Vector3 position, engine::Vector3 size) {
    engine::GameObject& o = world().CreateObject(name);
    o.transform().SetPosition(position);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.isStatic = true;
    return box;
  }

  // The body's position on the ground plane.
  engine::Vector3 Flat() const {
    const engine::Vector3 p = body_->transform().position();
    return {p.x, 0.0f, p.z};
  }

  // The horizontal unit vector `yaw` degrees from +Z towards +X.
  static engine::Vector3 Heading(float yawDegrees) {
    const float r = yawDegrees * 3.14159265f / 180.0f;
    return {std::sin(r), 0.0f, std::cos(r)};
  }

  engine::GameObject* body_ = nullptr;
  engine::GameObject* camera_ = nullptr;
  engine::CharacterMover* mover_ = nullptr;
  engine::FirstPersonInput* input_ = nullptr;
  engine::FirstPersonController* controller_ = nullptr;
  engine::FirstPersonLook* look_ = nullptr;
};

}  // namespace testing_support
