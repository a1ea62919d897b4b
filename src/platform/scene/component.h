#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/ref.h"

namespace platform {

class Engine;
class SceneObject;
class Transform;
class Sequence;
class Collider;
struct Collision;
struct Collision2D;
struct TypeDesc;

/// Bits naming the per-frame hooks a component type overrides.
enum HookBits : std::uint8_t {
  kHookFrame = 1,
  kHookAfterFrame = 2,
  kHookPhysicsStep = 4,
};

/// Base of every component, engine or game. Hooks are overridden only where
/// needed; the engine calls a per-frame hook only on types that override it.
///
/// Call order: `onCreated` when the object is first active in the hierarchy (at
/// once, or when an inactive object is activated later), then `onEnabled`;
/// `onFirstRun` in the first frame after that, before the first `onFrame`;
/// `onDisabled` when the component is disabled or its object deactivated;
/// `onDestroyed` at the end of the frame in which it was destroyed.
/// Hooks must be public so the engine can tell which ones a type overrides.
class Component : public Object {
 public:
  Component() = default;
  /// Copies the settings of a component; the copy belongs to no object yet.
  Component(const Component& o);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onFirstRun() {}
  virtual void onFrame() {}
  virtual void onAfterFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionEnter2D(const Collision2D&) {}
  virtual void onDisabled() {}
  virtual void onDestroyed() {}
  /// Whether the per-frame hooks it overrides run in this engine, asked as it joins the
  /// frame: a look that nothing here shows (a model's animation in a run without models)
  /// stays out of the frame and costs it nothing.
  virtual bool runsPerFrame() const { return true; }

  /// True once the component is attached to an object; sceneObject(), transform()
  /// and engine() are valid only then.
  bool attached() const { return owner_ != nullptr; }
  /// The object this component is attached to.
  SceneObject& sceneObject() const { return *owner_; }
  /// The transform of the object this component is attached to (defined in scene_object.h,
  /// which a caller includes).
  inline Transform& transform() const;
  /// The engine the component runs in.
  Engine& engine() const { return *engine_; }

  /// The component's own enabled flag.
  bool enabled() const { return enabled_; }
  /// Enables or disables the component; calls onEnabled/onDisabled when that
  /// changes whether it runs.
  void setEnabled(bool on);
  /// True when enabled and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// The registered type, or null for unregistered types.
  const TypeDesc* typeDesc() const { return type_; }
  /// The registered type name, or "" for unregistered types.
  std::string_view typeName() const;

  /// Starts a timed sequence owned by this component: it runs at once until its
  /// first wait. Dropped with an error line when the object is not active in
  /// the scene (or the component is being destroyed), as it could never run;
  /// a disabled component's sequences run like any other.
  void startSequence(Sequence sequence);
  /// Ends every sequence of this component.
  void stopSequences();

  /// Runs `op` once after `seconds` of scaled game time; dropped if this
  /// component is destroyed first.
  template <class T>
  void callLater(void (T::*op)(), float seconds) {
    static_assert(std::is_base_of_v<Component, T>);
    scheduleCall([op](Component& c) { (static_cast<T&>(c).*op)(); }, {}, seconds);
  }
  /// Runs the registered operation `opName` once after `seconds` of scaled game
  /// time. An unknown name logs an error when it is due.
  void callLater(std::string_view opName, float seconds);
  /// Drops pending delayed calls of this component (all, or those by name).
  void cancelCalls(std::string_view opName = {});
  /// True while a delayed call of this component (any, or by name) is pending.
  bool hasPendingCall(std::string_view opName = {}) const;

  /// Shorthand for sceneObject().getComponent<T>().
  template <class T>
  T* getComponent() const;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Sequence;
  void scheduleCall(std::function<void(Component&)> fn, std::string name, float seconds);

  SceneObject* owner_ = nullptr;
  // The owner's engine, kept beside the owner so a per-frame hook reaches it without a read
  // of the object.
  Engine* engine_ = nullptr;
  const TypeDesc* type_ = nullptr;
  std::uint32_t sequenceCount_ = 0;
  std::int32_t listIndex_[3] = {-1, -1, -1};
  std::uint8_t hooks_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool running_ = false;  // onEnabled has been called and onDisabled not since
  bool firstRunQueued_ = false;
  bool destroyQueued_ = false;
};

/// The per-frame hooks type T overrides, found at compile time.
template <class T>
constexpr std::uint8_t hookBitsOf() {
  std::uint8_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) bits |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::onAfterFrame), void (Component::*)()>)
    bits |= kHookAfterFrame;
  if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>)
    bits |= kHookPhysicsStep;
  return bits;
}

}  // namespace platform
