#include "platform/reflect/type_info.h"

#include "platform/core/errors.h"
#include "platform/scene/scene_object.h"

namespace platform {

std::string_view fieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::String:
      return "string";
    case FieldKind::Vec3:
      return "vector";
    case FieldKind::Enum:
      return "enumeration";
    case FieldKind::Object:
      return "object";
    case FieldKind::Component:
      return "component";
    case FieldKind::Template:
      return "template";
    case FieldKind::Sound:
      return "sound";
    case FieldKind::Sprite:
      return "sprite";
    case FieldKind::Binding:
      return "binding";
  }
  return "?";
}

SceneObject* TemplateRef::get() const {
  return object.get();
}

Value FieldTraits<TemplateRef>::get(const TemplateRef& m) {
  return static_cast<Object*>(m.object.get());
}

bool FieldTraits<TemplateRef>::set(TemplateRef& m, const Value& v) {
  return FieldTraits<Ref<SceneObject>>::set(m.object, v);
}

void OpBinding::setArgument(const Value& v) {
  if (auto o = v.as<Object*>()) {
    argObject = Ref<Object>(*o);
    argIsObject = true;
    arg = Value();
  } else {
    argObject.reset();
    argIsObject = false;
    arg = v;
  }
}

Value OpBinding::argument() const {
  if (argIsObject) return Value(argObject.get());
  return arg;
}

Value FieldTraits<OpBinding>::get(const OpBinding& m) {
  return ValueList{Value(static_cast<Object*>(m.target.get())), Value(m.component), Value(m.op),
                   m.argument()};
}

bool FieldTraits<OpBinding>::set(OpBinding& m, const Value& v) {
  auto l = v.as<ValueList>();
  if (!l || l->size() != 4) return false;
  OpBinding next;
  auto comp = (*l)[1].as<std::string>();
  auto op = (*l)[2].as<std::string>();
  if (!comp || !op || !FieldTraits<Ref<SceneObject>>::set(next.target, (*l)[0])) return false;
  next.component = *comp;
  next.op = *op;
  next.setArgument((*l)[3]);
  m = std::move(next);
  return true;
}

const FieldDesc* TypeDesc::findField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpDesc* TypeDesc::findOp(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

const OpDesc* TypeDesc::findOp(std::string_view n, bool withArgument) const {
  const OpDesc* any = nullptr;
  for (const auto& o : ops)
    if (o.name == n) {
      if ((o.arg != ArgKind::None) == withArgument) return &o;
      if (!any) any = &o;
    }
  return any;
}

const FieldDesc* TypeDesc::findStaticField(std::string_view n) const {
  for (const auto& f : staticFields)
    if (f.name == n) return &f;
  return nullptr;
}

TypeDesc& TypeRegistry::insert(std::string name, std::type_index type) {
  if (byName_.count(name)) throw PlatformError("type registered twice: " + name);
  auto d = std::make_unique<TypeDesc>();
  d->name = std::move(name);
  d->type = type;
  TypeDesc& ref = *d;
  byName_[ref.name] = &ref;
  byType_.emplace(type, &ref);
  types_.push_back(std::move(d));
  return ref;
}

const TypeDesc* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeDesc* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace platform
