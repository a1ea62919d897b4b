#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/value.h"
#include "platform/scene/component.h"

namespace platform {

class SceneObject;

/// What a registered field holds.
enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec3,
  Enum,
  Object,     ///< Ref<SceneObject>
  Component,  ///< Ref<T> with T a component type
  Template,   ///< TemplateRef: an inactive tree to copy
  Sound,      ///< Ref<T> with T a sound clip asset
  Sprite,     ///< Ref<T> with T a sprite asset
  Binding,    ///< OpBinding: an operation to call on another object
};

/// Readable name of a field kind ("int", "object", ...).
std::string_view fieldKindName(FieldKind k);

/// A reference to a template: an inactive object tree copied with
/// Engine::instantiate. Kept apart from Ref<SceneObject> so scene files and
/// tools can tell a template from a live object.
struct TemplateRef {
  Ref<SceneObject> object;
  // Out of line: SceneObject is incomplete here, and headers that only register
  // fields must compile without it.
  SceneObject* get() const;
  explicit operator bool() const { return get() != nullptr; }
};

/// One call of a registered operation on a component of another object, as
/// buttons carry them: target object, component type name, operation, argument.
struct OpBinding {
  Ref<SceneObject> target;
  std::string component;
  std::string op;
  /// The argument as set; an object argument lives in `argObject` instead, so a
  /// destroyed argument reads as absent rather than dangling.
  Value arg;
  /// Weak hold of an object argument (see setArgument).
  Ref<Object> argObject;
  bool argIsObject = false;

  /// Sets the argument; an object is kept as a weak reference.
  void setArgument(const Value& v);
  /// The argument to pass now: an object argument that has died reads as absent (null).
  Value argument() const;
};

/// How a member type maps to a field kind and to values. Specialised below for
/// every supported type.
template <class M, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static Value get(const bool& m) { return m; }
  static bool set(bool& m, const Value& v) {
    if (auto b = v.as<bool>()) return m = *b, true;
    return false;
  }
};
template <>
struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static Value get(const int& m) { return m; }
  static bool set(int& m, const Value& v) {
    if (auto i = v.as<int>()) return m = *i, true;
    return false;
  }
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static Value get(const float& m) { return m; }
  static bool set(float& m, const Value& v) { return v.toFloat(m); }
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static Value get(const std::string& m) { return m; }
  static bool set(std::string& m, const Value& v) {
    if (auto s = v.as<std::string>()) return m = *s, true;
    return false;
  }
};
template <>
struct FieldTraits<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
  static Value get(const Vec3& m) { return m; }
  static bool set(Vec3& m, const Value& v) {
    if (auto p = v.as<Vec3>()) return m = *p, true;
    return false;
  }
};
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr FieldKind kind = FieldKind::Enum;
  static Value get(const E& m) { return static_cast<int>(m); }
  static bool set(E& m, const Value& v) {
    if (auto i = v.as<int>()) return m = static_cast<E>(*i), true;
    return false;
  }
};
template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr FieldKind kind = [] {
    if constexpr (std::is_base_of_v<platform::Component, T>)
      return FieldKind::Component;
    else if constexpr (std::is_base_of_v<Asset, T>) {
      static_assert(T::kAssetKind == AssetKind::Sound || T::kAssetKind == AssetKind::Sprite,
                    "fields refer to sounds and sprites by name; files by path (fileField)");
      return T::kAssetKind == AssetKind::Sound ? FieldKind::Sound : FieldKind::Sprite;
    } else
      return FieldKind::Object;
  }();
  static Value get(const Ref<T>& m) { return static_cast<Object*>(m.get()); }
  static bool set(Ref<T>& m, const Value& v) {
    if (v.empty()) return m = Ref<T>(), true;
    auto o = v.as<Object*>();
    if (!o) return false;
    if (!*o) return m = Ref<T>(), true;
    T* t = dynamic_cast<T*>(*o);
    if (!t) return false;
    m = Ref<T>(t);
    return true;
  }
};
template <>
struct FieldTraits<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::Template;
  static Value get(const TemplateRef& m);
  static bool set(TemplateRef& m, const Value& v);
};
template <>
struct FieldTraits<OpBinding> {
  static constexpr FieldKind kind = FieldKind::Binding;
  /// [target, component, op, arg]
  static Value get(const OpBinding& m);
  static bool set(OpBinding& m, const Value& v);
};

