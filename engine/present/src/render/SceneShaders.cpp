#include "render/SceneShaders.hpp"

namespace engine::rendering {

// Shared by every program that writes the picture: light to display values,
// then the player's brightness as a power on them (1 leaves them unchanged
// and costs nothing: the branch is on a uniform).
#define SCENE_TONE                                                             \
  "uniform float uBrightnessPower;\n"                                          \
  "vec3 Display(vec3 x) {\n"                                                   \
  "  x *= uExposure;\n"                                                        \
  "  vec3 v = sqrt(x * (2.43 * x + 0.08) / (x * (2.43 * x + 0.59) + 0.14));\n" \
  "  return uBrightnessPower == 1.0 ? v : pow(v, vec3(uBrightnessPower));\n"   \
  "}\n"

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
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSkyLightDirection;
uniform vec3 uSkyLightColor;
out vec3 vWorld;
out vec3 vAmbient;
out vec3 vNormal;
out vec3 vUv;
out vec3 vColor;
flat out float vEmissive;
flat out float vFogScale;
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
  // The ambient and the sky light change slowly over a surface: reckoned
  // per vertex, which spares the software rasteriser work on every pixel.
  // The sky light is wrapped far round: a rim on whatever faces it.
  vec3 n = normalize(normal);
  vAmbient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) +
             uSkyLightColor * max(dot(n, uSkyLightDirection) * 0.6 + 0.4, 0.0);
  vUv = vec3(uv, iParams.y);
  vColor = iColor.rgb;
  vFogScale = iColor.a;
  vEmissive = iParams.x;
  vShadow = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Colours are display values, squared into light. Light is summed in linear
// units, fogged, scaled by the exposure and brought down by a filmic curve
// (a soft toe, a long shoulder that never quite reaches white), then back to
// display values with a square root (a gamma of 2, cheap and close enough).
const char* const kSceneFragment = R"(
uniform highp sampler2DArray uTextures;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uExposure;
uniform float uFadedIn;
uniform vec3 uSpotPosition;
uniform vec3 uSpotDirection;
uniform vec3 uSpotColor;
uniform vec4 uSpotShape;
uniform float uShadows;
uniform int uPointCount;
uniform vec4 uPointPosition[4];
uniform vec3 uPointColor[4];
in vec3 vWorld;
in vec3 vAmbient;
in vec3 vNormal;
in vec3 vUv;
in vec3 vColor;
flat in float vEmissive;
flat in float vFogScale;
in vec4 vShadow;
out vec4 fragColor;

)" SCENE_TONE R"(

// Softened inverse square, brought smoothly to nothing at the range.
float Falloff(float distanceSquared, float inverseRange, float softness) {
  float x = distanceSquared * inverseRange * inverseRange;
  float window = clamp(1.0 - x * x, 0.0, 1.0);
  return window * window / (1.0 + softness * distanceSquared);
}

// The spot's depth map, compared with linear filtering: the sampler blends
// four comparisons, a one-texel soft edge for one read.
float Lit() {
  return texture(uShadowMap, vShadow.xyz / vShadow.w * 0.5 + 0.5);
}

// Work is skipped where it cannot show, as a software rasteriser pays for
// every instruction: past the fog nothing is lit, outside the spot's cone
// and range nothing of it is computed.
// A view fading in (uFadedIn below 1) is seen through that much more fog.
void main() {
  float fog = exp2(uFogDensity * vFogScale * -1.442695 * distance(vWorld, uCamera)) * uFadedIn;
  if (fog < 0.015) {
    fragColor = vec4(Display(uFogColor), 1.0);
    return;
  }
  // A texture's detail is lost in the fog long before its colour: far off,
  // its mean brightness stands in for it. (The renderer counts on this
  // threshold, kTexturedVisibility, to leave far textures unmade.)
  vec3 albedo = vColor;
  if (vUv.z >= 0.0) albedo *= fog > 0.3 ? texture(uTextures, vUv).rgb : vec3(0.55);
  albedo *= albedo;
  vec3 colour = albedo;
  if (vEmissive < 0.5) {
    vec3 n = normalize(vNormal);
    vec3 light = vAmbient;
    vec3 toSpot = uSpotPosition - vWorld;
    float d2 = dot(toSpot, toSpot);
    vec3 l = toSpot * inversesqrt(d2);
    float along = dot(-l, uSpotDirection);
    float cone = smoothstep(uSpotShape.x, uSpotShape.y, along);
    if (cone > 0.0 && d2 * uSpotShape.z * uSpotShape.z < 1.0) {
      // A soft-edged cone with a tight hotspot in its middle, wrapped a little
      // round the terminator: ground seen at a grazing angle still catches it.
      // The beam is focused for distance: within arm's reach it is spread and
      // dimmer, so a thing held up close is not washed out.
      float hot = smoothstep(uSpotShape.y, uSpotShape.w, along);
      float reach = smoothstep(0.3, 3.0, d2 * inversesqrt(d2));
      float spot = cone * (0.45 + 1.1 * hot) * (0.3 + 0.7 * reach) * max(dot(n, l) * 0.7 + 0.3, 0.0) *
                   Falloff(d2, uSpotShape.z, 0.004);
      if (uShadows > 0.5) spot *= Lit();
      light += uSpotColor * spot;
    }
    for (int i = 0; i < 4; ++i) {
      if (i >= uPointCount) break;
      vec3 toPoint = uPointPosition[i].xyz - vWorld;
      float p2 = dot(toPoint, toPoint);
      light += uPointColor[i] * (max(dot(n, toPoint) * inversesqrt(p2), 0.0) *
                                 Falloff(p2, uPointPosition[i].w, 0.03));
    }
    colour = albedo * light;
  }
  fragColor = vec4(Display(mix(uFogColor, colour, fog)), 1.0);
}
)";

