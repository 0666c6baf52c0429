/*
 * Holds the GLSL text of the built-in shaders and one process-wide table from shader name to
 * source, revision and built-in flag. The first access to the table fills it through MakeBuiltIns,
 * which splices the shared fog code into the fragment shaders that fade with distance. Later
 * registrations add entries or overwrite registered ones and raise their revision. Nothing is
 * compiled here: ShaderLibrary reads the text and the revision, and rebuilds a program when the
 * number has changed. The table has no lock, so registering and looking up belong on the same
 * thread.
 */
#include "engine/render/shader_sources.h"

#include <cassert>
#include <map>

namespace engine {
namespace {

// Meshes are drawn instanced: the model and normal matrices come per instance.
constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormalMatrix0;
layout(location = 9) in vec3 aNormalMatrix1;
layout(location = 10) in vec3 aNormalMatrix2;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

// Particles and trails: vertices already in world space, built on the CPU each frame.
constexpr const char* kWorldVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec4 vColor;
out vec2 vUv;
void main() {
  vWorldPosition = aPosition;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// One triangle that covers the target; vUv runs 0..1 over it.
constexpr const char* kFullScreenVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// A fragment of GLSL without a #version line, meant to be inserted into a full shader whose
// precision statement it relies on. The fog is linear: with start 10 and end 50, a distance of 30
// gives (50 - 30) / 40 = 0.5. The max keeps the division defined when start and end are equal.
constexpr const char* kFogFunction = R"(
uniform vec4 uFogColor;
uniform vec3 uFog;  // start, end, 1 when on
float FogFactor(float distance) {  // 1: clear, 0: all fog
  if (uFog.z < 0.5) return 1.0;
  return clamp((uFog.y - distance) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
}
)";

// Blinn-Phong lighting for up to four directional lights, of which only light 0 is shadowed. The
// light directions are used without normalizing, so they must arrive at unit length. The lookup
// offset grows with slant: ndl 1 gives none, ndl 0.6 gives 0.8 of uShadow.w. Points outside the
// shadow map count as lit. The highlight is added after the albedo product, so the surface colour
// does not tint it. The first blank line, where the first two string pieces meet, marks where the
// fog code goes; keep blank lines out of the declarations above it.
constexpr const char* kStandardFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;  // strength of the highlight
uniform float _Shininess;   // Blinn exponent
uniform vec3 uCameraPosition;
uniform int uLightCount;
uniform vec3 uLightDirection[4];  // where each light travels
uniform vec3 uLightColor[4];      // colour x intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;  // world -> shadow map coordinates 0..1
uniform vec4 uShadow;        // strength (0: off), soft (1/0), texel size, normal offset (metres)
out vec4 fragColor;
)"
                                          R"(
vec3 Ambient(vec3 n) {
  return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
}

float ShadowLight(vec3 n, float ndl) {
  if (uShadow.x <= 0.0) return 1.0;
  // Push the lookup off the surface, the more the more it slants to the light: no acne on grazing faces.
  float slant = sqrt(max(1.0 - ndl * ndl, 0.0));
  vec4 p = uShadowMatrix * vec4(vWorldPosition + n * (uShadow.w * slant), 1.0);
  vec3 c = p.xyz / p.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float lit = 0.0;
  if (uShadow.y > 0.5) {
    // 2x2 taps of the hardware 2x2 filter, a texel either side: a soft edge about four texels wide (a tent
    // over 4x4 texels).
    vec2 d = vec2(uShadow.z);
    lit = texture(uShadowMap, vec3(c.xy + vec2(-d.x, -d.y), c.z)) + texture(uShadowMap, vec3(c.xy + vec2(d.x, -d.y), c.z)) +
          texture(uShadowMap, vec3(c.xy + vec2(-d.x, d.y), c.z)) + texture(uShadowMap, vec3(c.xy + d, c.z));
    lit *= 0.25;
  } else {
    lit = texture(uShadowMap, c);
  }
  return mix(1.0, lit, uShadow.x);
}
)"
                                          R"(
void main() {
  vec4 albedo = vColor * _Color * texture(_MainTex, vUv);
  vec3 n = normalize(vNormal);
  vec3 toCamera = uCameraPosition - vWorldPosition;
  vec3 v = normalize(toCamera);
  vec3 diffuse = Ambient(n);
  vec3 specular = vec3(0.0);
  float shadow = uLightCount > 0 ? ShadowLight(n, dot(n, -uLightDirection[0])) : 1.0;
  for (int i = 0; i < 4; ++i) {
    if (i >= uLightCount) break;
    vec3 l = -uLightDirection[i];
    float ndl = max(dot(n, l), 0.0);
    float lit = i == 0 ? shadow : 1.0;
    diffuse += uLightColor[i] * ndl * lit;
    if (ndl > 0.0) {
      vec3 h = normalize(l + v);
      specular += uLightColor[i] * pow(max(dot(n, h), 0.0), _Shininess) * _Glossiness * lit;
    }
  }
  vec3 color = albedo.rgb * diffuse + specular;
  color = mix(uFogColor.rgb, color, FogFactor(length(toCamera)));
  fragColor = vec4(color, albedo.a);
}
)";