template <class M>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {
  using Element = E;
};

/// A registered field: its kind and typed access through values. `instance` is
/// null for static fields.
struct FieldDesc {
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool isArray = false;
  bool isStatic = false;
  std::vector<std::string> enumNames;
  /// For string fields that name a file of an asset kind (a model's path under the assets
  /// folder): the kind. A scene load makes the asset of that name through the kind's factory
  /// and check (Engine::loadAsset), where the kind has a factory in this run; Other for
  /// every other field.
  AssetKind fileKind = AssetKind::Other;
  /// For component references: true when a component fits the field's type, so a
  /// reference that names only an object can take its first fitting component.
  std::function<bool(const Component&)> accepts;
  std::function<Value(const void* instance)> get;
  /// False when the value has the wrong kind; the field is then unchanged.
  std::function<bool(void* instance, const Value& v)> set;
};

/// A hash of a short name (a field's or a type's): its first and last eight bytes (all of a name
/// up to sixteen) and its length. Names are short, and a hash that reads them whole costs more
/// than the comparison it saves; a longer name that collides is told apart by that comparison.
inline std::uint32_t hashShortName(std::string_view name) {
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t n = name.size();
  std::uint64_t a = 0, b = 0;
  if (n >= 8) {
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
  } else if (n >= 4) {
    std::uint32_t lo = 0, hi = 0;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    a = lo;
    b = hi;
  } else if (n > 0) {
    a = std::uint64_t(p[0]) | std::uint64_t(p[n / 2]) << 8 | std::uint64_t(p[n - 1]) << 16;
  }
  const std::uint64_t h = (a * 0x9e3779b97f4a7c15ull) ^ (b * 0xff51afd7ed558ccdull) ^ n;
  return static_cast<std::uint32_t>(h ^ (h >> 29) ^ (h >> 47));
}

/// The fields of a type in the order they were registered, with an index over their names
/// that grows as they are added: a field is found by name with one hash of the name and, as a
/// rule, one comparison, not a scan of the list. A name given twice finds the field registered
/// first. Fields are handed out read-only once added, so a name cannot change under its index.
class FieldTable {
 public:
  using const_iterator = std::vector<FieldDesc>::const_iterator;

  void push_back(FieldDesc f);
  /// The field named `name` (the first of that name); null when there is none.
  const FieldDesc* find(std::string_view name) const;

  const_iterator begin() const { return fields_.begin(); }
  const_iterator end() const { return fields_.end(); }
  std::size_t size() const { return fields_.size(); }
  bool empty() const { return fields_.empty(); }
  const FieldDesc& operator[](std::size_t i) const { return fields_[i]; }
  const FieldDesc& back() const { return fields_.back(); }

 private:
  // An open-addressed table of at most half load: `field` is the field's position plus one
  // (0 for a free slot), `hash` the name's hash, compared before the name is.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t field = 0;
  };
  void place(std::uint32_t hash, std::uint32_t field);

  std::vector<FieldDesc> fields_;
  std::vector<Slot> slots_;
};

inline const FieldDesc* FieldTable::find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const std::uint32_t hash = hashShortName(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.field == 0) return nullptr;
    if (s.hash == hash) {
      const FieldDesc& f = fields_[s.field - 1];
      if (f.name == name) return &f;
    }
  }
}

/// Argument kinds an operation may take.
enum class ArgKind { None, Int, Float, Bool, String, Object };

/// A registered operation: a member function with no argument or one.
struct OpDesc {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(void* instance, const Value& arg)> call;
};

