#include "platform/scenefile/scene_json.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::scenefile_detail {

Json Json::find(std::string_view key) const {
  Json found;
  if (!present_ || !isObject()) return found;
  for (auto it = object().begin(), end = object().end(); it != end; ++it)
    if (it.key_equals(key)) found = Json(it.value());
  return found;
}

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

Members::Members(Json object) {
  if (!object || !object.isObject()) {
    data_ = local_.data();
    return;
  }
  const simdjson::dom::object o = object.object();
  const std::size_t n = o.size();
  if (n <= kLocal) {
    data_ = local_.data();
  } else {
    heap_.resize(n);
    data_ = heap_.data();
  }
  std::size_t count = 0;
  for (auto it = o.begin(), end = o.end(); it != end; ++it)
    data_[count++] = {it.key(), Json(it.value())};
  // Stable, so that of keys given twice the later stays later.
  auto byKey = [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; };
  if (count <= kLocal) {
    for (std::size_t i = 1; i < count; ++i)
      for (std::size_t j = i; j > 0 && byKey(data_[j], data_[j - 1]); --j)
        std::swap(data_[j], data_[j - 1]);
  } else {
    std::stable_sort(data_, data_ + count, byKey);
  }
  // A key given twice: its last value stands.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (kept > 0 && data_[kept - 1].key == data_[i].key)
      data_[kept - 1] = data_[i];
    else
      data_[kept++] = data_[i];
  }
  size_ = kept;
}

}  // namespace platform::scenefile_detail
