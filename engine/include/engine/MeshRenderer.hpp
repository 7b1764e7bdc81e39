// MeshRenderer: what an object looks like, as data. A simple mesh shape of
// `size` (scaled by the object's world scale), a colour, a code-made texture
// by name, and whether it glows and casts shadows. The component draws
// nothing itself: a renderer reads every active MeshRenderer of the world and
// draws it; the headless build only keeps the values.
//
// Shapes are centred on the object's position, in its local axes:
//   Box       a box of size x, y, z
//   Cylinder  upright along y, diameter x (and z), height y
//   Cone      upright along y, base diameter x (and z) at the bottom, apex at the top
//   Plane     flat in x-z, facing up (y is ignored)
//   Quad      flat in x-y, facing -z (the side a camera looking along +z sees)
//   Capsule   upright along y, diameter x (and z), height y end to end
//   Sphere    diameter x (y and z ignored)
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

enum class MeshShape { Box, Cylinder, Cone, Plane, Quad, Capsule, Sphere };

class MeshRenderer final : public Component {
 public:
  MeshShape mesh = MeshShape::Box;  // scene field "mesh", by name
  Color color{1.0f};
  Vector3 size{1.0f};     // local size, multiplied with the transform's scale
  bool emissive = false;  // drawn at full colour whatever the lighting (lamps, screens)
  bool castShadows = true;
  // How thickly the scene's fog (Environment) veils this mesh, as a share
  // of the fog's density: 1 like everything else; less for a thing meant to
  // stand out darker than the mist around it (a shape seen as a silhouette).
  float fogScale = 1.0f;
  // The name of a code-made texture (registered in CodeTextures.hpp); empty
  // for the plain colour. The colour tints it.
  std::string texture;

  // The size in world units: `size` times the object's world scale.
  Vector3 WorldSize() const;
};

}  // namespace engine
