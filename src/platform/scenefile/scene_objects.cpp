// Objects, their transforms and components.

#include "platform/scenefile/scene_builder.h"

namespace platform::scenefile_detail {

// A missing key is no error and leaves `out` as it was. A bad element is reported and left out
// while the rest are still read, so one pass collects the problems of all trees.
void Builder::readTrees(const Json& doc, const char* key, bool isTemplate,
                        std::vector<std::unique_ptr<SceneObject>>& out) {
  const Json list = doc.find(key);
  if (!list) return;
  if (!list.isArray()) {
    error("", key, "expected an array of objects, " + got(list));
    return;
  }
  const std::string label = isTemplate ? "template " : "";
  const Key listKey{std::string_view(key)};
  std::size_t i = 0;
  // The index advances for rejected elements too, so the position in an error matches the position
  // in the file.
  for (simdjson::dom::element e : list.array()) {
    auto obj = readObject(Json(e), nullptr, label, Key(listKey, i++), isTemplate, nullptr);
    if (obj) out.push_back(std::move(obj));
  }
}

// Returns null only when the value is not an object or its name is unusable; other problems are
// recorded and the object is still returned, so a non-null result does not mean the input was free
// of errors. `parent` only tells roots from children here: the caller links the object with
// addChild once its whole subtree has been read.
std::unique_ptr<SceneObject> Builder::readObject(const Json& j, SceneObject* parent,
                                                 const std::string& parentPath, const Key& where,
                                                 bool isTemplate, SceneObject* templateRoot) {
  if (!j.isObject()) {
    error(parentPath, where, "expected an object, " + got(j));
    return nullptr;
  }
  const Members members(j);
  const Json nameValue = members.find("name");
  // The name is settled before any other key because the path in every later error is built from
  // it. Until then errors carry the parent's path and the position in `where`.
  if (!nameValue || !nameValue.isString() || nameValue.string().empty()) {
    error(parentPath, Key(where, std::string_view("name")), "every object needs a non-empty name");
    return nullptr;
  }
  const std::string_view name = nameValue.string();
  const bool atRoot = parent == nullptr;
  std::string path;
  path.reserve(parentPath.size() + 1 + name.size());
  path += parentPath;
  // The template label already ends in a space, so a template root becomes "template Enemy" and
  // its child "template Enemy/Body", with no slash after the label.
  if (!parentPath.empty() && parentPath != "template ") path += '/';
  path += name;
  // '/' separates the levels of a path, so an object named "A/B" could not be told from a child B
  // of A.
  if (name.find('/') != std::string_view::npos) {
    error(path, "name", "an object name cannot contain '/'");
    return nullptr;
  }

  auto obj = std::make_unique<SceneObject>(engine_, std::string(name));
  // The top object of a template is its own root and is handed down unchanged to all its
  // descendants; for objects of the scene itself it stays null. readFields receives it for each
  // component.
  SceneObject* root = templateRoot ? templateRoot : (isTemplate ? obj.get() : nullptr);
  // Members come in byte order, not file order: "children" is handled before "components", and
  // "transform" last. Children are therefore complete before their parent's own components and
  // transform are read, however the file arranges them.
  for (const auto& [key, value] : members) {
    if (key == "name") continue;
    if (key == "tag") {
      if (value.isString())
        obj->tag = value.string();
      else
        error(path, key, "expected a string, " + got(value));
    } else if (key == "active") {
      if (value.isBool())
        obj->setActive(value.boolean());
      else
        error(path, key, "expected true or false, " + got(value));
    } else if (key == "persistent") {
      // `false` is accepted on any object, while `true` needs a root outside the templates. The
      // set keeps a raw pointer, which stays valid as the unique_ptr is moved to the caller, since
      // the object itself does not move.
      if (!value.isBool())
        error(path, key, "expected true or false, " + got(value));
      else if (value.boolean() && (!atRoot || isTemplate))
        error(path, key, "only root objects of the scene can be persistent");
      else if (value.boolean())
        persistent_.insert(obj.get());
    } else if (key == "transform") {
      readTransform(*obj, value, path);
    } else if (key == "components") {
      readComponents(*obj, value, path, root);
    } else if (key == "children") {
      if (!value.isArray()) {
        error(path, key, "expected an array of objects, " + got(value));
        continue;
      }
      // Counting from 0 at a root, an object at depth 255 is level 256 and may not have a
      // "children" key, not even an empty array. The object itself is kept, only its children are
      // skipped.
      if (objectDepth_ + 1 >= kMaxObjectDepth) {
        // Deeper trees would cost the builder (and every walk of the hierarchy) a stack frame
        // per level; no scene needs them.
        error(path, key, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        continue;
      }
      // Both refusals above leave through `continue` before this increment, so it stays paired
      // with the decrement after the loop and siblings start at the same depth.
      ++objectDepth_;
      const Key childrenKey{std::string_view("children")};
      std::size_t i = 0;
      for (simdjson::dom::element e : value.array())
        if (auto child =
                readObject(Json(e), obj.get(), path, Key(childrenKey, i++), isTemplate, root))
          obj->addChild(std::move(child));
      --objectDepth_;
    } else {
      error(path, key,
            "unknown key (expected name, tag, active, persistent, transform, components or "
            "children)");
    }
  }
  return obj;
}

// Keys that are absent or faulty leave that part of the transform as the object was created, and
// the remaining keys are still applied.
void Builder::readTransform(SceneObject& obj, const Json& t, const std::string& path) {
  if (!t.isObject()) {
    error(path, "transform", "expected an object, " + got(t));
    return;
  }
  const Key transformKey(std::string_view("transform"));
  for (const auto& [key, value] : Members(t)) {
    Vec3 v;
    std::string why;
    const Key k(transformKey, key);
    // Unknown keys are sorted out before the value is parsed, so a misspelt key gives one error
    // and not a second one about its vector.
    if (key != "position" && key != "rotation" && key != "scale") {
      error(path, k, "unknown key (expected position, rotation or scale)");
    } else if (!readVec3(value, v, why)) {
      error(path, k, why);
    } else if (key == "position") {
      obj.transform().setLocalPosition(v);
    } else if (key == "rotation") {
      obj.transform().setLocalEulerAngles(v);
    } else {
      obj.transform().setLocalScale(v);
    }
  }
}

// Entries are attached in list order. One that cannot be created is reported and passed over, and
// the next is still checked.
void Builder::readComponents(SceneObject& obj, const Json& list, const std::string& path,
                             SceneObject* templateRoot) {
  if (!list.isArray()) {
    error(path, "components", "expected an array of components, " + got(list));
    return;
  }
  const Key componentsKey{std::string_view("components")};
  std::size_t i = 0;
  for (simdjson::dom::element e : list.array()) {
    const Json c(e);
    // Taken before any `continue`, so if entry 1 is rejected the following one is still reported
    // as components[2].
    const std::size_t index = i++;
    const Key where(componentsKey, index);
    const Key typeKey(where, std::string_view("type"));
    if (!c.isObject()) {
      error(path, where, "expected an object, " + got(c));
      continue;
    }
    const Members members(c);
    const Json typeValue = members.find("type");
    if (!typeValue || !typeValue.isString()) {
      error(path, typeKey, "every component needs a type name");
      continue;
    }
    const std::string_view typeName = typeValue.string();
    const TypeDesc* type = engine_.types().find(typeName);
    if (!type) {
      error(path, typeKey, "unknown type '" + std::string(typeName) + "'");
      continue;
    }
    // A type can be registered and yet have no factory, so finding it by name is not enough to
    // create it.
    if (!type->create) {
      error(path, typeKey,
            "'" + std::string(typeName) +
                "' cannot be created from a scene file (not a component type "
                "with a default constructor)");
      continue;
    }
    // The component belongs to the object before its settings are read, so an error in them leaves
    // it attached. By key order "enabled" is applied before "fields".
    Component& comp = obj.attach(type->create(), type->hookBits);
    for (const auto& [key, value] : members) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (value.isBool())
          comp.setEnabled(value.boolean());
        else
          error(path, Key(where, std::string_view("enabled")),
                "expected true or false, " + got(value));
      } else if (key == "fields") {
        readFields(comp, *type, value, path, index, templateRoot);
      } else {
        error(path, Key(where, key), "unknown key (expected type, enabled or fields)");
      }
    }
  }
}

}  // namespace platform::scenefile_detail
