#pragma once

// The scene-file builder, internal to the scene-file module. One pass reads objects,
// components and plain values and collects the fields that name other objects; a second
// pass resolves those once every object of the file exists. Every problem becomes an
// error naming the file, the object path and the key, and the pass goes on, so one build
// reports them all.

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scenefile/scene_json.h"

#include "platform/scene/engine.h"
#include "platform/scenefile/scene_file.h"

namespace platform::scenefile_detail {

// Characters of a JSON value a message quotes.
constexpr std::size_t kExcerptChars = 40;

// A JSON value shortened for a message; only what is shown is formatted.
inline std::string shortDump(const nlohmann::json& v) {
  return excerpt(v, kExcerptChars);
}

inline std::string got(const nlohmann::json& v) {
  return "got " + std::string(v.type_name()) + " " + shortDump(v);
}
inline std::string got(const Json& v) {
  return "got " + std::string(v.typeName()) + " " + excerpt(v, kExcerptChars);
}

inline std::string joinKey(const std::string& base, const std::string& part) {
  return base.empty() ? part : base + "." + part;
}

inline std::string indexKey(const std::string& base, std::size_t i) {
  return base + "[" + std::to_string(i) + "]";
}

// The key of a value inside an object ("components[1].fields.is[2]"), written out only when an
// error needs it: a text, or a member or an element of another key (which must outlive it).
class Key {
 public:
  Key(std::string_view text) : text_(text) {}
  Key(const std::string& text) : text_(text) {}
  Key(const Key& parent, std::string_view member) : parent_(&parent), text_(member) {}
  Key(const Key& parent, std::size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

  std::string str() const {
    if (!parent_) return std::string(text_);
    if (isIndex_) return indexKey(parent_->str(), index_);
    return joinKey(parent_->str(), std::string(text_));
  }

 private:
  const Key* parent_ = nullptr;
  std::string_view text_;
  std::size_t index_ = 0;
  bool isIndex_ = false;
};

// A JSON integer that fits an int.
inline bool readInt(const Json& v, int& out) {
  if (!v.isInteger()) return false;
  if (v.isUnsigned() ? v.uint64() > INT_MAX : (v.int64() < INT_MIN || v.int64() > INT_MAX))
    return false;
  out = static_cast<int>(v.int64());
  return true;
}

// A JSON number that is finite as a float (1e39 is not).
inline bool readFloat(const Json& v, float& out) {
  if (!v.isNumber()) return false;
  const double d = v.number();
  if (!std::isfinite(d) || !std::isfinite(static_cast<float>(d))) return false;
  out = static_cast<float>(d);
  return true;
}

inline bool isReferenceKind(FieldKind k) {
  return k == FieldKind::Object || k == FieldKind::Component || k == FieldKind::Template ||
         k == FieldKind::Binding;
}

// A field whose value names objects: set once every object of the file exists.
struct PendingRef {
  Component* component = nullptr;
  const TypeDesc* type = nullptr;
  const FieldDesc* field = nullptr;
  Json value;
  std::string objectPath;
  // The key, "components[<componentIndex>].fields.<field>", written out only for an error (the
  // name is a view of the parsed file, which outlives the pass).
  std::size_t componentIndex = 0;
  std::string_view fieldName;
  // The template the field's object belongs to, so references inside a template find
  // the template's own objects first.
  SceneObject* templateRoot = nullptr;
};

// Builds one file; every problem goes to `errors` and the build goes on, so one pass
// reports them all.
class Builder {
 public:
  Builder(Engine& engine, std::string file, std::vector<SceneError>& errors,
          std::vector<SceneError>& assetErrors)
      : engine_(engine), file_(std::move(file)), errors_(errors), assetErrors_(assetErrors) {}

  bool run(const Json& doc, BuiltScene& out);

 private:
  // --- scene_builder.cpp: the pass over a file, its errors and assets ---
  void error(const std::string& objectPath, const std::string& key, std::string message);
  void error(const std::string& objectPath, const Key& key, std::string message) {
    error(objectPath, key.str(), std::move(message));
  }
  void loadAssets(const Json& assets);

  // --- scene_objects.cpp: objects, transforms, components ---
  void readTrees(const Json& doc, const char* key, bool isTemplate,
                 std::vector<std::unique_ptr<SceneObject>>& out);
  std::unique_ptr<SceneObject> readObject(const Json& j, SceneObject* parent,
                                          const std::string& parentPath, const Key& where,
                                          bool isTemplate, SceneObject* templateRoot);
  void readTransform(SceneObject& obj, const Json& t, const std::string& path);
  void readComponents(SceneObject& obj, const Json& list, const std::string& path,
                      SceneObject* templateRoot);

  // --- scene_values.cpp: field values that need no other object ---
  // The fields of the object's component number `componentIndex` (its key in errors).
  void readFields(Component& comp, const TypeDesc& type, const Json& fields,
                  const std::string& path, std::size_t componentIndex, SceneObject* templateRoot);
  // One value of a field, arrays element by element through `element`.
  template <class Element>
  bool readValue(const FieldDesc& f, const Json& value, const std::string& path, const Key& key,
                 Value& out, Element element) {
    if (!f.isArray) return element(f, value, path, key, out);
    if (!value.isArray()) {
      error(path, key, "expected an array, " + got(value));
      return false;
    }
    ValueList list;
    list.reserve(value.size());
    bool ok = true;
    std::size_t i = 0;
    for (simdjson::dom::element e : value.array()) {
      Value item;
      if (element(f, Json(e), path, Key(key, i++), item))
        list.push_back(std::move(item));
      else
        ok = false;
    }
    out = Value(std::move(list));
    return ok;
  }
  // Kinds that need no other object: numbers, strings, vectors, enumerations, assets.
  bool readPlain(const FieldDesc& f, const Json& v, const std::string& path, const Key& key,
                 Value& out);
  bool readVec3(const Json& v, Vec3& out, std::string& why);

  // --- scene_references.cpp: references and bindings, the second pass ---
  // An object by path from a root of the scene or a template; the field's own template
  // comes first, then scene objects (templates first for template fields).
  SceneObject* findPath(const std::string& path, SceneObject* templateRoot,
                        bool preferTemplates) const;
  // {"ref": "Path"} (plus the extra keys a kind allows) to the object it names.
  bool readRefObject(const Json& v, const std::string& path, const Key& key,
                     SceneObject* templateRoot, bool preferTemplates,
                     std::initializer_list<const char*> extraKeys, SceneObject*& out);
  bool readReference(const FieldDesc& f, const Json& v, const std::string& path, const Key& key,
                     SceneObject* templateRoot, Value& out);
  bool readBinding(const Json& v, const std::string& path, const Key& key,
                   SceneObject* templateRoot, Value& out);
  void resolve(const PendingRef& p);
  Engine& engine_;
  std::string file_;
  std::vector<SceneError>& errors_;
  // Files of assets that are missing or broken: the scene loads without them.
  std::vector<SceneError>& assetErrors_;
  std::vector<PendingRef> pending_;
  std::set<SceneObject*> persistent_;
  // Levels of objects above the one being read (0 for a root).
  int objectDepth_ = 0;
  const std::vector<std::unique_ptr<SceneObject>>* roots_ = nullptr;
  const std::vector<std::unique_ptr<SceneObject>>* templates_ = nullptr;
};

}  // namespace platform::scenefile_detail
