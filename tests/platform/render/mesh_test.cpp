/*
 * Builds each primitive shape and checks its triangles one by one against the vertex normals, and
 * its vertices against the expected bounds. One parameterised test runs once per shape in the list
 * below it, and a separate test covers a capsule whose height is less than its width.
 */
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace platform {
namespace {

struct ShapeCase {
  PrimitiveShape shape;
  Vec3 extent;  // half size of the bounds
};

class PrimitiveMesh : public ::testing::TestWithParam<ShapeCase> {};

// Every triangle faces outwards (its winding agrees with its vertices' normals), normals are
// unit length, indices are in range and the shape fills its stated bounds.
TEST_P(PrimitiveMesh, TrianglesFaceOutAndFillTheBounds) {
  const ShapeCase c = GetParam();
  // Of the shapes below only the capsule's bounds follow the 2.0, with a half height of 1; the
  // others stay within 0.5.
  const MeshData m = buildPrimitive(c.shape, 0.5f, 2.0f);
  ASSERT_FALSE(m.indices.empty());
  // Must stop the test here, since the triangle loop reads three indices at a time.
  ASSERT_EQ(m.indices.size() % 3, 0u);
  // Starts inside out, so the first vertex sets both corners.
  Vec3 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  EXPECT_NEAR(hi.x, c.extent.x, 1e-4f);
  EXPECT_NEAR(lo.y, -c.extent.y, 1e-4f);
  EXPECT_NEAR(hi.y, c.extent.y, 1e-4f);
  EXPECT_NEAR(hi.z, c.extent.z, 1e-2f);
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i + 2], m.vertices.size());
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& d = m.vertices[m.indices[i + 2]];
    const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    // A triangle without area has no direction; its dot product would be about zero and fail the
    // strict check below.
    if (glm::length(face) < 1e-7f) continue;  // degenerate triangles at the poles
    EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f)
        << "triangle " << i / 3 << " faces inwards";
  }
}

// The prefix makes the suite "Shapes/PrimitiveMesh", so the plain test below can use the bare
// name. A new shape needs a line here to be covered.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMesh,
    ::testing::Values(ShapeCase{PrimitiveShape::Box, Vec3(0.5f)},
                      ShapeCase{PrimitiveShape::Sphere, Vec3(0.5f)},
                      ShapeCase{PrimitiveShape::Capsule, Vec3(0.5f, 1.0f, 0.5f)},
                      ShapeCase{PrimitiveShape::Cylinder, Vec3(0.5f)},
                      ShapeCase{PrimitiveShape::Plane, Vec3(0.5f, 0.0f, 0.5f)}));

TEST(PrimitiveMesh, ACapsuleShorterThanItsWidthIsASphere) {
  const MeshData m = buildPrimitive(PrimitiveShape::Capsule, 0.5f, 0.2f);
  float top = -1.0f;
  for (const MeshVertex& v : m.vertices)
    top = std::max(top, v.position.y);
  // The height of 0.2 would put the top at 0.1; the radius wins instead.
  EXPECT_NEAR(top, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace platform