/// Everything the engine knows about a registered type.
struct TypeDesc {
  std::string name;
  std::type_index type = typeid(void);
  /// Null for types that are not components (holders of static fields).
  std::function<std::unique_ptr<Component>()> create;
  /// Copy of a component of this type, for template copies.
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::uint8_t hookBits = 0;
  FieldTable fields;
  std::vector<OpDesc> ops;
  FieldTable staticFields;
  /// The field that stands for the whole component where one value is wanted
  /// (a label's text, an image's fill amount); "" when there is none.
  std::string primaryField;

  /// The field named `n` (through the fields' index); null when there is none.
  const FieldDesc* findField(std::string_view n) const { return fields.find(n); }
  /// The operation named `n`; with an operation of that name both with and without an
  /// argument, the one registered first.
  const OpDesc* findOp(std::string_view n) const;
  /// The operation named `n` for a call with an argument (`withArgument`) or without: a type
  /// may register one of each under one name, and the call takes the one that fits. With
  /// only one of that name, that one (its caller reports the missing or extra argument).
  const OpDesc* findOp(std::string_view n, bool withArgument) const;
  const FieldDesc* findStaticField(std::string_view n) const { return staticFields.find(n); }
  /// Casts a component of this type to the void* its accessors take.
  std::function<void*(Component&)> self;
};

template <class T>
class TypeInfo;

/// The registry of types that scene files, buttons, messages and scripts can
/// name. Filled once at start-up by explicit calls, one per type.
class TypeRegistry {
 public:
  /// Registers T under `name` and lets T describe its fields and operations
  /// through `T::describe(TypeInfo<T>&)`.
  template <class T>
  TypeDesc& add(std::string name);
  /// Registers T under `name` and returns the builder for its members.
  template <class T>
  TypeInfo<T> define(std::string name);

  const TypeDesc* find(std::string_view name) const;
  const TypeDesc* find(std::type_index type) const;
  template <class T>
  const TypeDesc* find() const {
    return find(std::type_index(typeid(T)));
  }
  /// Every registered type, in registration order.
  const std::vector<std::unique_ptr<TypeDesc>>& types() const { return types_; }

 private:
  TypeDesc& insert(std::string name, std::type_index type);
  std::vector<std::unique_ptr<TypeDesc>> types_;
  // Looked up by any string view, without a copy of the name.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view n) const { return hashShortName(n); }
  };
  std::unordered_map<std::string, TypeDesc*, NameHash, std::equal_to<>> byName_;
  std::unordered_map<std::type_index, TypeDesc*> byType_;
};

/// Builder through which a type registers its members, one line each.
template <class T>
class TypeInfo {
 public:
  explicit TypeInfo(TypeDesc& d) : d_(&d) {}

