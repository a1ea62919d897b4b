#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {

struct Value;
using ValueList = std::vector<Value>;

/// A field or argument value in transit between scene files, scripts and fields.
/// References travel as the object they point at (null = absent).
struct Value {
  using Data =
      std::variant<std::monostate, bool, int, float, std::string, Vec3, Object*, ValueList>;
  Data data;

  Value() = default;
  Value(bool b) : data(b) {}
  Value(int i) : data(i) {}
  Value(float f) : data(f) {}
  Value(double f) : data(static_cast<float>(f)) {}
  Value(std::string s) : data(std::move(s)) {}
  Value(const char* s) : data(std::string(s)) {}
  Value(Vec3 v) : data(v) {}
  Value(Object* o) : data(o) {}
  Value(ValueList l) : data(std::move(l)) {}

  bool empty() const { return std::holds_alternative<std::monostate>(data); }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(data);
  }
  template <class T>
  const T* as() const {
    return std::get_if<T>(&data);
  }
  /// A number as float (ints widen), or nullopt-like false.
  bool toFloat(float& out) const;
  /// Readable form for messages: `true`, `3`, `0.5`, `"text"`, `(1, 2, 3)`.
  std::string describe() const;
};

}  // namespace platform
