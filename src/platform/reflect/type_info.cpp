/*
 * Holds the out-of-line half of reflection: converting template references and operation bindings
 * to and from Value, the name index behind FieldTable, and the lookup of types and operations.
 * Registration runs through TypeRegistry::insert, whose two maps point at descriptors owned by
 * types_. Lookups hand out plain pointers, null for an unknown name; one to a field or operation
 * points into a vector, so adding another to the same type can invalidate it.
 */
#include "platform/reflect/type_info.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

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
  // A null Object* also takes this branch, so it reads back as an absent object and not as an
  // empty Value.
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

// Fills a temporary first, so a list of the wrong length or with a misfit element leaves `m`
// unchanged. An empty or null target is accepted and clears the reference.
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

// Linear probing. The mask needs a power-of-two slot count, and the loop ends only because a free
// slot remains. With 8 slots, hash 15 starts at slot 7 and wraps to 0 if that is taken.
void FieldTable::place(std::uint32_t hash, std::uint32_t field) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask)
    if (slots_[i].field == 0) {
      slots_[i] = {hash, field};
      return;
    }
}

void FieldTable::push_back(FieldDesc f) {
  const std::uint32_t hash = hashShortName(f.name);
  // Asked before the push: `f` is moved from there, and the new field must not find itself.
  const bool known = find(f.name) != nullptr;
  fields_.push_back(std::move(f));
  // A second field of a known name is listed but not indexed: the first one keeps the name.
  if (known) return;
  // The first field makes 8 slots; the fifth (10 > 8) grows them to bit_ceil(20) = 32. Entries are
  // placed anew because their start slot depends on the mask.
  if (2 * fields_.size() > slots_.size()) {
    std::vector<Slot> old = std::exchange(
        slots_, std::vector<Slot>(std::max<std::size_t>(8, std::bit_ceil(4 * fields_.size()))));
    for (const Slot& s : old)
      if (s.field != 0) place(s.hash, s.field);
  }
  place(hash, static_cast<std::uint32_t>(fields_.size()));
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

TypeDesc& TypeRegistry::insert(std::string name, std::type_index type) {
  if (byName_.count(name)) throw PlatformError("type registered twice: " + name);
  auto d = std::make_unique<TypeDesc>();
  d->name = std::move(name);
  d->type = type;
  TypeDesc& ref = *d;
  byName_[ref.name] = &ref;
  // emplace keeps an existing entry, so a type registered under two names is found by type as its
  // first registration.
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