  /// A field of T (or of a base of T).
  template <class M, class C>
  TypeInfo& field(std::string name, M C::*member) {
    d_->fields.push_back(memberField(std::move(name), member));
    return *this;
  }
  /// An enumeration field with the names of its values in order.
  template <class M, class C>
  TypeInfo& field(std::string name, M C::*member, std::vector<std::string> names) {
    FieldDesc f = memberField(std::move(name), member);
    f.enumNames = std::move(names);
    d_->fields.push_back(std::move(f));
    return *this;
  }
  /// A field of T read through `getter` and written through `setter`, for a setting whose
  /// writes have to be seen by its owner. A write starts from the current value.
  template <class A, class C, class G>
  TypeInfo& field(std::string name, G (C::*getter)() const, void (C::*setter)(A)) {
    d_->fields.push_back(accessorField(std::move(name), getter, setter));
    return *this;
  }
  /// An enumeration field read and written through accessors, with the names of its values.
  template <class A, class C, class G>
  TypeInfo& field(std::string name, G (C::*getter)() const, void (C::*setter)(A),
                  std::vector<std::string> names) {
    FieldDesc f = accessorField(std::move(name), getter, setter);
    f.enumNames = std::move(names);
    d_->fields.push_back(std::move(f));
    return *this;
  }
  /// A string field of T that names a file of asset kind `kind` (a path under the assets
  /// folder): scene loads make and check that asset, and report a broken file as an asset
  /// error.
  template <class C>
  TypeInfo& fileField(std::string name, std::string C::*member, AssetKind kind) {
    FieldDesc f = memberField(std::move(name), member);
    f.fileKind = kind;
    d_->fields.push_back(std::move(f));
    return *this;
  }
  /// A process-wide static field held by T.
  template <class M>
  TypeInfo& staticField(std::string name, M* variable) {
    auto f = makeField<M>(
        std::move(name), [variable](const void*) -> const M& { return *variable; },
        [variable](void*) -> M& { return *variable; });
    f.isStatic = true;
    d_->staticFields.push_back(std::move(f));
    return *this;
  }
  /// An operation with no argument (a result, if any, is ignored).
  template <class R, class C>
  TypeInfo& op(std::string name, R (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    d_->ops.push_back({std::move(name), ArgKind::None,
                       [fn](void* i, const Value&) { (static_cast<T*>(i)->*fn)(); }});
    return *this;
  }
  /// An operation with one int, float, bool, string or object argument.
  template <class R, class C, class A>
  TypeInfo& op(std::string name, R (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using Arg = std::remove_cvref_t<A>;
    OpDesc d{std::move(name), argKindOf<Arg>(), {}};
    d.call = [fn](void* i, const Value& v) { (static_cast<T*>(i)->*fn)(argFrom<Arg>(v)); };
    d_->ops.push_back(std::move(d));
    return *this;
  }

  /// Names the field that stands for the whole component (see TypeDesc).
  TypeInfo& primary(std::string fieldName) {
    d_->primaryField = std::move(fieldName);
    return *this;
  }
  /// Copies the fields and operations already registered for base type B.
  template <class B>
  TypeInfo& inherit(const TypeRegistry& registry);

  TypeDesc& desc() { return *d_; }

 private:
  template <class M, class C>
  static FieldDesc memberField(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    return makeField<M>(
        std::move(name),
        [member](const void* i) -> const M& { return static_cast<const T*>(i)->*member; },
        [member](void* i) -> M& { return static_cast<T*>(i)->*member; });
  }
  template <class A, class C, class G>
  static FieldDesc accessorField(std::string name, G (C::*getter)() const, void (C::*setter)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using M = std::remove_cvref_t<A>;
    static_assert(std::is_same_v<std::remove_cvref_t<G>, M>, "getter and setter disagree");
    static_assert(!IsVector<M>::value, "array fields are registered by member");
    FieldDesc f;
    f.name = std::move(name);
    f.kind = FieldTraits<M>::kind;
    f.get = [getter](const void* i) {
      return FieldTraits<M>::get((static_cast<const T*>(i)->*getter)());
    };
    f.set = [getter, setter](void* i, const Value& v) {
      T& self = *static_cast<T*>(i);
      M m = (self.*getter)();
      if (!FieldTraits<M>::set(m, v)) return false;
      (self.*setter)(m);
      return true;
    };
    f.accepts = acceptsOf<M>();
    return f;
  }
  template <class A>
  static constexpr ArgKind argKindOf() {
    if constexpr (std::is_same_v<A, int>)
      return ArgKind::Int;
    else if constexpr (std::is_same_v<A, float>)
      return ArgKind::Float;
    else if constexpr (std::is_same_v<A, bool>)
      return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>)
      return ArgKind::String;
    else {
      static_assert(std::is_same_v<A, SceneObject*>, "unsupported operation argument");
      return ArgKind::Object;
    }
  }
  template <class A>
  static A argFrom(const Value& v) {
    if constexpr (std::is_same_v<A, int>) {
      if (auto i = v.as<int>()) return *i;
      float f = 0;
      return v.toFloat(f) ? static_cast<int>(f) : 0;
    } else if constexpr (std::is_same_v<A, float>) {
      float f = 0;
      v.toFloat(f);
      return f;
    } else if constexpr (std::is_same_v<A, bool>) {
      auto b = v.as<bool>();
      return b && *b;
    } else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>) {
      auto s = v.as<std::string>();
      return s ? A(*s) : A();
    } else {
      // A is SceneObject*; casting to A keeps the cast dependent, so it is checked where the
      // operation is registered and SceneObject is complete, not here.
      auto o = v.as<Object*>();
      return o ? dynamic_cast<A>(*o) : nullptr;
    }
  }
  template <class M>
  static std::function<bool(const Component&)> acceptsOf() {
    if constexpr (FieldTraits<M>::kind == FieldKind::Component) {
      using Target = std::remove_cvref_t<decltype(*std::declval<M>().get())>;
      if constexpr (std::is_same_v<Target, Component>)
        return [](const Component&) { return true; };
      else
        return [](const Component& c) { return dynamic_cast<const Target*>(&c) != nullptr; };
    } else {
      return {};
    }
  }
  template <class M, class Get, class Mut>
  static FieldDesc makeField(std::string name, Get get, Mut mut) {
    FieldDesc f;
    f.name = std::move(name);
    if constexpr (IsVector<M>::value) {
      using E = typename IsVector<M>::Element;
      f.kind = FieldTraits<E>::kind;
      f.isArray = true;
      f.get = [get](const void* i) {
        ValueList out;
        for (const auto& e : get(i))
          out.push_back(FieldTraits<E>::get(e));
        return Value(std::move(out));
      };
      f.set = [mut](void* i, const Value& v) {
        auto list = v.as<ValueList>();
        if (!list) return false;
        M next;
        next.reserve(list->size());
        // Through a temporary: std::vector<bool> has no element references.
        for (const Value& e : *list) {
          E element{};
          if (!FieldTraits<E>::set(element, e)) return false;
          next.push_back(std::move(element));
        }
        mut(i) = std::move(next);
        return true;
      };
      f.accepts = acceptsOf<E>();
    } else {
      f.kind = FieldTraits<M>::kind;
      f.get = [get](const void* i) { return FieldTraits<M>::get(get(i)); };
      f.set = [mut](void* i, const Value& v) { return FieldTraits<M>::set(mut(i), v); };
      f.accepts = acceptsOf<M>();
    }
    return f;
  }

