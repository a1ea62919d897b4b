// Objects, their transforms and components.

#include "app/scene_reader_oracle/scene_builder.h"

namespace platform::scenefile_oracle {

// Turns the JSON arrays of objects into trees of SceneObject, recursing from readTrees through
// readObject into children, and handing transforms and components to their own readers. Each level
// receives its path as text, because an object is joined to its parent only after its whole
// subtree has been read. A bad part is reported and skipped while its siblings are still read, so
// the trees may be incomplete and count only if no error was added.
void Builder::readTrees(const json& doc, const char* key, bool isTemplate,
                        std::vector<std::unique_ptr<SceneObject>>& out) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_array()) {
    error("", key, "expected an array of objects, " + got(*it));
    return;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    const std::string label = isTemplate ? "template " : "";
    auto obj = readObject((*it)[i], nullptr, label, indexKey(key, i), isTemplate, nullptr);
    if (obj) out.push_back(std::move(obj));
  }
}

std::unique_ptr<SceneObject> Builder::readObject(const json& j, SceneObject* parent,
                                                 const std::string& parentPath,
                                                 const std::string& where, bool isTemplate,
                                                 SceneObject* templateRoot) {
  if (!j.is_object()) {
    error(parentPath, where, "expected an object, " + got(j));
    return nullptr;
  }
  std::string name;
  auto nameIt = j.find("name");
  // Error paths are built from names, so an object without a usable one is dropped together with
  // its children.
  if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
    error(parentPath, joinKey(where, "name"), "every object needs a non-empty name");
    return nullptr;
  }
  name = nameIt->get<std::string>();
  const bool atRoot = parent == nullptr;
  // A root A has the path "A" and its child B "A/B". A template T starts from the label "template
  // ", which takes no slash, giving "template T" and then "template T/C".
  const std::string path =
      parentPath.empty() || parentPath == "template " ? parentPath + name : parentPath + "/" + name;
  // The slash separates the names in a path, so one inside a name would make the path ambiguous.
  if (name.find('/') != std::string::npos) {
    error(path, "name", "an object name cannot contain '/'");
    return nullptr;
  }

  auto obj = std::make_unique<SceneObject>(engine_, name);
  // A template's top object is its own root and is passed down to all its descendants; for objects
  // of the scene this stays null. It ends up in readFields.
  SceneObject* root = templateRoot ? templateRoot : (isTemplate ? obj.get() : nullptr);
  for (const auto& [key, value] : j.items()) {
    if (key == "name") continue;
    if (key == "tag") {
      if (value.is_string())
        obj->tag = value.get<std::string>();
      else
        error(path, key, "expected a string, " + got(value));
    } else if (key == "active") {
      if (value.is_boolean())
        obj->setActive(value.get<bool>());
      else
        error(path, key, "expected true or false, " + got(value));
    } else if (key == "persistent") {
      if (!value.is_boolean())
        error(path, key, "expected true or false, " + got(value));
      else if (value.get<bool>() && (!atRoot || isTemplate))
        error(path, key, "only root objects of the scene can be persistent");
      else if (value.get<bool>())
        persistent_.insert(obj.get());
    } else if (key == "transform") {
      readTransform(*obj, value, path);
    } else if (key == "components") {
      readComponents(*obj, value, path, root);
    } else if (key == "children") {
      if (!value.is_array()) {
        error(path, key, "expected an array of objects, " + got(value));
        continue;
      }
      // A child that cannot be read is left out, but the index still counts it, so later errors
      // name the position in the file.
      for (std::size_t i = 0; i < value.size(); ++i)
        if (auto child =
                readObject(value[i], obj.get(), path, indexKey("children", i), isTemplate, root))
          obj->addChild(std::move(child));
    } else {
      error(path, key,
            "unknown key (expected name, tag, active, persistent, transform, components or "
            "children)");
    }
  }
  // Returned even when some keys were wrong, so that the caller can go on and report errors
  // further down.
  return obj;
}

void Builder::readTransform(SceneObject& obj, const json& t, const std::string& path) {
  if (!t.is_object()) {
    error(path, "transform", "expected an object, " + got(t));
    return;
  }
  for (const auto& [key, value] : t.items()) {
    Vec3 v;
    std::string why;
    const std::string k = "transform." + key;
    // The key is checked before the value, so an unknown key gives one error and its value is not
    // looked at.
    if (key != "position" && key != "rotation" && key != "scale") {
      error(path, k, "unknown key (expected position, rotation or scale)");
    } else if (!readVec3(value, v, why)) {
      error(path, k, why);
    } else if (key == "position") {
      obj.transform().setLocalPosition(v);
    } else if (key == "rotation") {
      // The three numbers are Euler angles, not part of a quaternion.
      obj.transform().setLocalEulerAngles(v);
    } else {
      obj.transform().setLocalScale(v);
    }
  }
}

void Builder::readComponents(SceneObject& obj, const json& list, const std::string& path,
                             SceneObject* templateRoot) {
  if (!list.is_array()) {
    error(path, "components", "expected an array of components, " + got(list));
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& c = list[i];
    const std::string where = indexKey("components", i);
    if (!c.is_object()) {
      error(path, where, "expected an object, " + got(c));
      continue;
    }
    // Looked up ahead of the loop over the keys, because fields can be read only against a known
    // type, wherever "type" stands in the object.
    auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string()) {
      error(path, where + ".type", "every component needs a type name");
      continue;
    }
    const std::string typeName = typeIt->get<std::string>();
    const TypeDesc* type = engine_.types().find(typeName);
    if (!type) {
      error(path, where + ".type", "unknown type '" + typeName + "'");
      continue;
    }
    // A type can be registered and still have no way to be created, so finding it is not enough.
    if (!type->create) {
      error(path, where + ".type",
            "'" + typeName +
                "' cannot be created from a scene file (not a component type "
                "with a default constructor)");
      continue;
    }
    // The object owns the component before its fields are read, and a bad field does not detach
    // it; the recorded error is what makes the whole file fail.
    Component& comp = obj.attach(type->create(), type->hookBits);
    for (const auto& [key, value] : c.items()) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (value.is_boolean())
          comp.setEnabled(value.get<bool>());
        else
          error(path, where + ".enabled", "expected true or false, " + got(value));
      } else if (key == "fields") {
        readFields(comp, *type, value, path, where + ".fields", templateRoot);
      } else {
        error(path, where + "." + key, "unknown key (expected type, enabled or fields)");
      }
    }
  }
}

}  // namespace platform::scenefile_oracle
