#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace platform {

class Engine;

/// An entity of a scene: name, tag, active flag, parent and children, a
/// transform and components. Owned by its parent, or by the engine for roots.
class SceneObject : public Object {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  /// The object's own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// True when this object and all its ancestors are active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Sets the own active flag; components below run their enable and disable
  /// hooks (and creation, the first time) as the hierarchy state changes.
  void setActive(bool on);

  /// True for objects that survive scene loads (only roots can be).
  bool persistent() const { return persistent_; }

  SceneObject* parent() const { return parent_; }
  /// Children in order.
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  /// Child by index, or null when out of range.
  SceneObject* child(std::size_t index) const;
  /// Descendant by a path of names separated by '/', or null.
  SceneObject* findChild(std::string_view path) const;
  /// Path from the root: "Root/Child/Grandchild".
  std::string path() const;
  /// Moves this object under `newParent` (null: make it a root), keeping its
  /// world pose when `keepWorld`.
  void setParent(SceneObject* newParent, bool keepWorld = true);
  /// True when `other` is this object or one of its ancestors.
  bool isChildOf(const SceneObject& other) const;
  /// Adds a detached tree as the last child (used while building scenes and
  /// copies; in a live scene use Engine::place).
  SceneObject& addChild(std::unique_ptr<SceneObject> child);
  /// True when the object is part of the running scene (not detached, not a template).
  bool inScene() const { return inScene_; }

  /// Attaches a new component of type T, built with `args`.
  template <class T, class... A>
  T& addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(std::move(c), hookBitsOf<T>());
    return ref;
  }
  /// Attaches a component built elsewhere (the scene loader, copies).
  Component& attach(std::unique_ptr<Component> c, std::uint8_t hookBits);

  /// First component of type T (or derived), or null.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) return t;
    return nullptr;
  }
  /// Every component of type T on this object.
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
    return out;
  }
  /// Calls `fn` with every component of type T on this object, in order, making no list.
  template <class T, class F>
  void forEachComponent(F&& fn) const {
    for (const auto& c : components_)
      if (auto t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) fn(t);
  }
  /// First T on this object or below (depth first), active ones only unless
  /// `includeInactive`.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// Every T on this object and below.
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  /// First T on this object or an ancestor.
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  /// Component by registered type name, or null.
  Component* getComponentByName(std::string_view typeName) const;
  /// Every component, in order of attachment.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : getComponents<T>())
      out.push_back(t);
    for (const auto& ch : children_)
      ch->collectInChildren<T>(out, includeInactive);
  }
  void refreshHierarchyState(bool parentActive);
  /// Sets the parent, and the transform's link to the parent's transform.
  void linkParent(SceneObject* parent) {
    parent_ = parent;
    transform_.parent_ = parent ? &parent->transform_ : nullptr;
  }
  /// Tells the transform whether the object has children, after the child list changed.
  void childrenChanged() { transform_.hasChildren_ = !children_.empty(); }

  Engine* engine_;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object is placed in the scene
  bool persistent_ = false;
  bool destroyQueued_ = false;
  bool inScene_ = false;  // reachable from the engine's roots
};

template <class T>
T* Component::getComponent() const {
  return owner_ ? owner_->getComponent<T>() : nullptr;
}

inline Transform& Component::transform() const {
  return owner_->transform();
}

}  // namespace platform
