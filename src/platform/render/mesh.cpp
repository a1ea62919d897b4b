#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 12;     // pole to pole of a sphere

void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

MeshData box() {
  MeshData m;
  // Each face: normal and the two axes spanning it, so (u x v) = normal.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Vec2& c : corners) {
      const Vec3 p = f[0] * 0.5f + f[1] * (c.x - 0.5f) + f[2] * (c.y - 0.5f);
      m.vertices.push_back({p, f[0], c});
    }
    addQuad(m, base, base + 1, base + 2, base + 3);
  }
  return m;
}

// A surface of revolution about y: `profile` gives (radius, y, normal's radial part, normal's
// y part) from bottom to top.
struct ProfilePoint {
  float radius, y, nr, ny;
};

void revolve(MeshData& m, const std::vector<ProfilePoint>& profile) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const auto rows = static_cast<std::uint32_t>(profile.size());
  for (std::uint32_t r = 0; r < rows; ++r) {
    const ProfilePoint& p = profile[r];
    for (int s = 0; s <= kSegments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
      const float cx = std::cos(a), sz = std::sin(a);
      const Vec3 n = glm::normalize(Vec3(cx * p.nr, p.ny, sz * p.nr));
      m.vertices.push_back({Vec3(cx * p.radius, p.y, sz * p.radius), n,
                            Vec2(static_cast<float>(s) / kSegments,
                                 static_cast<float>(r) / static_cast<float>(rows - 1))});
    }
  }
  const std::uint32_t stride = kSegments + 1;
  for (std::uint32_t r = 0; r + 1 < rows; ++r)
    for (std::uint32_t s = 0; s < kSegments; ++s) {
      const std::uint32_t a = base + r * stride + s;
      // Angle grows from +x towards +z, which seen from outside runs clockwise: wind so
      // the front faces outwards.
      addQuad(m, a, a + stride, a + stride + 1, a + 1);
    }
}

void disc(MeshData& m, float y, float radius, bool up) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  const Vec3 n(0, up ? 1.0f : -1.0f, 0);
  m.vertices.push_back({Vec3(0, y, 0), n, Vec2(0.5f)});
  for (int s = 0; s <= kSegments; ++s) {
    const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
    m.vertices.push_back({Vec3(std::cos(a) * radius, y, std::sin(a) * radius), n,
                          Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))});
  }
  for (std::uint32_t s = 0; s < kSegments; ++s) {
    const std::uint32_t a = centre + 1 + s;
    if (up)
      m.indices.insert(m.indices.end(), {centre, a + 1, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, a + 1});
  }
}

// Rings of a hemisphere of `radius` centred at height `cy`, from `from` to `to` (radians of
// latitude, -pi/2 at the bottom pole).
void hemisphere(std::vector<ProfilePoint>& out, float radius, float cy, float from, float to) {
  for (int k = 0; k <= kRings / 2; ++k) {
    const float lat = from + (to - from) * static_cast<float>(k) / (kRings / 2);
    out.push_back(
        {radius * std::cos(lat), cy + radius * std::sin(lat), std::cos(lat), std::sin(lat)});
  }
}

}  // namespace

MeshData buildPrimitive(PrimitiveShape shape, float capsuleRadius, float capsuleHeight) {
  MeshData m;
  switch (shape) {
    case PrimitiveShape::Box:
      return box();
    case PrimitiveShape::Sphere: {
      std::vector<ProfilePoint> p;
      hemisphere(p, 0.5f, 0.0f, -kPi / 2, 0.0f);
      p.pop_back();
      hemisphere(p, 0.5f, 0.0f, 0.0f, kPi / 2);
      revolve(m, p);
      return m;
    }
    case PrimitiveShape::Capsule: {
      const float r = std::max(capsuleRadius, 1e-4f);
      const float half = std::max(capsuleHeight * 0.5f - r, 0.0f);
      std::vector<ProfilePoint> p;
      hemisphere(p, r, -half, -kPi / 2, 0.0f);
      hemisphere(p, r, half, 0.0f, kPi / 2);
      revolve(m, p);
      return m;
    }
    case PrimitiveShape::Cylinder:
      revolve(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}});
      disc(m, 0.5f, 0.5f, true);
      disc(m, -0.5f, 0.5f, false);
      return m;
    case PrimitiveShape::Plane: {
      const Vec3 n(0, 1, 0);
      m.vertices = {{{-0.5f, 0, -0.5f}, n, {0, 0}},
                    {{0.5f, 0, -0.5f}, n, {1, 0}},
                    {{0.5f, 0, 0.5f}, n, {1, 1}},
                    {{-0.5f, 0, 0.5f}, n, {0, 1}}};
      // Counter-clockwise seen from above.
      m.indices = {0, 2, 1, 0, 3, 2};
      return m;
    }
  }
  return m;
}

}  // namespace platform
