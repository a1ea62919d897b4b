/*
 * Turns live object trees into JSON that the scene loader can read back. writeScene runs one
 * Writer over the roots and then over the templates; the Writer goes down each tree, reads
 * registered fields through their descriptors and picks a JSON form by field kind. References
 * become paths or names, which ties the output to the forms Builder accepts. What cannot be
 * expressed is added to a shared list of problems, and writing goes on.
 */
#include "platform/scenefile/scene_writer.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace platform {

namespace {

using nlohmann::json;

json vec3(const Vec3& v) {
  return json::array({v.x, v.y, v.z});
}

// Holds references to the template list and the problem list, so both must outlive it. Templates
// are recognized by address, so the list has to contain the very objects that the fields point at.
class Writer {
 public:
  Writer(const std::vector<const SceneObject*>& templates, std::vector<std::string>& problems)
      : templates_(templates), problems_(problems) {}

  // Writes an object and then its children, depth first and in their existing order.
  json object(const SceneObject& o, bool isRoot) {
    json j;
    j["name"] = o.name;
    j["tag"] = o.tag;
    j["active"] = o.activeSelf();
    // The key appears only for a persistent root; elsewhere its absence stands for false.
    // Templates are written with isRoot false, so theirs is never recorded.
    if (isRoot && o.persistent()) j["persistent"] = true;
    j["transform"] = {{"position", vec3(o.transform().localPosition())},
                      {"rotation", vec3(o.transform().localEulerAngles())},
                      {"scale", vec3(o.transform().localScale())}};
    json comps = json::array();
    for (const auto& c : o.components()) {
      const TypeDesc* d = c->typeDesc();
      if (!d) {
        problems_.push_back(o.path() + ": a component of an unregistered type is left out");
        continue;
      }
      json fields = json::object();
      const void* inst = instanceOf(*d, *c);
      for (const FieldDesc& f : d->fields) {
        const Value v = f.get(inst);
        if (f.isArray) {
          json list = json::array();
          // An array field whose value holds no list is written as an empty array, not as null.
          if (auto l = v.as<ValueList>())
            for (const Value& e : *l)
              list.push_back(element(f, e, o));
          fields[f.name] = std::move(list);
        } else {
          fields[f.name] = element(f, v, o);
        }
      }
      comps.push_back({{"type", d->name}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    j["components"] = std::move(comps);
    json children = json::array();
    for (const auto& ch : o.children())
      children.push_back(object(*ch, false));
    j["children"] = std::move(children);
    return j;
  }

 private:
  // The cast gives null both for a null pointer and for an object that is not a SceneObject, so
  // either one is written as JSON null, which the loader reads as an empty reference.
  static json ref(const Object* target) {
    if (auto o = dynamic_cast<const SceneObject*>(target)) return {{"ref", o->path()}};
    return nullptr;
  }

  json element(const FieldDesc& f, const Value& v, const SceneObject& owner) {
    switch (f.kind) {
      case FieldKind::Bool:
        return v.as<bool>() ? json(*v.as<bool>()) : json(nullptr);
      case FieldKind::Int:
        return v.as<int>() ? json(*v.as<int>()) : json(nullptr);
      case FieldKind::Float: {
        float x = 0.0f;
        return v.toFloat(x) ? json(x) : json(nullptr);
      }
      case FieldKind::String:
        return v.as<std::string>() ? json(*v.as<std::string>()) : json(nullptr);
      case FieldKind::Vec3:
        return v.as<Vec3>() ? vec3(*v.as<Vec3>()) : json(nullptr);
      case FieldKind::Enum: {
        // A value within the names is written as its name, otherwise as the bare number. With two
        // names, 1 gives the second name and 5 stays 5; a missing value counts as 0.
        const int i = v.as<int>() ? *v.as<int>() : 0;
        if (i >= 0 && static_cast<std::size_t>(i) < f.enumNames.size())
          return f.enumNames[static_cast<std::size_t>(i)];
        return i;
      }
      case FieldKind::Object:
        return ref(object(v));
      case FieldKind::Template: {
        const Object* t = object(v);
        // Only the root of a listed template gets the short form. An object inside a template, or
        // one in the scene, is written as a path, and null passes through ref as null.
        if (std::find(templates_.begin(), templates_.end(), t) != templates_.end())
          return {{"template", static_cast<const SceneObject*>(t)->name}};
        return ref(t);
      }
      case FieldKind::Component: {
        auto c = dynamic_cast<const Component*>(object(v));
        if (!c) return nullptr;
        // The type is written beside the path because an object can have several components that
        // fit; with the path alone the loader would take the first acceptable one.
        return {{"ref", c->sceneObject().path()}, {"component", std::string(c->typeName())}};
      }
      case FieldKind::Sound:
      case FieldKind::Sprite: {
        auto a = dynamic_cast<const Asset*>(object(v));
        return a ? json(a->name) : json(nullptr);
      }
      case FieldKind::Binding:
        return binding(v, owner, f);
    }
    return nullptr;
  }

  static const Object* object(const Value& v) {
    auto o = v.as<Object*>();
    return o ? *o : nullptr;
  }

  json binding(const Value& v, const SceneObject& owner, const FieldDesc& f) {
    auto l = v.as<ValueList>();
    // The four slots are those readBinding builds: target, component type, operation, argument. A
    // field that holds no such list is written as null.
    if (!l || l->size() != 4) return nullptr;
    json b;
    auto target = dynamic_cast<const SceneObject*>(object((*l)[0]));
    if (target) {
      b["target"] = target->path();
    } else {
      b["target"] = nullptr;
      problems_.push_back(owner.path() + ": field '" + f.name + "' holds a binding without target");
    }
    b["component"] = (*l)[1].as<std::string>() ? *(*l)[1].as<std::string>() : "";
    b["op"] = (*l)[2].as<std::string>() ? *(*l)[2].as<std::string>() : "";
    const Value& arg = (*l)[3];
    // Each test asks which type is held, not whether the value is true, so false and 0 are written
    // too. An empty argument adds no "arg" key, while a null object writes "arg": null. The loader
    // tells these apart when it looks up the operation.
    if (auto x = arg.as<bool>())
      b["arg"] = *x;
    else if (auto i = arg.as<int>())
      b["arg"] = *i;
    else if (auto fl = arg.as<float>())
      b["arg"] = *fl;
    else if (auto s = arg.as<std::string>())
      b["arg"] = *s;
    else if (arg.is<Object*>())
      b["arg"] = ref(object(arg));
    return b;
  }

  const std::vector<const SceneObject*>& templates_;
  std::vector<std::string>& problems_;
};

}  // namespace

WrittenScene writeScene(const std::vector<const SceneObject*>& roots,
                        const std::vector<const SceneObject*>& templates,
                        const nlohmann::json& assets) {
  WrittenScene out;
  // The Writer appends straight to out.problems, so entries for the roots come before those for
  // the templates.
  Writer w(templates, out.problems);
  json objects = json::array();
  for (const SceneObject* r : roots)
    objects.push_back(w.object(*r, true));
  json temps = json::array();
  for (const SceneObject* t : templates)
    temps.push_back(w.object(*t, false));
  out.doc["objects"] = std::move(objects);
  out.doc["templates"] = std::move(temps);
  // Null means that no assets were given, and the section is then left out entirely.
  if (!assets.is_null()) out.doc["assets"] = assets;
  return out;
}

}  // namespace platform
