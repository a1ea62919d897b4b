#include "platform/scenefile/scene_file.h"

#include <climits>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/reflect/op_args.h"
#include "platform/scene/engine.h"

namespace platform {

namespace {

using nlohmann::json;

// A JSON value shortened for a message.
std::string shortDump(const json& v) {
  std::string s = v.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

std::string got(const json& v) {
  return "got " + std::string(v.type_name()) + " " + shortDump(v);
}

std::string joinKey(const std::string& base, const std::string& part) {
  return base.empty() ? part : base + "." + part;
}

std::string indexKey(const std::string& base, std::size_t i) {
  return base + "[" + std::to_string(i) + "]";
}

bool isReferenceKind(FieldKind k) {
  return k == FieldKind::Object || k == FieldKind::Component || k == FieldKind::Template ||
         k == FieldKind::Binding;
}

// A field whose value names objects: set once every object of the file exists.
struct PendingRef {
  Component* component = nullptr;
  const TypeDesc* type = nullptr;
  const FieldDesc* field = nullptr;
  const json* value = nullptr;
  std::string objectPath;
  std::string key;
  // The template the field's object belongs to, so references inside a template find
  // the template's own objects first.
  SceneObject* templateRoot = nullptr;
};

// Builds one file; every problem goes to `errors` and the build goes on, so one pass
// reports them all.
class Builder {
 public:
  Builder(Engine& engine, std::string file, std::vector<SceneError>& errors)
      : engine_(engine), file_(std::move(file)), errors_(errors) {}

  bool run(const json& doc, BuiltScene& out) {
    const std::size_t before = errors_.size();
    if (!doc.is_object()) {
      error("", "", "a scene file holds a JSON object, " + got(doc));
      return false;
    }
    for (const auto& [key, value] : doc.items())
      if (key != "objects" && key != "templates" && key != "assets")
        error("", key, "unknown key (expected objects, templates or assets)");
    if (auto it = doc.find("assets"); it != doc.end()) loadAssets(*it);

    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<std::unique_ptr<SceneObject>> templates;
    readTrees(doc, "objects", false, roots);
    readTrees(doc, "templates", true, templates);
    roots_ = &roots;
    templates_ = &templates;
    for (const PendingRef& p : pending_)
      resolve(p);
    if (errors_.size() != before) return false;

    for (auto& r : roots)
      if (persistent_.count(r.get())) engine_.setPersistent(*r);
    out.roots = std::move(roots);
    out.templates = std::move(templates);
    return true;
  }

 private:
  void error(const std::string& objectPath, const std::string& key, std::string message) {
    errors_.push_back({file_, objectPath, key, std::move(message)});
  }

  // --- Assets -----------------------------------------------------------------

  void loadAssets(const json& assets) {
    if (!assets.is_object()) {
      error("", "assets", "expected an object with sounds and sprites, " + got(assets));
      return;
    }
    for (const auto& [group, table] : assets.items()) {
      AssetKind kind;
      if (group == "sounds")
        kind = AssetKind::Sound;
      else if (group == "sprites")
        kind = AssetKind::Sprite;
      else {
        error("", "assets." + group, "unknown asset group (expected sounds or sprites)");
        continue;
      }
      if (!table.is_object()) {
        error("", "assets." + group, "expected an object of name: description, " + got(table));
        continue;
      }
      for (const auto& [name, desc] : table.items()) {
        std::string why;
        if (!engine_.loadAsset(kind, name, desc, why))
          error("", "assets." + group + "." + name, why.empty() ? "cannot be loaded" : why);
      }
    }
  }

  // --- Objects ----------------------------------------------------------------

  void readTrees(const json& doc, const char* key, bool isTemplate,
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

  std::unique_ptr<SceneObject> readObject(const json& j, SceneObject* parent,
                                          const std::string& parentPath, const std::string& where,
                                          bool isTemplate, SceneObject* templateRoot) {
    if (!j.is_object()) {
      error(parentPath, where, "expected an object, " + got(j));
      return nullptr;
    }
    std::string name;
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
      error(parentPath, joinKey(where, "name"), "every object needs a non-empty name");
      return nullptr;
    }
    name = nameIt->get<std::string>();
    const bool atRoot = parent == nullptr;
    const std::string path = parentPath.empty() || parentPath == "template "
                                 ? parentPath + name
                                 : parentPath + "/" + name;
    if (name.find('/') != std::string::npos) {
      error(path, "name", "an object name cannot contain '/'");
      return nullptr;
    }

    auto obj = std::make_unique<SceneObject>(engine_, name);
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
    return obj;
  }

  bool readVec3(const json& v, Vec3& out, std::string& why) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number()) {
      why = "expected three numbers [x, y, z], " + got(v);
      return false;
    }
    out = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    return true;
  }

