#pragma once

// A structure-aware mutator for the scene targets. Byte flips mostly break a scene file's JSON
// and stop at the parser; this one parses the input, changes its structure and writes it back,
// so the builder sees well-formed scenes with members and children duplicated, dropped,
// swapped or moved, kinds of value exchanged, names and types taken from elsewhere in the file
// and numbers at the edges of their ranges. Input that does not parse (or nests too deep to
// be worth a parse) gets libFuzzer's byte mutations, as do a share of the inputs that parse,
// so the parser itself stays under fire.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace scenemutator {

using Json = nlohmann::json;
using Rng = std::minstd_rand;

/// Past this depth of brackets the input is left to byte mutations: writing it back recurses.
inline constexpr int kMaxDepth = 2000;

/// The deepest nesting of brackets outside strings in `text`.
inline int bracketDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

/// Every value of the document, the root first (walked without recursion).
inline std::vector<Json*> allValues(Json& root) {
  std::vector<Json*> out{&root};
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i]->is_structured())
      for (Json& child : *out[i])
        out.push_back(&child);
  return out;
}

inline std::size_t pick(Rng& rng, std::size_t n) {
  return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

/// Numbers a reader must take or refuse cleanly: the edges of int, of float, of exact integers
/// in a double, and the ordinary small ones.
inline Json edgeNumber(Rng& rng, const Json& old) {
  static const double kEdges[] = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  255.0,
                                  256.0,
                                  65536.0,
                                  2147483647.0,
                                  2147483648.0,
                                  -2147483648.0,
                                  -2147483649.0,
                                  4294967296.0,
                                  9007199254740993.0,
                                  9.2233720368547758e18,
                                  1.8446744073709552e19,
                                  3.4028234663852886e38,
                                  3.5e38,
                                  1e308,
                                  -1e308,
                                  1e-320,
                                  1e-45};
  switch (pick(rng, 4)) {
    case 0:
      if (old.is_number()) return -old.get<double>();
      break;
    case 1:
      if (old.is_number()) return old.get<double>() * 1e6;
      break;
    case 2:
      if (old.is_number_integer() &&
          old.get<std::int64_t>() < std::numeric_limits<std::int64_t>::max())
        return old.get<std::int64_t>() + 1;
      break;
    default:
      break;
  }
  const double v = kEdges[pick(rng, std::size(kEdges))];
  if (std::floor(v) == v && std::fabs(v) < 9.2e18) return static_cast<std::int64_t>(v);
  return v;
}

/// A value of another kind than `old` (or the same kind, changed).
inline Json otherKind(Rng& rng, const Json& old, const std::vector<Json*>& values) {
  switch (pick(rng, 7)) {
    case 0:
      return nullptr;
    case 1:
      return !(old.is_boolean() && old.get<bool>());
    case 2:
      return edgeNumber(rng, old);
    case 3: {
      // A string seen elsewhere in the file: a type name, an object's name, a key's text.
      std::vector<const Json*> strings;
      for (const Json* v : values)
        if (v->is_string()) strings.push_back(v);
      if (!strings.empty()) return *strings[pick(rng, strings.size())];
      return "";
    }
    case 4:
      return Json::array({old});
    case 5:
      return Json::object();
    default:
      return *values[pick(rng, values.size())];  // any value of the file, a subtree included
  }
}