// The sky behind everything, drawn where no mesh is: the fog's colour along
// the horizon, over it a band of cloud lit by the sky light (brighter towards
// it) that whatever stands on the horizon shows against, darkening towards
// the zenith, and the sky light's glow and disc (see Environment.hpp).
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vec4 near = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
uniform vec3 uFogColor;
uniform vec3 uZenithColor;
uniform vec3 uCloudColor;
uniform vec3 uSkyLightDirection;
uniform vec3 uSkyLightColor;
uniform float uExposure;
uniform float uFadedIn;
in vec3 vDirection;
out vec4 fragColor;

)" SCENE_TONE R"(

void main() {
  vec3 d = normalize(vDirection);
  vec3 sky = mix(uFogColor, uZenithColor, smoothstep(0.0, 0.6, d.y));
  float m = max(dot(d, uSkyLightDirection), 0.0);
  float cloud = smoothstep(0.0, 0.15, d.y) * (1.0 - smoothstep(0.25, 0.8, d.y));
  sky += uCloudColor * cloud * (0.8 + 0.4 * m * m);
  sky += uSkyLightColor * (0.6 * pow(m, 24.0) + 40.0 * smoothstep(0.9993, 0.9996, m));
  fragColor = vec4(Display(mix(uFogColor, sky, uFadedIn)), 1.0);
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

// The glitch over the finished scene. Its intensity climbs through looks
// that unsettle before they blind: a faint grain and split colour edges, then
// a few bands of rows torn sideways with a wider split, more of them and
// further as it grows; the screen drowns in static, with grey bars rolling
// through, only near 1.
const char* const kGlitchFragment = R"(
uniform sampler2D uScene;
uniform float uIntensity;
uniform float uTime;
uniform vec2 uResolution;
// 1 leaves out the static and the grey bars: no jump of the frame's brightness.
uniform float uSteady;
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
  float snow = smoothstep(0.8, 1.0, k);
  float tick = floor(uTime * 12.0);
  float bands = 8.0 + floor(Hash(tick) * 16.0);
  float band = floor(vUv.y * bands);
  float roll = Hash(band * 1.37 + tick * 7.13);
  float torn = step(1.0 - 0.5 * k, roll);
  vec2 uv = vUv;
  uv.x += torn * (Hash(band + tick * 3.1) - 0.5) * 0.3 * k;
  float row = floor(vUv.y * uResolution.y);
  uv.x += (Hash(row * 0.173 + tick) - 0.5) * 0.003 * k;
  float split = (0.0015 + 0.008 * torn + 0.01 * snow) * k;
  // Two reads: red from one side, green and blue from the other.
  vec3 c = vec3(texture(uScene, vec2(uv.x + split, uv.y)).r, texture(uScene, vec2(uv.x - split, uv.y)).gb);
  float grain = Hash2(floor(gl_FragCoord.xy) + fract(uTime * 7.0) * 517.0);
  c += (grain - 0.5) * 0.08 * k;
  c *= 1.0 - 0.1 * k * step(0.5, fract(gl_FragCoord.y * 0.5));
  float flashes = 1.0 - uSteady;
  c = mix(c, vec3(0.8, 0.82, 0.85) * grain, 0.85 * snow * flashes);
  float bar = step(1.0 - 0.1 * snow, Hash(band * 9.1 + tick));
  c = mix(c, vec3(0.75, 0.8, 0.85) * grain, bar * 0.5 * flashes);
  fragColor = vec4(c, 1.0);
}
)";

// One filtered read a pixel: the sampler's bilinear filter does the upscale.
const char* const kUpscaleFragment = R"(
uniform sampler2D uScene;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

}  // namespace engine::rendering