  void readTransform(SceneObject& obj, const json& t, const std::string& path) {
    if (!t.is_object()) {
      error(path, "transform", "expected an object, " + got(t));
      return;
    }
    for (const auto& [key, value] : t.items()) {
      Vec3 v;
      std::string why;
      const std::string k = "transform." + key;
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

  void readComponents(SceneObject& obj, const json& list, const std::string& path,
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
      if (!type->create) {
        error(path, where + ".type",
              "'" + typeName +
                  "' cannot be created from a scene file (not a component type "
                  "with a default constructor)");
        continue;
      }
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

  void readFields(Component& comp, const TypeDesc& type, const json& fields,
                  const std::string& path, const std::string& where, SceneObject* templateRoot) {
    if (!fields.is_object()) {
      error(path, where, "expected an object of field: value, " + got(fields));
      return;
    }
    for (const auto& [name, value] : fields.items()) {
      const std::string key = where + "." + name;
      const FieldDesc* f = type.findField(name);
      if (!f) {
        error(path, key, "unknown field '" + name + "' on type '" + type.name + "'");
        continue;
      }
      if (isReferenceKind(f->kind)) {
        pending_.push_back({&comp, &type, f, &value, path, key, templateRoot});
        continue;
      }
      Value v;
      if (!readValue(
              *f, value, path, key, v,
              [this](const FieldDesc& fd, const json& e, const std::string& p, const std::string& k,
                     Value& out) { return readPlain(fd, e, p, k, out); }))
        continue;
      if (!f->set(instanceOf(type, comp), v))
        error(
            path, key,
            std::string("value does not fit a ") + std::string(fieldKindName(f->kind)) + " field");
    }
  }

  // One value of a field, arrays element by element through `element`.
  template <class Element>
  bool readValue(const FieldDesc& f, const json& value, const std::string& path,
                 const std::string& key, Value& out, Element element) {
    if (!f.isArray) return element(f, value, path, key, out);
    if (!value.is_array()) {
      error(path, key, "expected an array, " + got(value));
      return false;
    }
    ValueList list;
    bool ok = true;
    for (std::size_t i = 0; i < value.size(); ++i) {
      Value e;
      if (element(f, value[i], path, indexKey(key, i), e))
        list.push_back(std::move(e));
      else
        ok = false;
    }
    out = Value(std::move(list));
    return ok;
  }

  // Kinds that need no other object: numbers, strings, vectors, enumerations, assets.
  bool readPlain(const FieldDesc& f, const json& v, const std::string& path, const std::string& key,
                 Value& out) {
    auto fail = [&](std::string why) {
      error(path, key, std::move(why));
      return false;
    };
    switch (f.kind) {
      case FieldKind::Bool:
        if (!v.is_boolean()) return fail("expected true or false, " + got(v));
        out = Value(v.get<bool>());
        return true;
      case FieldKind::Int: {
        if (!v.is_number_integer()) return fail("expected an integer, " + got(v));
        if (v.is_number_unsigned()
                ? v.get<std::uint64_t>() > INT_MAX
                : (v.get<std::int64_t>() < INT_MIN || v.get<std::int64_t>() > INT_MAX))
          return fail("integer out of range, " + got(v));
        out = Value(v.get<int>());
        return true;
      }
      case FieldKind::Float:
        if (!v.is_number()) return fail("expected a number, " + got(v));
        out = Value(v.get<float>());
        return true;
      case FieldKind::String:
        if (!v.is_string()) return fail("expected a string, " + got(v));
        out = Value(v.get<std::string>());
        return true;
      case FieldKind::Vec3: {
        Vec3 vec;
        std::string why;
        if (!readVec3(v, vec, why)) return fail(why);
        out = Value(vec);
        return true;
      }
      case FieldKind::Enum: {
        const auto& names = f.enumNames;
        if (v.is_string()) {
          const std::string s = v.get<std::string>();
          for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) {
              out = Value(static_cast<int>(i));
              return true;
            }
          std::string known;
          for (const auto& n : names)
            known += (known.empty() ? "" : ", ") + n;
          return fail("unknown value '" + s + "' of the enumeration" +
                      (known.empty() ? std::string(" (it has no names: give a number)")
                                     : " (expected one of " + known + ")"));
        }
        if (!v.is_number_integer()) return fail("expected an enumeration name, " + got(v));
        const auto i = v.get<std::int64_t>();
        if (names.empty() ? (i < INT_MIN || i > INT_MAX)
                          : (i < 0 || i >= static_cast<std::int64_t>(names.size())))
          return fail("enumeration value out of range, " + got(v));
        out = Value(static_cast<int>(i));
        return true;
      }
      case FieldKind::Sound:
      case FieldKind::Sprite: {
        const AssetKind kind = f.kind == FieldKind::Sound ? AssetKind::Sound : AssetKind::Sprite;
        if (v.is_null()) {
          out = Value(static_cast<Object*>(nullptr));
          return true;
        }
        if (!v.is_string())
          return fail(std::string("expected the name of a ") + fieldKindName(f.kind).data() + ", " +
                      got(v));
        const std::string name = v.get<std::string>();
        Asset* a = engine_.findAsset(name, kind);
        if (!a)
          return fail(std::string("unknown ") + fieldKindName(f.kind).data() + " '" + name +
                      "' (declare it under assets." +
                      (kind == AssetKind::Sound ? "sounds" : "sprites") + ")");
        out = Value(static_cast<Object*>(a));
        return true;
      }
      default:
        return fail("internal: not a plain field kind");
    }
  }

  // --- References (second pass) ------------------------------------------------

  // An object by path from a root of the scene or a template; the field's own template
  // comes first, then scene objects (templates first for template fields).
  SceneObject* findPath(const std::string& path, SceneObject* templateRoot,
                        bool preferTemplates) const {
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    auto inRoot = [&](SceneObject* r) -> SceneObject* {
      if (!r || r->name != first) return nullptr;
      return rest.empty() ? r : r->findChild(rest);
    };
    if (SceneObject* o = inRoot(templateRoot)) return o;
    auto inList = [&](const std::vector<std::unique_ptr<SceneObject>>& l) -> SceneObject* {
      for (const auto& r : l)
        if (SceneObject* o = inRoot(r.get())) return o;
      return nullptr;
    };
    if (preferTemplates) {
      if (SceneObject* o = inList(*templates_)) return o;
      return inList(*roots_);
    }
    if (SceneObject* o = inList(*roots_)) return o;
    return inList(*templates_);
  }

  // {"ref": "Path"} (plus the extra keys a kind allows) to the object it names.
  bool readRefObject(const json& v, const std::string& path, const std::string& key,
                     SceneObject* templateRoot, bool preferTemplates,
                     std::initializer_list<const char*> extraKeys, SceneObject*& out) {
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) {
      error(path, key, "expected {\"ref\": \"Object/Path\"}, " + got(v));
      return false;
    }
    for (const auto& [k, _] : v.items()) {
      bool known = k == "ref";
      for (const char* e : extraKeys)
        known = known || k == e;
      if (!known) error(path, key + "." + k, "unknown key in a reference");
    }
    const std::string target = v["ref"].get<std::string>();
    out = findPath(target, templateRoot, preferTemplates);
    if (!out) {
      error(path, key + ".ref", "unknown object '" + target + "'");
      return false;
    }
    return true;
  }

  bool readReference(const FieldDesc& f, const json& v, const std::string& path,
                     const std::string& key, SceneObject* templateRoot, Value& out) {
    if (v.is_null() && f.kind != FieldKind::Binding) {
      out = Value(static_cast<Object*>(nullptr));
      return true;
    }
    SceneObject* target = nullptr;
    switch (f.kind) {
      case FieldKind::Object:
        if (!readRefObject(v, path, key, templateRoot, false, {}, target)) return false;
        out = Value(static_cast<Object*>(target));
        return true;
      case FieldKind::Template:
        if (v.is_object() && v.contains("template")) {
          if (!v["template"].is_string() || v.size() != 1) {
            error(path, key, "expected {\"template\": \"Name\"}, " + got(v));
            return false;
          }
          const std::string name = v["template"].get<std::string>();
          for (const auto& t : *templates_)
            if (t->name == name) {
              out = Value(static_cast<Object*>(t.get()));
              return true;
            }
          error(path, key + ".template", "unknown template '" + name + "'");
          return false;
        }
        if (!readRefObject(v, path, key, templateRoot, true, {}, target)) return false;
        out = Value(static_cast<Object*>(target));
        return true;
      case FieldKind::Component: {
        if (!readRefObject(v, path, key, templateRoot, false, {"component"}, target)) return false;
        Component* c = nullptr;
        if (auto it = v.find("component"); it != v.end()) {
          if (!it->is_string()) {
            error(path, key + ".component", "expected a type name, " + got(*it));
            return false;
          }
          const std::string typeName = it->get<std::string>();
          if (!engine_.types().find(typeName)) {
            error(path, key + ".component", "unknown type '" + typeName + "'");
            return false;
          }
          c = target->getComponentByName(typeName);
          if (!c) {
            error(path, key + ".component",
                  "'" + target->path() + "' has no component '" + typeName + "'");
            return false;
          }
        } else {
          for (const auto& comp : target->components())
            if (f.accepts && f.accepts(*comp)) {
              c = comp.get();
              break;
            }
          if (!c) {
            error(path, key + ".ref",
                  "'" + target->path() + "' has no component that fits the field");
            return false;
          }
        }
        out = Value(static_cast<Object*>(c));
        return true;
      }
      case FieldKind::Binding:
        return readBinding(v, path, key, templateRoot, out);
      default:
        error(path, key, "internal: not a reference kind");
        return false;
    }
  }

  bool readBinding(const json& v, const std::string& path, const std::string& key,
                   SceneObject* templateRoot, Value& out) {
    if (!v.is_object()) {
      error(path, key,
            "expected {\"target\": \"Object/Path\", \"component\": \"Type\", \"op\": \"Name\"}, " +
                got(v));
      return false;
    }
    bool ok = true;
    for (const auto& [k, _] : v.items())
      if (k != "target" && k != "component" && k != "op" && k != "arg") {
        error(path, key + "." + k,
              "unknown key in a binding (expected target, component, op, arg)");
        ok = false;
      }
    auto str = [&](const char* name, std::string& s) {
      auto it = v.find(name);
      if (it == v.end() || !it->is_string()) {
        error(path, key + "." + name, std::string("a binding needs a string '") + name + "'");
        return false;
      }
      s = it->get<std::string>();
      return true;
    };
    std::string targetPath, typeName, opName;
    const bool hasTarget = str("target", targetPath);
    const bool hasType = str("component", typeName);
    const bool hasOp = str("op", opName);
    if (!hasTarget || !hasType || !hasOp) return false;
    SceneObject* target = findPath(targetPath, templateRoot, false);
    if (!target) {
      error(path, key + ".target", "unknown object '" + targetPath + "'");
      return false;
    }
    const TypeDesc* type = engine_.types().find(typeName);
    if (!type) {
      error(path, key + ".component", "unknown type '" + typeName + "'");
      return false;
    }
    if (!target->getComponentByName(typeName)) {
      error(path, key + ".component",
            "'" + target->path() + "' has no component '" + typeName + "'");
      ok = false;
    }
    const OpDesc* op = type->findOp(opName);
    if (!op) {
      error(path, key + ".op", "unknown operation '" + opName + "' on type '" + typeName + "'");
      return false;
    }
    Value arg;
    auto argIt = v.find("arg");
    const bool hasArg = argIt != v.end() && !argIt->is_null();
    const std::string argKey = key + ".arg";
    if (op->arg == ArgKind::Object && argIt != v.end() && argIt->is_null()) {
      arg = Value(static_cast<Object*>(nullptr));  // an absent object, given as such
    } else if (op->arg == ArgKind::None) {
      if (hasArg) {
        error(path, argKey, "operation '" + opName + "' takes no argument");
        return false;
      }
    } else if (!hasArg) {
      error(path, argKey, "operation '" + opName + "' needs an argument");
      return false;
    } else if (op->arg == ArgKind::Object) {
      SceneObject* o = nullptr;
      if (!readRefObject(*argIt, path, argKey, templateRoot, false, {}, o)) return false;
      arg = Value(static_cast<Object*>(o));
    } else {
      const json& a = *argIt;
      Value given;
      if (a.is_boolean())
        given = Value(a.get<bool>());
      else if (a.is_number_integer())
        given = Value(a.get<int>());
      else if (a.is_number())
        given = Value(a.get<float>());
      else if (a.is_string())
        given = Value(a.get<std::string>());
      if (!opArgFromValue(op->arg, given, arg)) {
        error(path, argKey, std::string("expected ") + argKindText(op->arg) + ", " + got(a));
        return false;
      }
    }
    out = Value(ValueList{Value(static_cast<Object*>(target)), Value(typeName), Value(opName),
                          std::move(arg)});
    return ok;
  }

  void resolve(const PendingRef& p) {
    Value v;
    const bool ok = readValue(
        *p.field, *p.value, p.objectPath, p.key, v,
        [&](const FieldDesc& f, const json& e, const std::string& path, const std::string& key,
            Value& out) { return readReference(f, e, path, key, p.templateRoot, out); });
    if (!ok) return;
    if (!p.field->set(instanceOf(*p.type, *p.component), v))
      error(p.objectPath, p.key,
            std::string("the referenced object or component does not fit this ") +
                fieldKindName(p.field->kind).data() + " field");
  }

  Engine& engine_;
  std::string file_;
  std::vector<SceneError>& errors_;
  std::vector<PendingRef> pending_;
  std::set<SceneObject*> persistent_;
  const std::vector<std::unique_ptr<SceneObject>>* roots_ = nullptr;
  const std::vector<std::unique_ptr<SceneObject>>* templates_ = nullptr;
};

bool readJsonFile(const std::filesystem::path& file, json& out, std::vector<SceneError>& errors) {
  const std::string label = file.string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    errors.push_back({label, "", "", "file not found"});
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back({label, "", "", "cannot be read"});
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    out = json::parse(text.str());
  } catch (const json::parse_error& e) {
    // The library's message carries the line and column.
    std::string what = e.what();
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    errors.push_back({label, "", "", "not valid JSON: " + what});
    return false;
  }
  return true;
}

bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

std::string SceneError::text() const {
  std::string s = file;
  if (!objectPath.empty()) s += ": " + objectPath;
  if (!key.empty()) s += ": " + key;
  return s + ": " + message;
}

bool SceneFileLoader::build(const nlohmann::json& doc, const std::string& fileLabel,
                            BuiltScene& out, std::vector<SceneError>& errors) {
  Builder b(engine_, fileLabel, errors);
  return b.run(doc, out);
}

bool SceneFileLoader::buildFile(const std::filesystem::path& file, BuiltScene& out,
                                std::vector<SceneError>& errors) {
  json doc;
  if (!readJsonFile(file, doc, errors)) return false;
  return build(doc, file.string(), out, errors);
}

bool readBuildList(const std::filesystem::path& file, std::vector<std::string>& names,
                   std::vector<SceneError>& errors) {
  json doc;
  if (!readJsonFile(file, doc, errors)) return false;
  const std::string label = file.string();
  const std::size_t before = errors.size();
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    errors.push_back({label, "", "scenes", "expected {\"scenes\": [\"Name\", ...]}"});
    return false;
  }
  for (const auto& [key, _] : doc.items())
    if (key != "scenes") errors.push_back({label, "", key, "unknown key (expected scenes)"});
  std::vector<std::string> out;
  std::set<std::string> seen;
  const json& list = doc["scenes"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string key = indexKey("scenes", i);
    if (!list[i].is_string()) {
      errors.push_back({label, "", key, "expected a scene name, " + got(list[i])});
      continue;
    }
    const std::string name = list[i].get<std::string>();
    if (!isPlainName(name))
      errors.push_back({label, "", key, "'" + name + "' cannot name a scene file"});
    else if (!seen.insert(name).second)
      errors.push_back({label, "", key, "scene '" + name + "' is listed twice"});
    out.push_back(name);
  }
  if (errors.size() != before) return false;
  names = std::move(out);
  return true;
}