/// One structural change somewhere in `root`; false when the chosen change did not apply.
inline bool mutateOnce(Json& root, Rng& rng) {
  std::vector<Json*> values = allValues(root);
  Json& v = *values[pick(rng, values.size())];
  const int what = static_cast<int>(pick(rng, 6));
  if (v.is_array() && !v.empty()) {
    const std::size_t i = pick(rng, v.size());
    switch (what) {
      case 0: {  // duplicate an element (a child, a component, a vector's number)
        const Json copy = v[i];
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(pick(rng, v.size() + 1)), copy);
        return true;
      }
      case 1:  // drop an element
        v.erase(i);
        return true;
      case 2:  // swap two elements
        std::swap(v[i], v[pick(rng, v.size())]);
        return true;
      case 3:  // one element becomes something else
        v[i] = otherKind(rng, v[i], values);
        return true;
      default:
        break;
    }
  } else if (v.is_object() && !v.empty()) {
    auto it = v.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(pick(rng, v.size())));
    const std::string key = it.key();
    switch (what) {
      case 0: {  // a member under another member's key, or a key taken from elsewhere
        std::vector<std::string> keys;
        for (const Json* other : values)
          if (other->is_object())
            for (auto m = other->begin(); m != other->end(); ++m)
              keys.push_back(m.key());
        const std::string to = keys[pick(rng, keys.size())];
        if (to == key) return false;
        Json moved = std::move(v[key]);
        v.erase(key);
        v[to] = std::move(moved);
        return true;
      }
      case 1:  // drop a member
        v.erase(key);
        return true;
      case 2: {  // swap the values of two members
        auto other = v.begin();
        std::advance(other, static_cast<std::ptrdiff_t>(pick(rng, v.size())));
        std::swap(v[key], other.value());
        return true;
      }
      case 3:  // a member's value becomes something else
        v[key] = otherKind(rng, v[key], values);
        return true;
      default:
        break;
    }
  }
  if (what == 4 && (v.is_array() || v.is_object())) {
    // Graft a copy of any value of the file (an object with its children, most usefully)
    // into this one: nesting and repetition that no seed has.
    const Json graft = *values[pick(rng, values.size())];
    if (v.is_array())
      v.push_back(graft);
    else
      v["children"] = Json::array({graft});
    return true;
  }
  if (v.is_primitive()) {
    v = v.is_number() && what < 3 ? edgeNumber(rng, v) : otherKind(rng, v, values);
    return true;
  }
  return false;
}

/// libFuzzer's custom mutator for a scene file target.
inline std::size_t mutate(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                          unsigned int seed) {
  Rng rng(seed);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A quarter of the time, and always for what cannot be parsed: bytes.
  if (pick(rng, 4) == 0 || bracketDepth(text) > kMaxDepth)
    return LLVMFuzzerMutate(data, size, maxSize);
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return LLVMFuzzerMutate(data, size, maxSize);
  const int changes = 1 + static_cast<int>(pick(rng, 3));
  bool changed = false;
  for (int i = 0; i < changes; ++i)
    changed = mutateOnce(doc, rng) || changed;
  if (!changed) return LLVMFuzzerMutate(data, size, maxSize);
  // Written back compact, or indented as the shipped files are: both readers' paths.
  const std::string out =
      doc.dump(pick(rng, 2) == 0 ? -1 : 1, ' ', false, Json::error_handler_t::replace);
  if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

/// Two scenes crossed: a subtree of the second grafted into the first.
inline std::size_t crossOver(const std::uint8_t* data1, std::size_t size1,
                             const std::uint8_t* data2, std::size_t size2, std::uint8_t* out,
                             std::size_t maxOutSize, unsigned int seed) {
  Rng rng(seed);
  const std::string_view a(reinterpret_cast<const char*>(data1), size1);
  const std::string_view b(reinterpret_cast<const char*>(data2), size2);
  if (bracketDepth(a) > kMaxDepth || bracketDepth(b) > kMaxDepth) return 0;
  Json first = Json::parse(a, nullptr, false);
  Json second = Json::parse(b, nullptr, false);
  if (first.is_discarded() || second.is_discarded()) return 0;
  std::vector<Json*> into = allValues(first);
  std::vector<Json*> from = allValues(second);
  into.erase(std::remove_if(into.begin(), into.end(), [](Json* v) { return !v->is_array(); }),
             into.end());
  if (into.empty()) return 0;
  into[pick(rng, into.size())]->push_back(*from[pick(rng, from.size())]);
  const std::string text = first.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > maxOutSize) return 0;
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

}  // namespace scenemutator

// The scene targets include this header once each: libFuzzer finds these by name.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
  return scenemutator::mutate(data, size, maxSize, seed);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data1, std::size_t size1,
                                                 const std::uint8_t* data2, std::size_t size2,
                                                 std::uint8_t* out, std::size_t maxOutSize,
                                                 unsigned int seed) {
  return scenemutator::crossOver(data1, size1, data2, size2, out, maxOutSize, seed);
}
