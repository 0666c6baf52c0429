// GLSL ES 3.00 sources of the shaders materials name, built in and registered.
//
// Built in: "Standard", "Unlit", "Skybox", "Particle", "Trail", and for the
// renderer's own passes "Hidden/ShadowDepth" and "Hidden/Blit". Game code may
// register more (an image effect's distortion) at any time on the main
// thread; the renderer compiles a shader on first use and again after it is
// registered anew. The contract a registered shader can rely on:
//  - Mesh shaders: attributes at locations 0 position, 1 normal, 2 colour,
//    3 uv, 4..7 the model matrix's columns, 8..10 the normal matrix's columns
//    (one per instance); uniforms uViewProjection, uView, uCameraPosition,
//    uTime, plus the lighting, shadow and fog uniforms of "Standard" (see the
//    .cpp) where declared.
//  - Full-screen shaders (image effects): leave `vertex` empty to get the
//    built-in one, which passes `vUv` (0..1 over the target). The source image
//    is `_MainTex`, `_MainTex_TexelSize` = (1 / w, 1 / h, w, h).
//  - Every material property reaches the uniform of the same name ("_Color"
//    is the material colour, "_MainTex" its texture).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct ShaderSource {
  std::string vertex;  // empty: the built-in full-screen vertex shader
  std::string fragment;
};

// Adds or replaces a shader by name; a built-in name cannot be replaced (assert).
void RegisterShaderSource(std::string name, ShaderSource source);
// The registered or built-in shader of that name, or nullptr.
const ShaderSource* FindShaderSource(std::string_view name);
// 0 for an unknown name; built-ins stay at 1; a registered name rises with every registration.
std::uint64_t ShaderSourceRevision(std::string_view name);
bool IsBuiltInShader(std::string_view name);

}  // namespace engine
