// Procedural meshes: the primitive shapes every model is composed of, and the
// helpers that paint, place and combine them.
//
// Every shape is centred on the origin (metres, +Y up), white, one sub-mesh.
// Triangles wind counter-clockwise about their outward normal: for a, b, c,
// cross(b - a, c - a) points out of the shape (the right-hand rule; the
// camera's mirror into the left-handed world is the renderer's business).
// Curved faces have smooth normals; hard edges split their vertices. Closed
// shapes are watertight once positions are welded. `segments` counts the
// steps around the Y axis. Sizes that are not positive and finite fall back
// to a small usable size and segment counts are raised to their minimum (one
// log line each) instead of failing.
//
// RegisterPrimitiveMeshes() puts the unit shapes in the mesh library under
// "cube" (1 x 1 x 1), "sphere" (diameter 1), "cylinder" and "capsule" (diameter
// 1, height 2, along Y), "cone" (base diameter 1, height 1, apex up), "plane"
// (10 x 10 in XZ, facing +Y) and "quad" (1 x 1 in XY, facing +Z).
// Deterministic. Main thread only (the log and the mesh library are).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh_data.h"

namespace engine::primitives {

MeshData Box(glm::vec3 size);
// A box whose edges and corners are rounded with `radius` (clamped to half the smallest side).
MeshData RoundedBox(glm::vec3 size, float radius, int segments = 4);
MeshData Sphere(float radius, int segments = 24, int rings = 12);
// Along Y, flat caps.
MeshData Cylinder(float radius, float height, int segments = 24);
// A cylinder whose bottom (y = -height / 2) and top radii differ; a zero radius closes that end in a point.
MeshData Frustum(float bottomRadius, float topRadius, float height, int segments = 24);
// Base at y = -height / 2, apex at +height / 2.
MeshData Cone(float radius, float height, int segments = 24);
// Along Y; `height` is the whole length, caps included (at least 2 x radius). `rings` per half sphere.
MeshData Capsule(float radius, float height, int segments = 24, int rings = 6);
// Lies in the XZ plane around Y.
MeshData Torus(float majorRadius, float minorRadius, int segments = 32, int sides = 12);
// One-sided, facing +Y, in the XZ plane.
MeshData Plane(glm::vec2 size, int divisionsX = 1, int divisionsZ = 1);
// One-sided, facing +Z, in the XY plane.
MeshData Quad(glm::vec2 size);

// A solid of revolution around Y: the profile runs from bottom to top as (radius, y) points.
// A radius of 0 at either end closes the shape in a point there; otherwise that end gets a flat cap.
// Normals are smooth along the profile except where it turns by more than `creaseDegrees`.
MeshData Lathe(const std::vector<glm::vec2>& profile, int segments = 24, float creaseDegrees = 35.0f);

// Translation, then rotation (Euler degrees, applied Z, X, Y as the scene's transforms do), then scale.
glm::mat4 Place(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f));

// Adds `part` to `into`: positions by `transform`, normals by its inverse transpose (so non-uniform
// scale keeps them perpendicular), vertex colours multiplied by `color`, the part's sub-mesh k into
// sub-mesh `submesh` + k (created if missing). A mirroring transform flips the winding so faces stay
// outward.
// Blend shapes stay one delta per vertex: shapes of `into` get zero deltas for the new vertices, shapes
// of `part` join the shape of the same name (or a new one, zero for the older vertices).
void Append(MeshData& into, const MeshData& part, const glm::mat4& transform, glm::vec4 color = glm::vec4(1.0f),
            int submesh = 0);

// Sets every vertex colour.
void Paint(MeshData& mesh, glm::vec4 color);
// Multiplies every vertex colour.
void Tint(MeshData& mesh, glm::vec4 color);
// Sets each vertex colour from the vertex (a gradient along a height, a stripe...).
void PaintBy(MeshData& mesh, const std::function<glm::vec4(const Vertex&)>& colorOf);
// A blend shape that, fully applied, pulls every vertex onto `point` (a part shrinking into where it is
// attached). Normals are left alone.
BlendShapeData CollapseShape(const MeshData& mesh, std::string name, glm::vec3 point);

// Registers the unit shapes listed at the top under their names.
void RegisterPrimitiveMeshes();

}  // namespace engine::primitives
