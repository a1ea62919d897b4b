/*
 * Gives the rest of the loader its view of parsed JSON: lookup by key, conversion to
 * nlohmann-json, members in key order, and text shortened for messages. A Json is a small handle
 * into the simdjson document, and the keys and strings it hands out point there too, so the
 * document has to outlive them. An absent value is a state of its own, tested before the type is
 * asked for. Lookup, conversion and Members settle a repeated key the same way, so it does not
 * matter which of them a caller uses.
 */
#include "platform/scenefile/scene_json.h"

#include <algorithm>
#include <new>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace platform::scenefile_detail {

// Runs through the whole object instead of stopping at the first match, so {"a":1,"a":2} yields 2.
// The presence test comes first because a default view refers to no document whose type could be
// read.
Json Json::find(std::string_view key) const {
  Json found;
  if (!present_ || !isObject()) return found;
  for (auto it = object().begin(), end = object().end(); it != end; ++it)
    if (it.key_equals(key)) found = Json(it.value());
  return found;
}

// Recurses one call per nesting level. Assigning through operator[] lets a repeated key overwrite
// its earlier value, and an absent view becomes null.
nlohmann::json Json::toNlohmann() const {
  if (!present_) return nullptr;
  switch (type()) {
    case Type::OBJECT: {
      nlohmann::json out = nlohmann::json::object();
      for (auto [key, value] : object())
        out[std::string(key)] = Json(value).toNlohmann();
      return out;
    }
    case Type::ARRAY: {
      nlohmann::json out = nlohmann::json::array();
      for (simdjson::dom::element e : array())
        out.push_back(Json(e).toNlohmann());
      return out;
    }
    // The three number kinds are returned separately so that large unsigned integers and exact
    // 64-bit values are not rounded through a double.
    case Type::INT64:
      return e_.get_int64().value_unsafe();
    case Type::UINT64:
      return e_.get_uint64().value_unsafe();
    case Type::DOUBLE:
      return e_.get_double().value_unsafe();
    case Type::STRING:
      return std::string(string());
    case Type::BOOL:
      return boolean();
    case Type::NULL_VALUE:
      break;
  }
  return nullptr;
}

// Members constructs these in raw union storage, copies them over one another and runs no
// destructor on them, which is sound only while the type stays trivial.
static_assert(std::is_trivially_copyable_v<JsonMember> &&
              std::is_trivially_destructible_v<JsonMember>);

// Anything but an object, an absent view included, gives an empty range. data_ may point into this
// very instance, which is why copying is deleted.
Members::Members(Json object) {
  data_ = local_.items;
  if (!object || !object.isObject()) return;
  const simdjson::dom::object o = object.object();
  const std::size_t n = o.size();
  // 16 members still fit the local array; the 17th moves the whole set to the heap.
  if (n > kLocal) {
    heap_.resize(n);
    data_ = heap_.data();
  }
  std::size_t count = 0;
  for (auto it = o.begin(), end = o.end(); it != end; ++it)
    new (&data_[count++]) JsonMember{it.key(), Json(it.value())};
  // Stable, so that of keys given twice the later stays later. Keys mostly differ in their
  // first byte, compared here before the library's comparison (both as unsigned bytes).
  auto byKey = [](const JsonMember& a, const JsonMember& b) {
    if (!a.key.empty() && !b.key.empty() && a.key[0] != b.key[0])
      return static_cast<unsigned char>(a.key[0]) < static_cast<unsigned char>(b.key[0]);
    return a.key < b.key;
  };
  // The insertion sort moves an entry only past strictly greater keys, so equal keys keep file
  // order, and it needs no buffer, which std::stable_sort may allocate.
  if (count <= kLocal) {
    for (std::size_t i = 1; i < count; ++i) {
      const JsonMember m = data_[i];
      std::size_t j = i;
      for (; j > 0 && byKey(m, data_[j - 1]); --j)
        data_[j] = data_[j - 1];
      data_[j] = m;
    }
  } else {
    std::stable_sort(data_, data_ + count, byKey);
  }
  // A key given twice: its last value stands.
  std::size_t kept = 0;
  // Compacts in place; kept never passes i, so no unread entry is overwritten. Sorted a=1, a=3,
  // b=2 becomes a=3, b=2 with size 2.
  for (std::size_t i = 0; i < count; ++i) {
    if (kept > 0 && data_[kept - 1].key == data_[i].key)
      data_[kept - 1] = data_[i];
    else
      data_[kept++] = data_[i];
  }
  size_ = kept;
}