  TypeDesc* d_;
};

template <class T>
template <class B>
TypeInfo<T>& TypeInfo<T>::inherit(const TypeRegistry& registry) {
  static_assert(std::is_base_of_v<B, T>);
  const TypeDesc* base = registry.find<B>();
  if (!base) return *this;
  // The base's accessors take a B*: adapt them to this type's T*.
  for (const FieldDesc& f : base->fields) {
    FieldDesc g = f;
    g.get = [get = f.get](const void* i) {
      return get(static_cast<const B*>(static_cast<const T*>(i)));
    };
    g.set = [set = f.set](void* i, const Value& v) {
      return set(static_cast<B*>(static_cast<T*>(i)), v);
    };
    d_->fields.push_back(std::move(g));
  }
  for (const OpDesc& o : base->ops) {
    OpDesc p = o;
    p.call = [call = o.call](void* i, const Value& v) {
      call(static_cast<B*>(static_cast<T*>(i)), v);
    };
    d_->ops.push_back(std::move(p));
  }
  if (d_->primaryField.empty()) d_->primaryField = base->primaryField;
  return *this;
}

template <class T>
TypeInfo<T> TypeRegistry::define(std::string name) {
  TypeDesc& d = insert(std::move(name), std::type_index(typeid(T)));
  if constexpr (std::is_base_of_v<Component, T>) {
    d.hookBits = hookBitsOf<T>();
    d.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
    if constexpr (std::is_default_constructible_v<T>)
      d.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (std::is_copy_constructible_v<T>)
      d.clone = [](const Component& c) {
        return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
      };
  }
  return TypeInfo<T>(d);
}

template <class T>
TypeDesc& TypeRegistry::add(std::string name) {
  TypeInfo<T> info = define<T>(std::move(name));
  T::describe(info);
  return info.desc();
}

/// Casts a component to the pointer its type's accessors expect.
inline void* instanceOf(const TypeDesc& d, Component& c) {
  return d.self ? d.self(c) : &c;
}

}  // namespace platform
