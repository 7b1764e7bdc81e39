// SceneShaders: the shader bodies of the scene renderer, in the common ground
// of GLSL 3.30 core and GLSL ES 3.00 (GlProgram::Build adds the header).
//
// Vertex inputs are shared by the scene and shadow programs: the unit mesh at
// locations 0-2 and, one per instance, the model matrix (3-6), the normal
// matrix (7-9), the colour (10) and the parameters (11: emissive, texture
// layer or -1, texture mapping, capsule width over height).
#pragma once

namespace engine::rendering {

// Lit, fogged, textured meshes.
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
// The sky where no mesh is, at the far plane.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Depth only, from the spot light.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// A full-screen triangle and the glitch over the scene image.
extern const char* const kPostVertex;
extern const char* const kGlitchFragment;
// The scene image drawn smaller than the target, stretched over it.
extern const char* const kUpscaleFragment;

// Attribute locations.
inline constexpr unsigned kPositionAttribute = 0, kNormalAttribute = 1, kUvAttribute = 2;
inline constexpr unsigned kModelAttribute = 3, kNormalMatrixAttribute = 7, kColorAttribute = 10,
                          kParamsAttribute = 11;
// Most point lights a frame lights with.
inline constexpr int kMaxPointLights = 4;

}  // namespace engine::rendering