// Takes the outputs of kMeshVertex, so it pairs with the same vertex shader as Standard. Fog
// changes the colour and leaves alpha alone. As in Standard, the blank line between the two string
// pieces is the insertion point for FogFactor.
constexpr const char* kUnlitFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec3 uCameraPosition;
out vec4 fragColor;
)"
                                       R"(
void main() {
  vec4 color = vColor * _Color * texture(_MainTex, vUv);
  fragColor = vec4(mix(uFogColor.rgb, color.rgb, FogFactor(distance(uCameraPosition, vWorldPosition))), color.a);
}
)";

// Vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), one triangle over the
// whole target without a vertex buffer. Depth is 1, the far plane, so over a cleared depth buffer
// it passes only a test that accepts equal values. Each corner is unprojected to a direction,
// which the fragment shader normalizes after interpolation.
constexpr const char* kSkyboxVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;  // of the camera's rotation only
out vec3 vDirection;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = far.xyz / far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The height of the view direction picks the blend from the horizon colour. With _Exponent 0.7, a
// y of 0.25 takes about 38% of the sky colour. Below the horizon the exponent is halved, so a y of
// -0.25 already takes about 62% of the ground colour. Negating y there keeps the base of pow from
// being negative.
constexpr const char* kSkyboxFragment = R"(#version 300 es
precision highp float;
in vec3 vDirection;
uniform vec4 _SkyColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform float _Exponent;  // below 1 widens the sky colour, above 1 widens the horizon band
out vec4 fragColor;
void main() {
  float y = normalize(vDirection).y;
  vec3 color = y >= 0.0 ? mix(_HorizonColor.rgb, _SkyColor.rgb, pow(y, _Exponent))
                        : mix(_HorizonColor.rgb, _GroundColor.rgb, pow(-y, _Exponent * 0.5));
  fragColor = vec4(color, 1.0);
}
)";

// Additive by default; a material with "_Blend" 1 is drawn alpha-blended instead (the renderer picks the
// blend function, the shader only needs to know how fog should fade it).
constexpr const char* kParticleFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPosition;
in vec4 vColor;
in vec2 vUv;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Blend;
uniform float uHasTexture;
uniform vec3 uCameraPosition;
out vec4 fragColor;
)"
                                          R"(
void main() {
  vec4 color = vColor * _Color * texture(_MainTex, vUv);
  // Without a texture a particle is a soft round dot.
  float r = length(vUv * 2.0 - 1.0);
  color.a *= mix(1.0 - smoothstep(0.45, 1.0, r), 1.0, uHasTexture);
  float fog = FogFactor(distance(uCameraPosition, vWorldPosition));
  if (_Blend > 0.5)
    color.rgb = mix(uFogColor.rgb, color.rgb, fog);
  else
    color.a *= fog;
  fragColor = color;
}
)";

// Alpha falls off across the width with the cube of the distance from the middle: vUv.y 0.5 keeps
// all of it, 0.75 keeps 1 - 0.125 = 0.875, and the edges at 0 and 1 reach zero. Fog is blended
// into the colour only, with no _Blend switch as particles have.
constexpr const char* kTrailFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPosition;
in vec4 vColor;
in vec2 vUv;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec3 uCameraPosition;
out vec4 fragColor;
)"
                                       R"(
void main() {
  vec4 color = vColor * _Color * texture(_MainTex, vUv);
  float across = abs(vUv.y * 2.0 - 1.0);
  color.a *= 1.0 - across * across * across;
  color.rgb = mix(uFogColor.rgb, color.rgb, FogFactor(distance(uCameraPosition, vWorldPosition)));
  fragColor = color;
}
)";

// Attribute locations 0 and 4 to 7 agree with kMeshVertex, so the shadow pass can draw the meshes'
// own vertex arrays. Here uViewProjection carries the light's matrix, set by
// ShadowPass::DrawCasters.
constexpr const char* kShadowDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
// The model matrix times the position first: two matrix-vector products per vertex, not a matrix product.
void main() { gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0)); }
)";

