/*
 * Supplies GLSL ES 3.00 sources for a full-screen lens pass and an instanced sphere shader, and
 * registers them under the names the header declares. The sources are raw strings that start right
 * at #version, because GLSL ES 3.00 accepts nothing before that directive.
 */
#include "engine/render/black_hole_shaders.h"

#include "engine/render/shader_sources.h"

namespace engine {
namespace {

// Each pixel looks up the background at another distance along its own ray from the centre. With
// _Rad 0.2 and _Distance 4 the ring is 0.1. In point-lens mode a pixel at r 0.2 samples 0.15,
// while one at r 0.05 samples -0.15, on the opposite side.
constexpr const char* kDistortionFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Position;
uniform float _Ratio;
uniform float _Rad;
uniform float _Distance;
uniform int _EinsteinR;
out vec4 fragColor;
void main() {
  float ring = _Rad / sqrt(max(_Distance, 1.0));
  if (ring <= 0.0) {
    fragColor = texture(_MainTex, vUv);
    return;
  }
  vec2 centre = vec2(_Position.x, 1.0 - _Position.y);
  // Offsets in screen widths, so the lens is round on any screen.
  vec2 offset = (vUv - centre) * vec2(1.0, _Ratio);
  float r = length(offset);
  vec2 along = r > 1e-6 ? offset / r : vec2(0.0);
  float fade = 1.0 - smoothstep(2.0 * ring, 4.0 * ring, r);
  float source;
  float dark;
  if (_EinsteinR == 1) {
    // Point lens: the pixel at r shows the background at r - ring^2 / r (negative: the other side).
    source = r - ring * ring / max(r, 1e-6);
    dark = 0.35 * ring;
  } else {
    // No inner image: the background between the centre and the ring is pressed into a rim outside it.
    source = sqrt(max(r * r - ring * ring, 0.0));
    dark = ring;
  }
  source = mix(r, source, fade);
  vec2 sampleAt = centre + along * source / vec2(1.0, _Ratio);
  vec3 colour = texture(_MainTex, clamp(sampleAt, 0.0, 1.0)).rgb;
  // Light grazing the ring is bunched up: it shows brighter.
  float rim = exp(-pow((r - ring) / (0.12 * ring), 2.0));
  colour *= 1.0 + 0.6 * rim;
  colour *= smoothstep(dark * 0.9, dark * 1.05, r);
  fragColor = vec4(colour, 1.0);
}
)";

// Locations 4 to 7 carry the model matrix as four columns, since a vertex attribute holds at most
// a vec4.
constexpr const char* kHorizonVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  gl_Position = uViewProjection * world;
}
)";

// The normal comes from the sphere's centre, so _Center must match the drawn placement. The fourth
// power keeps the glow thin: edge 0.5 gives 0.0625 of the colour.
constexpr const char* kHorizonFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPosition;
uniform vec4 _Color;
uniform vec4 _Center;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vWorldPosition - _Center.xyz);
  vec3 v = normalize(uCameraPosition - vWorldPosition);
  float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
  fragColor = vec4(_Color.rgb * pow(edge, 4.0), 1.0);
}
)";

}  // namespace

void RegisterBlackHoleShaders() {
  RegisterShaderSource(kBlackHoleDistortionShader, {"", kDistortionFragment});
  RegisterShaderSource(kBlackHoleHorizonShader, {kHorizonVertex, kHorizonFragment});
}

}  // namespace engine
