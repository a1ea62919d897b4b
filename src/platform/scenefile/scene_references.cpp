// References to objects and components, templates and click bindings: the second pass.

#include "platform/scenefile/scene_builder.h"

#include "platform/reflect/op_args.h"

namespace platform::scenefile_detail {

// An object by path from a root of the scene or a template; the field's own template
// comes first, then scene objects (templates first for template fields).
SceneObject* Builder::findPath(const std::string& path, SceneObject* templateRoot,
                               bool preferTemplates) const {
  // An empty path names nothing, so the callers report it as an unknown object instead of matching
  // a root.
  if (path.empty()) return nullptr;
  // Only the first slash splits the path: "A/B/C" gives first "A" and rest "B/C", which findChild
  // then walks. Without a slash, rest stays empty and the root itself is the answer.
  const auto slash = path.find('/');
  const std::string first = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  auto inRoot = [&](SceneObject* r) -> SceneObject* {
    if (!r || r->name != first) return nullptr;
    return rest.empty() ? r : r->findChild(rest);
  };
  if (SceneObject* o = inRoot(templateRoot)) return o;
  // A root with the right name but without the wanted child gives null, so the search goes on to
  // later roots of the same name. The first root that holds the whole path wins.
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
bool Builder::readRefObject(const Json& v, const std::string& path, const Key& key,
                            SceneObject* templateRoot, bool preferTemplates,
                            std::initializer_list<const char*> extraKeys, SceneObject*& out) {
  const Members members(v);
  const Json ref = members.find("ref");
  if (!ref || !ref.isString()) {
    error(path, key, "expected {\"ref\": \"Object/Path\"}, " + got(v));
    return false;
  }
  // An unknown key is reported but does not end the lookup, so a wrong object path in the same
  // reference is reported too. The function can therefore return true after an error has been
  // recorded.
  for (const auto& [k, _] : members) {
    bool known = k == "ref";
    for (const char* e : extraKeys)
      known = known || k == e;
    if (!known) error(path, Key(key, k), "unknown key in a reference");
  }
  const std::string target(ref.string());
  out = findPath(target, templateRoot, preferTemplates);
  if (!out) {
    error(path, Key(key, std::string_view("ref")), "unknown object '" + target + "'");
    return false;
  }
  return true;
}

// Turns one JSON reference into a Value holding an Object pointer, or hands bindings over to
// readBinding. A false return comes with an error already reported, so callers add none of their
// own.
bool Builder::readReference(const FieldDesc& f, const Json& v, const std::string& path,
                            const Key& key, SceneObject* templateRoot, Value& out) {
  // Null clears an object, template or component field. A binding is kept out of this shortcut and
  // reaches readBinding, which refuses anything but a JSON object.
  if (v.isNull() && f.kind != FieldKind::Binding) {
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
      // The "template" form looks only through the root templates by name and must stand alone, so
      // an extra key such as "ref" beside it is refused. Without that key the value is read as a
      // path, with templates searched before scene roots.
      if (const Json nameValue = v.find("template")) {
        if (!nameValue.isString() || Members(v).size() != 1) {
          error(path, key, "expected {\"template\": \"Name\"}, " + got(v));
          return false;
        }
        const std::string name(nameValue.string());
        for (const auto& t : *templates_)
          if (t->name == name) {
            out = Value(static_cast<Object*>(t.get()));
            return true;
          }
        error(path, Key(key, std::string_view("template")), "unknown template '" + name + "'");
        return false;
      }
      if (!readRefObject(v, path, key, templateRoot, true, {}, target)) return false;
      out = Value(static_cast<Object*>(target));
      return true;
    case FieldKind::Component: {
      if (!readRefObject(v, path, key, templateRoot, false, {"component"}, target)) return false;
      Component* c = nullptr;
      if (const Json component = v.find("component")) {
        if (!component.isString()) {
          error(path, Key(key, std::string_view("component")),
                "expected a type name, " + got(component));
          return false;
        }
        const std::string typeName(component.string());
        // The type is looked up in the registry before the object is asked for it, so a misspelled
        // type and a known type that the object lacks give different errors.
        if (!engine_.types().find(typeName)) {
          error(path, Key(key, std::string_view("component")), "unknown type '" + typeName + "'");
          return false;
        }
        // A component named outright is not tested against f.accepts here. If it does not suit the
        // field, resolve reports that when set refuses the value.
        c = target->getComponentByName(typeName);
        if (!c) {
          error(path, Key(key, std::string_view("component")),
                "'" + target->path() + "' has no component '" + typeName + "'");
          return false;
        }
      } else {
        // Without a type name, the first component in the object's own order that the field
        // accepts is taken. Reordering components can thus change what such a reference means, and
        // a field with no accepts function finds nothing.
        for (const auto& comp : target->components())
          if (f.accepts && f.accepts(*comp)) {
            c = comp.get();
            break;
          }
        if (!c) {
          error(path, Key(key, std::string_view("ref")),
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

// Reads a click binding into a list of target, component type, operation and argument. Faults that
// do not hinder later checks only clear ok, so one load can report several of them; the others
// return at once.
bool Builder::readBinding(const Json& v, const std::string& path, const Key& key,
                          SceneObject* templateRoot, Value& out) {
  if (!v.isObject()) {
    error(path, key,
          "expected {\"target\": \"Object/Path\", \"component\": \"Type\", \"op\": \"Name\"}, " +
              got(v));
    return false;
  }
  bool ok = true;
  const Members members(v);
  for (const auto& [k, _] : members)
    if (k != "target" && k != "component" && k != "op" && k != "arg") {
      error(path, Key(key, k), "unknown key in a binding (expected target, component, op, arg)");
      ok = false;
    }
  auto str = [&](const char* name, std::string& s) {
    const Json value = members.find(name);
    if (!value || !value.isString()) {
      error(path, Key(key, std::string_view(name)),
            std::string("a binding needs a string '") + name + "'");
      return false;
    }
    s = value.string();
    return true;
  };
  std::string targetPath, typeName, opName;
  // All three strings are read before the test, so a binding that lacks two of them gets two
  // errors. Joining the calls with && would stop at the first.
  const bool hasTarget = str("target", targetPath);
  const bool hasType = str("component", typeName);
  const bool hasOp = str("op", opName);
  if (!hasTarget || !hasType || !hasOp) return false;
  SceneObject* target = findPath(targetPath, templateRoot, false);
  if (!target) {
    error(path, Key(key, std::string_view("target")), "unknown object '" + targetPath + "'");
    return false;
  }
  const TypeDesc* type = engine_.types().find(typeName);
  if (!type) {
    error(path, Key(key, std::string_view("component")), "unknown type '" + typeName + "'");
    return false;
  }
  // A missing component does not end the read: the type is known, so the operation and its
  // argument can still be checked against it. ok carries the failure to the final return.
  if (!target->getComponentByName(typeName)) {
    error(path, Key(key, std::string_view("component")),
          "'" + target->path() + "' has no component '" + typeName + "'");
    ok = false;
  }
  Value arg;
  const Json argValue = members.find("arg");
  // Two notions of presence are kept apart. For "arg": null, hasArg is false while argValue itself
  // is still present, and the lookup of the operation uses the latter.
  const bool hasArg = argValue && !argValue.isNull();
  // An absent object (null) is an argument too.
  const OpDesc* op = type->findOp(opName, bool(argValue));
  if (!op) {
    error(path, Key(key, std::string_view("op")),
          "unknown operation '" + opName + "' on type '" + typeName + "'");
    return false;
  }
  const Key argKey(key, std::string_view("arg"));
  // Null counts as an argument only for an operation that takes an object. For one without an
  // argument it is let through as nothing given, and for the other kinds it falls to the "needs an
  // argument" error.
  if (op->arg == ArgKind::Object && argValue && argValue.isNull()) {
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
    if (!readRefObject(argValue, path, argKey, templateRoot, false, {}, o)) return false;
    arg = Value(static_cast<Object*>(o));
  } else {
    const Json& a = argValue;
    Value given;
    // The order matters: an integer is tried before a float, and an integer that readInt refuses
    // is not retried as a float, which could round it. For 3000000000 given therefore stays empty,
    // while 2.5 becomes a float. opArgFromValue then decides whether the value suits the
    // operation.
    int i = 0;
    float f = 0;
    if (a.isBool())
      given = Value(a.boolean());
    else if (readInt(a, i))
      given = Value(i);
    else if (!a.isInteger() && readFloat(a, f))
      given = Value(f);
    else if (a.isString())
      given = Value(std::string(a.string()));
    if (!opArgFromValue(op->arg, given, arg)) {
      error(path, argKey, std::string("expected ") + argKindText(op->arg) + ", " + got(a));
      return false;
    }
  }
  // The writer's binding() reads these four slots by position and rejects a list of another
  // length, so a change in order or number must be made in both places.
  out = Value(ValueList{Value(static_cast<Object*>(target)), Value(typeName), Value(opName),
                        std::move(arg)});
  return ok;
}

// Completes one field that readFields put off, once the objects it may name can be found. The key
// is rebuilt from the component index and field name, so errors point to the same place in the
// file as those of the first pass.
void Builder::resolve(const PendingRef& p) {
  const Key componentsKey{std::string_view("components")};
  const Key componentKey(componentsKey, p.componentIndex);
  const Key fieldsKey(componentKey, std::string_view("fields"));
  const Key key(fieldsKey, p.fieldName);
  Value v;
  // The lambda adds the template root stored with the pending entry, which lets paths inside a
  // template find its own objects before others of the same name.
  const bool ok =
      readValue(*p.field, p.value, p.objectPath, key, v,
                [&](const FieldDesc& f, const Json& e, const std::string& path, const Key& k,
                    Value& out) { return readReference(f, e, path, k, p.templateRoot, out); });
  if (!ok) return;
  // The reference was found, but set may still refuse it, for instance when a named component is
  // of a type the field cannot hold. This is where that mismatch gets reported.
  if (!p.field->set(instanceOf(*p.type, *p.component), v))
    error(p.objectPath, key,
          std::string("the referenced object or component does not fit this ") +
              fieldKindName(p.field->kind).data() + " field");
}

}  // namespace platform::scenefile_detail
