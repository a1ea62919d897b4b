#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

/// One vertex of a primitive mesh.
struct MeshVertex {
  Vec3 position{0.0f};
  /// Unit outward normal.
  Vec3 normal{0.0f, 1.0f, 0.0f};
  /// Texture coordinate, 0..1.
  Vec2 uv{0.0f};
};

/// Triangles with counter-clockwise front faces seen from outside.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

/// The mesh of a shape of size 1 (a unit cube, a sphere of diameter 1, a
/// cylinder 1 wide and 1 tall, a 1 by 1 plane), centred on the origin. A
/// capsule's caps depend on its proportions: `capsuleRadius` and
/// `capsuleHeight` give them (a height below twice the radius is a sphere);
/// the other shapes ignore them.
MeshData buildPrimitive(PrimitiveShape shape, float capsuleRadius = 0.5f,
                        float capsuleHeight = 2.0f);

}  // namespace platform
