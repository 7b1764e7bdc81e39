/*
 * Works out how large a mesh is in the world and registers its component and shape names with
 * reflection.
 */
#include "engine/MeshRenderer.hpp"

#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"

namespace engine {

Vector3 MeshRenderer::WorldSize() const {
  // Scales multiply up to the root and rotations are ignored. A size of 2 under scales -1 and 3
  // gives 6, as abs drops the mirroring.
  Vector3 scale{1.0f};
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) scale *= t->localScale();
  return size * glm::abs(scale);
}

ENGINE_REGISTER_ENUM(
    MeshShape,
    {{"Box", 0}, {"Cylinder", 1}, {"Cone", 2}, {"Plane", 3}, {"Quad", 4}, {"Capsule", 5}, {"Sphere", 6}});

ENGINE_REGISTER_COMPONENT(MeshRenderer) {
  type.Field("mesh", &MeshRenderer::mesh)
      .Field("color", &MeshRenderer::color)
      .Field("size", &MeshRenderer::size)
      .Field("emissive", &MeshRenderer::emissive)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("fogScale", &MeshRenderer::fogScale)
      .Field("texture", &MeshRenderer::texture)
      .Method("SetEnabled", &MeshRenderer::SetEnabled);
}

}  // namespace engine