// Depth is written without any shader code, but a GLSL ES program still needs a fragment stage to
// link.
constexpr const char* kShadowDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Copies the source image unchanged. It is also the fallback for full-screen passes, so an effect
// that cannot be built lets the image through as it was.
constexpr const char* kBlitFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUv); }
)";

struct Entry {
  ShaderSource source;
  // Starts at 1 so that 0 stays free for "unknown name" and for a program that has not been built
  // yet.
  std::uint64_t revision = 1;
  bool builtIn = false;
};

// Each name that ShaderLibrary::Init lists must be added here, or Init fails with "no source". In
// turn, a new built-in that is fetched through Builtin must also be in Init's list.
std::map<std::string, Entry, std::less<>> MakeBuiltIns() {
  const std::string fog = kFogFunction;
  // The fog block goes after the declarations, which end at the first blank line of each fragment source.
  const auto withFog = [&fog](std::string fragment) {
    // Inserting at + 1 lands between the two newlines: in "a;\n\nb" the fog text goes after
    // "a;\n". The declarations before it stay whole, and the functions after it can call
    // FogFactor.
    const std::size_t at = fragment.find("\n\n");
    fragment.insert(at == std::string::npos ? fragment.size() : at + 1, fog);
    return fragment;
  };
  std::map<std::string, Entry, std::less<>> shaders;
  const auto add = [&shaders](std::string name, std::string vertex, std::string fragment) {
    shaders.emplace(std::move(name), Entry{{std::move(vertex), std::move(fragment)}, 1, true});
  };
  add("Standard", kMeshVertex, withFog(kStandardFragment));
  add("Unlit", kMeshVertex, withFog(kUnlitFragment));
  add("Skybox", kSkyboxVertex, kSkyboxFragment);
  add("Particle", kWorldVertex, withFog(kParticleFragment));
  add("Trail", kWorldVertex, withFog(kTrailFragment));
  add("Hidden/ShadowDepth", kShadowDepthVertex, kShadowDepthFragment);
  add("Hidden/Blit", kFullScreenVertex, kBlitFragment);
  // A particle or trail material put on a mesh: the same look, placed by the mesh's instance matrices.
  add("Hidden/MeshParticle", kMeshVertex, withFog(kParticleFragment));
  // The pairing links because kMeshVertex writes every input the trail and particle fragments
  // read; its extra vNormal output goes unused.
  add("Hidden/MeshTrail", kMeshVertex, withFog(kTrailFragment));
  return shaders;
}

// A function-local static is built on the first call, so a registration from another file's static
// initializer also finds the built-ins in place. Map nodes do not move, so pointers to an entry
// survive later insertions.
std::map<std::string, Entry, std::less<>>& Shaders() {
  static std::map<std::string, Entry, std::less<>> shaders = MakeBuiltIns();
  return shaders;
}

}  // namespace

// The first registration of a name stores revision 1, the second makes it 2, and so on.
// ShaderLibrary sees the change the next time the program is asked for.
void RegisterShaderSource(std::string name, ShaderSource source) {
  auto& shaders = Shaders();
  auto it = shaders.find(name);
  assert((it == shaders.end() || !it->second.builtIn) && "built-in shaders cannot be replaced");
  // Filled in before storing, so whoever reads the table gets a complete pair of stages.
  if (source.vertex.empty()) source.vertex = kFullScreenVertex;
  if (it == shaders.end()) {
    shaders.emplace(std::move(name), Entry{std::move(source), 1, false});
  } else if (!it->second.builtIn) {
    // The entry is overwritten in place: a pointer obtained earlier from FindShaderSource stays
    // valid but now shows the new text.
    it->second.source = std::move(source);
    ++it->second.revision;
  }
}

// The pointer refers into the table, which never erases an entry.
const ShaderSource* FindShaderSource(std::string_view name) {
  auto& shaders = Shaders();
  auto it = shaders.find(name);
  return it == shaders.end() ? nullptr : &it->second.source;
}

std::uint64_t ShaderSourceRevision(std::string_view name) {
  auto& shaders = Shaders();
  auto it = shaders.find(name);
  return it == shaders.end() ? 0 : it->second.revision;
}

// True for the "Hidden/" names as well; false for registered and unknown ones.
bool IsBuiltInShader(std::string_view name) {
  auto& shaders = Shaders();
  auto it = shaders.find(name);
  return it != shaders.end() && it->second.builtIn;
}

}  // namespace engine