const char* Json::typeName() const {
  if (!present_) return "null";
  switch (type()) {
    case Type::OBJECT:
      return "object";
    case Type::ARRAY:
      return "array";
    case Type::STRING:
      return "string";
    case Type::INT64:
    case Type::UINT64:
    case Type::DOUBLE:
      return "number";
    case Type::BOOL:
      return "boolean";
    case Type::NULL_VALUE:
      break;
  }
  return "null";
}

namespace {

// Text written up to a limit; full() once it holds more than the limit, after which every
// writer stops.
class Excerpt {
 public:
  explicit Excerpt(std::size_t limit) : limit_(limit) {}
  // Holding one character beyond the limit is what tells a cut text from one that fits exactly.
  bool full() const { return out_.size() > limit_; }
  void put(std::string_view text) {
    // With limit 5, "abc" followed by "defgh" stores "abcdef", which is full, and finish() then
    // returns "ab...".
    if (!full()) out_.append(text.substr(0, limit_ + 1 - out_.size()));
  }
  void putString(std::string_view text) {
    put("\"");
    for (char c : text) {
      if (full()) return;
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        const char escaped[] = {'\\', c, 0};
        put(escaped);
      } else if (u < 0x20 || u == 0x7f) {
        put("?");  // messages are one line of plain text
      } else {
        out_.push_back(c);
      }
    }
    put("\"");
  }
  // May move the buffer out, so it is the last call on an Excerpt.
  std::string finish() {
    if (!full()) return std::move(out_);
    out_.resize(limit_ >= 3 ? limit_ - 3 : 0);
    return out_ + "...";
  }

 private:
  std::size_t limit_;
  std::string out_;
};

// Each container puts its bracket before going deeper, so the recursion ends after about as many
// levels as the limit has characters.
void write(Excerpt& x, const Json& v) {
  if (x.full()) return;
  switch (v.type()) {
    case Json::Type::OBJECT: {
      x.put("{");
      bool first = true;
      // In key order, each key once, as the format reads them.
      for (const auto& [key, value] : Members(v)) {
        if (x.full()) return;
        if (!first) x.put(",");
        first = false;
        x.putString(key);
        x.put(":");
        write(x, value);
      }
      x.put("}");
      return;
    }
    case Json::Type::ARRAY: {
      x.put("[");
      bool first = true;
      for (simdjson::dom::element e : v.array()) {
        if (x.full()) return;
        if (!first) x.put(",");
        first = false;
        write(x, Json(e));
      }
      x.put("]");
      return;
    }
    case Json::Type::STRING:
      x.putString(v.string());
      return;
    default:
      // A number, a boolean or null: short by nature.
      x.put(v.toNlohmann().dump());
      return;
  }
}

// Default nlohmann-json objects iterate in key order, so both overloads order members alike.
// it.key() is valid for objects only, hence the test inside the loop.
void write(Excerpt& x, const nlohmann::json& v) {
  if (x.full()) return;
  if (v.is_object() || v.is_array()) {
    x.put(v.is_object() ? "{" : "[");
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (x.full()) return;
      if (!first) x.put(",");
      first = false;
      if (v.is_object()) {
        x.putString(it.key());
        x.put(":");
      }
      write(x, *it);
    }
    x.put(v.is_object() ? "}" : "]");
  } else if (v.is_string()) {
    x.putString(v.get_ref<const std::string&>());
  } else {
    x.put(v.dump());
  }
}

}  // namespace

// An absent view gives an empty text, while a JSON null gives "null".
std::string excerpt(const Json& v, std::size_t limit) {
  Excerpt x(limit);
  if (v) write(x, v);
  return x.finish();
}

std::string excerpt(const nlohmann::json& v, std::size_t limit) {
  Excerpt x(limit);
  write(x, v);
  return x.finish();
}

}  // namespace platform::scenefile_detail
