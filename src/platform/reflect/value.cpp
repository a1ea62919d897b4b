/*
 * Reads the variant inside a Value in two ways: as a number for float fields and arguments, and as
 * text for messages.
 */
#include "platform/reflect/value.h"

#include <sstream>

namespace platform {

// Leaves `out` untouched on failure, so a caller can preset a fallback. A bool is not a number
// here and is refused.
bool Value::toFloat(float& out) const {
  if (auto f = as<float>()) {
    out = *f;
    return true;
  }
  if (auto i = as<int>()) {
    out = static_cast<float>(*i);
    return true;
  }
  return false;
}

std::string Value::describe() const {
  std::ostringstream s;
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          s << "nothing";
        else if constexpr (std::is_same_v<V, bool>)
          s << (v ? "true" : "false");
        else if constexpr (std::is_same_v<V, std::string>)
          s << '"' << v << '"';
        else if constexpr (std::is_same_v<V, Vec3>)
          s << '(' << v.x << ", " << v.y << ", " << v.z << ')';
        else if constexpr (std::is_same_v<V, Object*>)
          s << (v ? "object" : "absent");
        else if constexpr (std::is_same_v<V, ValueList>) {
          // Lists recurse through describe(), so nested ones print in full: the int 1 and the
          // string a give [1, "a"].
          s << '[';
          for (std::size_t i = 0; i < v.size(); ++i)
            s << (i ? ", " : "") << v[i].describe();
          s << ']';
        } else
          s << v;
      },
      data);
  return s.str();
}

}  // namespace platform
