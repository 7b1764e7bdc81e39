#include "render/SceneShaders.hpp"

namespace engine::rendering {

// The capsule's caps are spread by its width over height, so they stay round
// at any length; for other shapes that ratio is 1 and the marker w is 0.
const char* const kSceneVertex = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iParams;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vUv;
out vec3 vColor;
flat out float vEmissive;
out vec4 vShadow;
void main() {
  float ratio = iParams.w;
  vec3 local = vec3(aPosition.x, aPosition.y * ratio + aPosition.w * 0.5 * (1.0 - ratio), aPosition.z);
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(local, 1.0);
  vec3 normal = mat3(iNormal0, iNormal1, iNormal2) * vec3(aNormal.x, aNormal.y / ratio, aNormal.z);
  vec2 uv = aUv;
  if (iParams.z > 1.5) {
    // Planar in world metres, across the face's main axis: 4 m a tile.
    vec3 a = abs(normal);
    uv = (a.y > a.x && a.y > a.z ? world.xz : (a.x > a.z ? world.zy : world.xy)) * vec2(0.25, -0.25);
  } else if (iParams.z > 0.5) {
    // Around a trunk twice, up it in metres.
    uv = vec2(aUv.x * 2.0, -world.y * 0.3);
  }
  vWorld = world.xyz;
  vNormal = normal;
  vUv = vec3(uv, iParams.y);
  vColor = iColor.rgb;
  vEmissive = iParams.x;
  vShadow = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Colours are display values: squared into light, lit, fogged, and brought
// back with a square root (a gamma of 2, cheap and close enough).
const char* const kSceneFragment = R"(
uniform highp sampler2DArray uTextures;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uCamera;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uSpotPosition;
uniform vec3 uSpotDirection;
uniform vec3 uSpotColor;
uniform vec3 uSpotShape;
uniform float uShadows;
uniform int uPointCount;
uniform vec4 uPointPosition[4];
uniform vec3 uPointColor[4];
in vec3 vWorld;
in vec3 vNormal;
in vec3 vUv;
in vec3 vColor;
flat in float vEmissive;
in vec4 vShadow;
out vec4 fragColor;

// Softened inverse square, brought smoothly to nothing at the range.
float Falloff(float distanceSquared, float inverseRange) {
  float x = distanceSquared * inverseRange * inverseRange;
  float window = clamp(1.0 - x * x, 0.0, 1.0);
  return window * window / (1.0 + 0.03 * distanceSquared);
}

// The spot's depth map, compared with linear filtering: the sampler blends
// four comparisons, a one-texel soft edge for one read.
float Lit() {
  return texture(uShadowMap, vShadow.xyz / vShadow.w * 0.5 + 0.5);
}

// Work is skipped where it cannot show, as a software rasteriser pays for
// every instruction: past the fog nothing is lit, outside the spot's cone
// and range nothing of it is computed.
void main() {
  float fog = exp2(uFogDensity * -1.442695 * distance(vWorld, uCamera));
  if (fog < 0.01) {
    fragColor = vec4(sqrt(uFogColor), 1.0);
    return;
  }
  // A texture's detail is lost in the fog long before its colour: far off,
  // its mean brightness stands in for it.
  vec3 albedo = vColor;
  if (vUv.z >= 0.0) albedo *= fog > 0.08 ? texture(uTextures, vUv).rgb : vec3(0.55);
  albedo *= albedo;
  vec3 colour = albedo;
  if (vEmissive < 0.5) {
    vec3 n = normalize(vNormal);
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 toSpot = uSpotPosition - vWorld;
    float d2 = dot(toSpot, toSpot);
    vec3 l = toSpot * inversesqrt(d2);
    float cone = smoothstep(uSpotShape.x, uSpotShape.y, dot(-l, uSpotDirection));
    if (cone > 0.0 && d2 * uSpotShape.z * uSpotShape.z < 1.0) {
      // Wrapped a little round the terminator: ground seen at a grazing
      // angle still catches the beam.
      float spot = cone * max(dot(n, l) * 0.7 + 0.3, 0.0) * Falloff(d2, uSpotShape.z);
      if (uShadows > 0.5) spot *= Lit();
      light += uSpotColor * spot;
    }
    for (int i = 0; i < 4; ++i) {
      if (i >= uPointCount) break;
      vec3 toPoint = uPointPosition[i].xyz - vWorld;
      float p2 = dot(toPoint, toPoint);
      light += uPointColor[i] * (max(dot(n, toPoint) * inversesqrt(p2), 0.0) * Falloff(p2, uPointPosition[i].w));
    }
    colour = albedo * light;
  }
  fragColor = vec4(sqrt(mix(uFogColor, colour, fog)), 1.0);
}
)";

const char* const kShadowVertex = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 11) in vec4 iParams;
uniform mat4 uLightViewProjection;
void main() {
  float ratio = iParams.w;
  vec3 local = vec3(aPosition.x, aPosition.y * ratio + aPosition.w * 0.5 * (1.0 - ratio), aPosition.z);
  gl_Position = uLightViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(local, 1.0));
}
)";

const char* const kShadowFragment = R"(
void main() {}
)";

const char* const kPostVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Tearing bands that jump sideways, a split of red and blue, static and
// scanlines; every part grows with uIntensity.
const char* const kGlitchFragment = R"(
uniform sampler2D uScene;
uniform float uIntensity;
uniform float uTime;
uniform vec2 uResolution;
in vec2 vUv;
out vec4 fragColor;
// Hashes without sin(), which costs a software rasteriser dearly.
float Hash(float n) {
  n = fract(n * 0.1031);
  n *= n + 33.33;
  return fract(n * (n + n));
}
float Hash2(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
void main() {
  float k = uIntensity;
  float tick = floor(uTime * 15.0);
  float bands = 6.0 + floor(Hash(tick) * 20.0);
  float band = floor(vUv.y * bands);
  float roll = Hash(band * 1.37 + tick * 7.13);
  vec2 uv = vUv;
  uv.x += step(1.0 - 0.6 * k, roll) * (Hash(band + tick * 3.1) - 0.5) * 0.4 * k;
  float row = floor(vUv.y * uResolution.y);
  uv.x += (Hash(row * 0.173 + tick) - 0.5) * 0.008 * k;
  float split = (0.004 + 0.02 * roll) * k;
  // Two reads: red from one side, green and blue from the other.
  vec3 c = vec3(texture(uScene, vec2(uv.x + split, uv.y)).r, texture(uScene, vec2(uv.x - split, uv.y)).gb);
  float grain = Hash2(floor(gl_FragCoord.xy) + fract(uTime * 7.0) * 517.0);
  c += (grain - 0.5) * 0.22 * k;
  c *= 1.0 - 0.25 * k * step(0.5, fract(gl_FragCoord.y * 0.5));
  float flash = step(1.0 - 0.05 * k, Hash(band * 9.1 + tick));
  c = mix(c, vec3(0.75, 0.8, 0.85) * grain, flash * 0.5);
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace engine::rendering
