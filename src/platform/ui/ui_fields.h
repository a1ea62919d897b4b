#pragma once

#include <cmath>
#include <string>
#include <utility>

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"

namespace platform {

/// Registers a field of T read and written through accessors, so that a set
/// from a scene file or script goes through the same checks (clamping,
/// listeners) as a set from code. `get(const T&)` returns an M; `set(T&, M)`
/// stores it.
template <class M, class T, class Get, class Set>
void addProperty(TypeInfo<T>& t, std::string name, Get get, Set set) {
  FieldDesc f;
  f.name = std::move(name);
  f.kind = FieldTraits<M>::kind;
  f.get = [get](const void* i) { return FieldTraits<M>::get(get(*static_cast<const T*>(i))); };
  f.set = [get, set](void* i, const Value& v) {
    T& self = *static_cast<T*>(i);
    M m = get(self);
    if (!FieldTraits<M>::set(m, v)) return false;
    set(self, std::move(m));
    return true;
  };
  t.desc().fields.push_back(std::move(f));
}

/// Reads a 2D vector from a field value: a vector (z ignored) or a list of two numbers.
inline bool vec2FromValue(const Value& v, Vec2& out) {
  if (auto p = v.as<Vec3>()) {
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) return false;
    out = Vec2(p->x, p->y);
    return true;
  }
  auto l = v.as<ValueList>();
  Vec2 r;
  if (!l || l->size() != 2 || !(*l)[0].toFloat(r.x) || !(*l)[1].toFloat(r.y)) return false;
  if (!std::isfinite(r.x) || !std::isfinite(r.y)) return false;
  out = r;
  return true;
}

/// Registers a 2D vector member; scene files write it as a vector [x, y, z]
/// (z ignored) and read it back with z = 0.
template <class T, class C>
void addVec2Field(TypeInfo<T>& t, std::string name, Vec2 C::*member) {
  FieldDesc f;
  f.name = std::move(name);
  f.kind = FieldKind::Vec3;
  f.get = [member](const void* i) {
    const Vec2& v = static_cast<const T*>(i)->*member;
    return Value(Vec3(v.x, v.y, 0.0f));
  };
  f.set = [member](void* i, const Value& v) {
    return vec2FromValue(v, static_cast<T*>(i)->*member);
  };
  t.desc().fields.push_back(std::move(f));
}

/// Reads an RGBA colour from a list of three (alpha 1) or four numbers, each
/// limited to 0..1.
inline bool colorFromValue(const Value& v, Vec4& out) {
  auto l = v.as<ValueList>();
  if (!l || (l->size() != 3 && l->size() != 4)) return false;
  Vec4 c(1.0f);
  for (std::size_t k = 0; k < l->size(); ++k) {
    if (!(*l)[k].toFloat(c[static_cast<int>(k)]) || !std::isfinite(c[static_cast<int>(k)]))
      return false;
    c[static_cast<int>(k)] = clamp01(c[static_cast<int>(k)]);
  }
  out = c;
  return true;
}

/// Registers an RGBA colour member (each channel 0..1); scene files write it as
/// [r, g, b] or [r, g, b, a].
template <class T, class C>
void addColorField(TypeInfo<T>& t, std::string name, Vec4 C::*member) {
  FieldDesc f;
  f.name = std::move(name);
  f.kind = FieldKind::Float;
  f.isArray = true;
  f.get = [member](const void* i) {
    const Vec4& c = static_cast<const T*>(i)->*member;
    return Value(ValueList{Value(c.r), Value(c.g), Value(c.b), Value(c.a)});
  };
  f.set = [member](void* i, const Value& v) {
    return colorFromValue(v, static_cast<T*>(i)->*member);
  };
  t.desc().fields.push_back(std::move(f));
}

}  // namespace platform
