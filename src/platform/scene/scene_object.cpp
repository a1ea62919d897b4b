/*
 * Keeps the scene tree consistent while objects are switched, moved or given children and
 * components. A parent owns its children and the engine owns the roots; the link back to the
 * parent is a plain pointer that must change together with ownership. Once the links are right,
 * the engine is told the parent's active state so that it can update the subtree. Detached trees
 * skip that step until they are placed.
 */
#include "platform/scene/scene_object.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  // A root counts as having an active parent.
  if (inScene_) engine_->updateHierarchy(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// Takes one name per round: "A/B" finds child A, then searches A for B. The first match at each
// level is final, so a second A that holds B is not tried. An empty path gives null.
SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name == part && !c->destroyQueued_) {
        next = c.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name : name;
}

bool SceneObject::isChildOf(const SceneObject& other) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
  child->linkParent(this);
  child->transform_.markWorldChanged();
  SceneObject& ref = *child;
  children_.push_back(std::move(child));
  childrenChanged();
  if (inScene_) engine_->updateHierarchy(ref, activeInHierarchy_);
  return ref;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // isChildOf() also holds for the object itself, so this refuses both self-parenting and
  // ownership cycles.
  if (newParent && newParent->isChildOf(*this)) {
    engine_->log().error("SetParent: '" + name + "' cannot become a child of its own descendant");
    return;
  }
  // Read before relinking, because the world pose depends on the current parent.
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();

  // Take ownership from the current holder.
  std::unique_ptr<SceneObject> self;
  auto& from = parent_ ? parent_->children_ : engine_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
  if (it == from.end()) {
    engine_->log().error("SetParent: '" + name + "' is not part of the scene");
    return;
  }
  // Ownership moves out first; erasing a slot that still owned this object would destroy it in the
  // middle of the call.
  self = std::move(*it);
  from.erase(it);
  if (parent_) parent_->childrenChanged();
  // Only roots can persist, so gaining a parent ends persistence.
  if (persistent_ && newParent) persistent_ = false;

  linkParent(newParent);
  ++engine_->structureVersion_;
  transform_.markWorldChanged();
  auto& to = newParent ? newParent->children_ : engine_->roots_;
  to.push_back(std::move(self));
  if (newParent) newParent->childrenChanged();
  if (keepWorld) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
    const Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3(1.0f);
    // Local scale is world scale over parent scale: 6 under a parent of 2 gives 3. On an axis
    // where the parent is 0, the world value is used undivided.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
    transform_.setLocalScale(
        {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
  }
  // Comes last, so hooks run by the change see the final parent and pose.
  if (inScene_) engine_->updateHierarchy(*this, newParent ? newParent->activeInHierarchy_ : true);
}

Component& SceneObject::attach(std::unique_ptr<Component> c, std::uint8_t hookBits) {
  c->owner_ = this;
  c->engine_ = engine_;
  c->hooks_ = hookBits;
  // A type set beforehand is kept; otherwise typeid on the reference gives the derived class to
  // look up.
  if (!c->type_) {
    const Component& dynamicType = *c;
    c->type_ = engine_->types().find(std::type_index(typeid(dynamicType)));
  }
  Component& ref = *c;
  components_.push_back(std::move(c));
  ++engine_->structureVersion_;
  // Runs after the component is in the list, so its hooks can find it through its owner. On an
  // inactive object, activation waits.
  if (activeInHierarchy_) engine_->activateComponent(ref);
  return ref;
}

Component* SceneObject::getComponentByName(std::string_view typeName) const {
  for (const auto& c : components_)
    if (!c->destroyQueued_ && c->typeName() == typeName) return c.get();
  return nullptr;
}

}  // namespace platform
