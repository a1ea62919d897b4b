#pragma once

// The quaternion and vector products of the transform hierarchy, four lanes at a time.
//
// Each function gives the same bits as the glm expression named beside it: every lane does
// the very multiplications and additions of glm's scalar code, in the same order (a - b is
// a + (-b) in IEEE arithmetic, and the products commute), so a world pose worked out here
// equals one worked out with glm's operators, bit for bit, signed zeros included. Only a NaN's
// payload may differ. Without SSE2 they are glm's operators.

#include "platform/core/math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::pose {

/// A position or scale kept in four lanes (the fourth 0), so the pose math moves it in one
/// load or store.
struct alignas(16) Lanes3 {
  Vec3 v{0.0f};
  float pad = 0.0f;
  Lanes3() = default;
  explicit Lanes3(const Vec3& x) : v(x) {}
};

#if defined(__SSE2__)

namespace detail {

/// Lanes x, y, z, w of a quaternion (glm stores them in that order; its constructor takes w first).
inline __m128 load(const Quat& q) {
  return _mm_loadu_ps(&q.x);
}
inline __m128 load(const Vec3& v) {
  return _mm_set_ps(0.0f, v.z, v.y, v.x);
}
inline __m128 load(const Lanes3& l) {
  return _mm_loadu_ps(&l.v.x);
}
inline void store(Lanes3& l, __m128 r) {
  _mm_storeu_ps(&l.v.x, r);
}
inline void store(Quat& q, __m128 r) {
  _mm_storeu_ps(&q.x, r);
}
inline Quat toQuat(__m128 r) {
  alignas(16) float f[4];
  _mm_store_ps(f, r);
  return Quat(f[3], f[0], f[1], f[2]);
}
inline Vec3 toVec3(__m128 r) {
  alignas(16) float f[4];
  _mm_store_ps(f, r);
  return {f[0], f[1], f[2]};
}
template <int A, int B, int C, int D>
inline __m128 shuffle(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(D, C, B, A));
}
/// Flips the sign of lane w only.
inline __m128 negateW(__m128 v) {
  return _mm_xor_ps(v, _mm_set_ps(-0.0f, 0.0f, 0.0f, 0.0f));
}
/// glm::cross(a, b) in lanes x, y, z:
/// (a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y).
inline __m128 cross(__m128 a, __m128 b) {
  const __m128 l = _mm_mul_ps(shuffle<1, 2, 0, 3>(a), shuffle<2, 0, 1, 3>(b));
  const __m128 r = _mm_mul_ps(shuffle<1, 2, 0, 3>(b), shuffle<2, 0, 1, 3>(a));
  return _mm_sub_ps(l, r);
}
/// q * v as glm rotates: v + ((uv * w) + uuv) * 2, uv = cross(q.xyz, v), uuv = cross(q.xyz, uv).
inline __m128 rotate(__m128 q, __m128 v) {
  const __m128 qv = _mm_and_ps(q, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
  const __m128 uv = cross(qv, v);
  const __m128 uuv = cross(qv, uv);
  const __m128 w = shuffle<3, 3, 3, 3>(q);
  return _mm_add_ps(v, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(uv, w), uuv), _mm_set1_ps(2.0f)));
}
/// p * q as glm multiplies quaternions:
///   w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z
///   x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y
///   y = p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z
///   z = p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x
inline __m128 multiply(__m128 p, __m128 q) {
  const __m128 t1 = _mm_mul_ps(shuffle<3, 3, 3, 3>(p), q);
  const __m128 t2 = _mm_mul_ps(shuffle<0, 1, 2, 0>(p), shuffle<3, 3, 3, 0>(q));
  const __m128 t3 = _mm_mul_ps(shuffle<1, 2, 0, 1>(p), shuffle<2, 0, 1, 1>(q));
  const __m128 t4 = _mm_mul_ps(shuffle<2, 0, 1, 2>(p), shuffle<1, 2, 0, 2>(q));
  return _mm_sub_ps(_mm_add_ps(_mm_add_ps(t1, negateW(t2)), negateW(t3)), t4);
}
/// glm::dot(q, q) of a quaternion: (w * w + x * x) + (y * y + z * z), in every lane.
inline __m128 dot(__m128 q) {
  const __m128 sq = _mm_mul_ps(q, q);
  // Lane x: x*x + w*w; lane y: y*y + z*z.
  const __m128 pairs = _mm_add_ps(sq, shuffle<3, 2, 1, 0>(sq));
  return _mm_add_ps(shuffle<0, 0, 0, 0>(pairs), shuffle<1, 1, 1, 1>(pairs));
}
/// glm::inverse(q): the conjugate over the squared length.
inline __m128 inverse(__m128 q) {
  const __m128 conjugate = _mm_xor_ps(q, _mm_set_ps(0.0f, -0.0f, -0.0f, -0.0f));
  return _mm_div_ps(conjugate, dot(q));
}

}  // namespace detail

