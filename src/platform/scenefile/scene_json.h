#pragma once

// A read-only view of the values of a parsed scene file, internal to the scene-file module.
// The scene format reads an object's members by key in byte order, a key given twice once
// with its last value; Members hands them out that way. Numbers keep their kind: an integer
// is a signed or unsigned 64-bit value, anything with a fraction or an exponent a double.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>
#include <nlohmann/json_fwd.hpp>

namespace platform::scenefile_detail {

class Json {
 public:
  using Type = simdjson::dom::element_type;

  Json() = default;
  explicit Json(simdjson::dom::element e) : e_(e), present_(true) {}

  /// False for the view of a member that is not there.
  explicit operator bool() const { return present_; }

  Type type() const { return e_.type(); }
  bool isObject() const { return type() == Type::OBJECT; }
  bool isArray() const { return type() == Type::ARRAY; }
  bool isString() const { return type() == Type::STRING; }
  bool isBool() const { return type() == Type::BOOL; }
  bool isNull() const { return type() == Type::NULL_VALUE; }
  bool isInteger() const { return type() == Type::INT64 || type() == Type::UINT64; }
  bool isNumber() const { return isInteger() || type() == Type::DOUBLE; }

  bool boolean() const { return e_.get_bool().value_unsafe(); }
  std::string_view string() const { return e_.get_string().value_unsafe(); }
  /// Any number as a double (an integer converted).
  double number() const { return e_.get_double().value_unsafe(); }
  /// An integer as a signed 64-bit value (an unsigned one above INT64_MAX wraps, as a cast).
  std::int64_t int64() const {
    return type() == Type::UINT64 ? static_cast<std::int64_t>(e_.get_uint64().value_unsafe())
                                  : e_.get_int64().value_unsafe();
  }
  bool isUnsigned() const { return type() == Type::UINT64; }
  std::uint64_t uint64() const { return e_.get_uint64().value_unsafe(); }

  simdjson::dom::array array() const { return e_.get_array().value_unsafe(); }
  simdjson::dom::object object() const { return e_.get_object().value_unsafe(); }
  /// Elements of an array (0 for anything else).
  std::size_t size() const { return isArray() ? array().size() : 0; }

  /// Member `key` of an object (its last value when the key is given twice); an empty view
  /// when it is not there or this is not an object.
  Json find(std::string_view key) const;

  /// The value as a nlohmann-json value (for asset descriptions).
  nlohmann::json toNlohmann() const;
  /// The JSON type's name as nlohmann-json writes it ("object", "array", "string", "number",
  /// "boolean", "null").
  const char* typeName() const;

 private:
  simdjson::dom::element e_;
  bool present_ = false;
};

struct JsonMember {
  std::string_view key;
  Json value;
};

/// The members of an object by key in byte order, each key once with its last value. Small
/// objects need no heap.
class Members {
 public:
  explicit Members(Json object);
  Members(const Members&) = delete;
  Members& operator=(const Members&) = delete;

  const JsonMember* begin() const { return data_; }
  const JsonMember* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  /// Member `key` (its last value when the key is given twice), as Json::find, without a
  /// second pass over the object.
  Json find(std::string_view key) const {
    for (const JsonMember& m : *this)
      if (m.key == key) return m.value;
    return Json();
  }

 private:
  static constexpr std::size_t kLocal = 16;
  // Left unwritten until the constructor fills what the object holds.
  union Local {
    Local() {}
    JsonMember items[kLocal];
  } local_;
  std::vector<JsonMember> heap_;
  JsonMember* data_ = nullptr;
  std::size_t size_ = 0;
};

/// At most `limit` characters of the JSON text of `v`, "..." in place of the rest. Only what is
/// shown is formatted: a 10 MB string or a value nested thousands deep costs `limit` steps.
std::string excerpt(const Json& v, std::size_t limit);
std::string excerpt(const nlohmann::json& v, std::size_t limit);

}  // namespace platform::scenefile_detail