std::filesystem::path SceneFileSource::fileOf(const std::string& name) const {
  if (!isPlainName(name)) return {};
  return dir_ / (name + ".json");
}

bool SceneFileSource::build(Engine& engine, const std::string& name, BuiltScene& out,
                            std::string& error) {
  std::vector<SceneError> errors = validateInto(engine, name, out);
  if (errors.empty()) return true;
  for (const auto& e : errors)
    engine.log().error(e.text());
  error = std::to_string(errors.size()) + (errors.size() == 1 ? " error" : " errors") + " in " +
          (fileOf(name).empty() ? name : fileOf(name).string());
  return false;
}

std::vector<SceneError> SceneFileSource::validate(Engine& engine, const std::string& name) {
  BuiltScene scratch;
  return validateInto(engine, name, scratch);
}

std::vector<SceneError> SceneFileSource::validateInto(Engine& engine, const std::string& name,
                                                      BuiltScene& out) {
  std::vector<SceneError> errors;
  const auto file = fileOf(name);
  if (file.empty()) {
    errors.push_back({name, "", "", "'" + name + "' cannot name a scene file"});
    return errors;
  }
  SceneFileLoader(engine).buildFile(file, out, errors);
  return errors;
}

bool installSceneFiles(Engine& engine, SceneFileSource& source, std::vector<SceneError>& errors) {
  std::vector<std::string> names;
  if (!readBuildList(source.buildListFile(), names, errors)) return false;
  engine.scenes().setBuildList(std::move(names));
  engine.scenes().setSource(&source);
  return true;
}

std::vector<SceneError> validateScenes(Engine& engine, SceneFileSource& source) {
  std::vector<SceneError> errors;
  std::vector<std::string> names;
  if (!readBuildList(source.buildListFile(), names, errors)) return errors;
  for (const auto& name : names) {
    auto found = source.validate(engine, name);
    errors.insert(errors.end(), found.begin(), found.end());
  }
  return errors;
}

}  // namespace platform