/// q * v.
inline Vec3 rotate(const Quat& q, const Vec3& v) {
  return detail::toVec3(detail::rotate(detail::load(q), detail::load(v)));
}
/// p * q.
inline Quat multiply(const Quat& p, const Quat& q) {
  return detail::toQuat(detail::multiply(detail::load(p), detail::load(q)));
}
/// glm::inverse(q): the conjugate over the squared length.
inline Quat inverse(const Quat& q) {
  return detail::toQuat(detail::inverse(detail::load(q)));
}
/// glm::normalize(q): identity for a length of 0 or less, else q times one over its length.
inline Quat normalize(const Quat& q) {
  const __m128 v = detail::load(q);
  const float len = _mm_cvtss_f32(_mm_sqrt_ss(detail::dot(v)));
  if (len <= 0.0f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  return detail::toQuat(_mm_mul_ps(v, _mm_set1_ps(1.0f / len)));
}

/// A child's world pose from its parent's and its own local one:
///   position = pp + pr * (ps * lp), rotation = pr * lr, scale = ps * ls.
inline void compose(const Lanes3& pp, const Quat& pr, const Lanes3& ps, const Lanes3& lp,
                    const Quat& lr, const Lanes3& ls, Lanes3& wp, Quat& wr, Lanes3& ws) {
  const __m128 r = detail::load(pr);
  const __m128 s = detail::load(ps);
  detail::store(wp,
                _mm_add_ps(detail::load(pp), detail::rotate(r, _mm_mul_ps(s, detail::load(lp)))));
  detail::store(wr, detail::multiply(r, detail::load(lr)));
  detail::store(ws, _mm_mul_ps(s, detail::load(ls)));
}

/// The local position and rotation under a parent that put a child at world position `p`
/// turned by `q`: (inverse(pr) * (p - pp)) / ps, a 0 where a scale is 0, and
/// normalize(inverse(pr) * q).
inline void toLocal(const Lanes3& pp, const Quat& pr, const Lanes3& ps, const Vec3& p,
                    const Quat& q, Lanes3& lp, Quat& lr) {
  const __m128 inv = detail::inverse(detail::load(pr));
  const __m128 unrotated = detail::rotate(inv, _mm_sub_ps(detail::load(p), detail::load(pp)));
  const __m128 s = detail::load(ps);
  const __m128 zero = _mm_cmpeq_ps(s, _mm_setzero_ps());
  detail::store(lp, _mm_andnot_ps(zero, _mm_div_ps(unrotated, s)));
  lr = normalize(detail::toQuat(detail::multiply(inv, detail::load(q))));
}

namespace detail {

/// True when `r` turns nothing (its vector part is zero, of either sign, and w is 1) and `s`
/// is 1 on every axis, and `d` is a position those leave as it is. Every term that rotating
/// adds is then a zero, which changes no finite lane but -0 (a +0 stays +0 whatever the
/// zero's sign), and scaling by 1 changes nothing: so `d` may hold no infinity, NaN or -0.
inline bool leavesUnchanged(__m128 r, __m128 s, __m128 d) {
  const int identity = _mm_movemask_ps(_mm_cmpeq_ps(r, _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f)));
  const int unit = _mm_movemask_ps(_mm_cmpeq_ps(s, _mm_set1_ps(1.0f)));
  // |d| below infinity (false for a NaN too), and not the bits of -0.
  const __m128 finite =
      _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), d), _mm_set1_ps(__builtin_huge_valf()));
  const __m128 negativeZero = _mm_castsi128_ps(
      _mm_cmpeq_epi32(_mm_castps_si128(d), _mm_set1_epi32(static_cast<int>(0x80000000u))));
  const int ordinary = _mm_movemask_ps(_mm_andnot_ps(negativeZero, finite));
  return (identity == 0xF) & ((unit & 0x7) == 0x7) & ((ordinary & 0x7) == 0x7);
}

}  // namespace detail

