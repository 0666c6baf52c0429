// The black-hole look: the full-screen lens "BlackHoleDistortion" and the
// mesh shader "BlackHoleHorizon" of the black hole's own sphere. Registered by
// name (shader_sources.h) when the art is made; compiled on first use.
//
// "BlackHoleDistortion" (image effect) bends the source image around a point:
//  - "_Position" (x, y, 0, 0): the centre, 0..1 of the width and of the
//    height, y measured from the top of the screen.
//  - "_Ratio": screen height / width, so the lens stays round.
//  - "_Rad": the Einstein radius in screen widths as seen from 1 unit away;
//    the ring on screen shrinks with the square root of "_Distance", as a real
//    lens in front of a far background does. 0: the image passes unchanged.
//  - "_Distance": world units from the camera to the black hole.
//  - "_EinsteinR": 0 draws a dark disc the size of the ring with the
//    background squeezed into a bright rim around it; 1 follows the point-lens
//    equation inside the ring too (the inverted inner image and the full
//    Einstein ring) around a smaller dark core.
// The bend fades out by four ring radii: pixels farther away are untouched.
//
// "BlackHoleHorizon" (mesh): a black body whose rim glows in "_Color" towards
// its silhouette; "_Center" (x, y, z, 1) is the sphere's world centre. No fog:
// it hangs in space.
#pragma once

namespace engine {

inline constexpr char kBlackHoleDistortionShader[] = "BlackHoleDistortion";
inline constexpr char kBlackHoleHorizonShader[] = "BlackHoleHorizon";

// Registers (or registers again) both shaders.
void RegisterBlackHoleShaders();

}  // namespace engine