/// toLocal() and then compose() from its result under the same parent, in one go: the local
/// position and rotation that put a child at world position `p` turned by `q`, and the world
/// values they give (`ls` is the child's local scale). Under a parent that neither turns nor
/// scales (a level's root, as a rule) the position's two rotations and its scaling change no
/// bit of an offset from the parent without an infinity, a NaN or a -0, so they are left out.
/// The position half of place(): the local and world positions alone.
inline void placePosition(const Lanes3& pp, const Quat& pr, const Lanes3& ps, const Vec3& p,
                          Lanes3& lp, Lanes3& wp) {
  const __m128 r = detail::load(pr);
  const __m128 s = detail::load(ps);
  const __m128 origin = detail::load(pp);
  const __m128 offset = _mm_sub_ps(detail::load(p), origin);
  __m128 local, world;
  if (detail::leavesUnchanged(r, s, offset)) {
    local = offset;
    world = _mm_add_ps(origin, offset);
  } else {
    const __m128 zero = _mm_cmpeq_ps(s, _mm_setzero_ps());
    local = _mm_andnot_ps(zero, _mm_div_ps(detail::rotate(detail::inverse(r), offset), s));
    world = _mm_add_ps(origin, detail::rotate(r, _mm_mul_ps(s, local)));
  }
  detail::store(lp, local);
  detail::store(wp, world);
}

inline void place(const Lanes3& pp, const Quat& pr, const Lanes3& ps, const Vec3& p, const Quat& q,
                  const Lanes3& ls, Lanes3& lp, Quat& lr, Lanes3& wp, Quat& wr, Lanes3& ws) {
  placePosition(pp, pr, ps, p, lp, wp);
  const __m128 r = detail::load(pr);
  const __m128 s = detail::load(ps);
  const __m128 inv = detail::inverse(r);
  lr = normalize(detail::toQuat(detail::multiply(inv, detail::load(q))));
  detail::store(wr, detail::multiply(r, detail::load(lr)));
  detail::store(ws, _mm_mul_ps(s, detail::load(ls)));
}

#else

inline Vec3 rotate(const Quat& q, const Vec3& v) {
  return q * v;
}
inline Quat multiply(const Quat& p, const Quat& q) {
  return p * q;
}
inline Quat inverse(const Quat& q) {
  return glm::inverse(q);
}
inline Quat normalize(const Quat& q) {
  return glm::normalize(q);
}
inline void compose(const Lanes3& pp, const Quat& pr, const Lanes3& ps, const Lanes3& lp,
                    const Quat& lr, const Lanes3& ls, Lanes3& wp, Quat& wr, Lanes3& ws) {
  wp.v = pp.v + pr * (ps.v * lp.v);
  wr = pr * lr;
  ws.v = ps.v * ls.v;
}
inline void toLocal(const Lanes3& pp, const Quat& pr, const Lanes3& ps, const Vec3& p,
                    const Quat& q, Lanes3& lp, Quat& lr) {
  const Quat inv = glm::inverse(pr);
  const Vec3 unrotated = inv * (p - pp.v);
  auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  lp.v = {safeDiv(unrotated.x, ps.v.x), safeDiv(unrotated.y, ps.v.y), safeDiv(unrotated.z, ps.v.z)};
  lr = glm::normalize(inv * q);
}
inline void place(const Lanes3& pp, const Quat& pr, const Lanes3& ps, const Vec3& p, const Quat& q,
                  const Lanes3& ls, Lanes3& lp, Quat& lr, Lanes3& wp, Quat& wr, Lanes3& ws) {
  toLocal(pp, pr, ps, p, q, lp, lr);
  compose(pp, pr, ps, lp, lr, ls, wp, wr, ws);
}
inline void placePosition(const Lanes3& pp, const Quat& pr, const Lanes3& ps, const Vec3& p,
                          Lanes3& lp, Lanes3& wp) {
  Quat lr;
  toLocal(pp, pr, ps, p, Quat(1.0f, 0.0f, 0.0f, 0.0f), lp, lr);
  wp.v = pp.v + pr * (ps.v * lp.v);
}

#endif

}  // namespace platform::pose
