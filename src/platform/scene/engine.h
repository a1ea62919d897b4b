#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"
#include "platform/scene/service.h"

namespace platform {

/// The engine context: time, scenes, objects, services and log. Created by main
/// or by a test; there is no hidden global state.
///
/// One frame (step()):
///  1 services' input snapshot   2 advance time
///  3 physics steps (fixed step): components' onPhysicsStep, then services
///  4 onFirstRun of components that have not run   5 onFrame
///  6 sequences whose wait is over, then due delayed calls   7 onAfterFrame
///  8 services' render   9 end-of-frame waits   10 destroy queue
///  11 pending scene load   12 messages from outside (between frames)
class Engine {
 public:
  explicit Engine(const TypeRegistry& types, std::uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log& log() { return log_; }
  FrameTime& time() { return time_; }
  const FrameTime& time() const { return time_; }
  Random& random() { return random_; }
  const TypeRegistry& types() const { return types_; }
  SceneManager& scenes() { return scenes_; }

  /// Runs one frame of `unscaledDt` seconds.
  void step(double unscaledDt);
  /// Runs frames of `unscaledDt` until `seconds` of unscaled time have passed.
  void runFor(double seconds, double unscaledDt);
  /// Tells the services that the application was paused (true) or resumed (false), between
  /// frames: the front end calls it as the window loses or regains the foreground.
  void applicationPaused(bool paused);
  /// Tells the services that the application quits, after its last frame.
  void applicationQuitting();

  // --- Objects -------------------------------------------------------------
  /// Creates an active object in the scene (under `parent`, or as a root).
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  /// Places detached trees in the scene as roots, then runs creation and
  /// enable hooks across all of them (so each sees the others).
  void placeRoots(std::vector<std::unique_ptr<SceneObject>> roots);
  /// Places one detached tree under `parent` (null: as a root).
  SceneObject& place(std::unique_ptr<SceneObject> tree, SceneObject* parent = nullptr);
  /// Deep copy of `original` placed under `parent` with the original's local
  /// pose, or as a root at the original's world position and rotation.
  /// References inside the copied tree point into the copy; references to
  /// anything outside it stay. Hooks run as for place().
  SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  /// Same, at a world position and rotation (world scale: the original's local scale).
  SceneObject* instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);
  /// Destroys an object and its children at the end of the frame, or after
  /// `delay` seconds of scaled game time.
  void destroy(SceneObject& object, float delay = 0.0f);
  /// Destroys one component at the end of the frame (or after a delay).
  void destroy(Component& component, float delay = 0.0f);
  /// Keeps a root object alive across scene loads.
  void setPersistent(SceneObject& object);

  /// Root objects in scene order (persistent ones included).
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  /// Templates of the current scene.
  const std::vector<std::unique_ptr<SceneObject>>& templates() const { return templates_; }
  /// First active object with `tag`, in scene order, or null.
  SceneObject* findWithTag(std::string_view tag) const;
  /// Every active object with `tag`, in scene order.
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  /// First active object named `nameOrPath` (a path "A/B" starts at a root).
  SceneObject* find(std::string_view nameOrPath) const;
  /// First object named `nameOrPath` or at that path, inactive ones included.
  SceneObject* findIncludingInactive(std::string_view nameOrPath) const;
  /// First component of type T on an active object, in scene order.
  template <class T>
  T* findObjectOfType() const {
    T* found = nullptr;
    forEachObject([&](SceneObject& o) {
      if (!found) found = o.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  /// Every component of type T on active objects, in scene order.
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    forEachObject([&](SceneObject& o) {
      for (T* t : o.getComponents<T>())
        out.push_back(t);
      return true;
    });
    return out;
  }
  /// As findObjectsOfType(), into `out` (emptied first): a caller that keeps `out` from
  /// frame to frame allocates nothing once it has room.
  template <class T>
  void findObjectsOfType(std::vector<T*>& out) const {
    out.clear();
    forEachObject([&out](SceneObject& o) {
      o.forEachComponent<T>([&out](T* t) { out.push_back(t); });
      return true;
    });
  }
  /// Rises whenever what a walk of the scene finds may have changed: an object placed,
  /// destroyed, activated, deactivated or given another parent, a component attached or
  /// destroyed. A list made from a walk (and what it read of each object's parents) stays
  /// true while this number holds; poses are not counted (see Transform::worldVersion).
  std::uint64_t structureVersion() const { return structureVersion_; }
  /// Visits objects depth first in scene order until `fn` returns false.
  void forEachObject(const std::function<bool(SceneObject&)>& fn,
                     bool includeInactive = false) const;

  // --- Messages ------------------------------------------------------------
  /// Calls operation `op` on every component of `target` that registers it.
  /// Returns how many received it.
  int sendMessage(SceneObject& target, std::string_view op, const Value& arg = {});
  /// Calls a registered operation on one component; false (and an error line)
  /// when the type has no such operation.
  bool callOperation(Component& c, std::string_view op, const Value& arg = {});
  /// Calls a binding's operation on its target.
  bool invoke(const OpBinding& binding);
  /// Queues `fn` for step 12, between frames.
  void post(std::function<void()> fn);

  // --- Services ------------------------------------------------------------
  /// Adds a service of type S, which the engine owns and drives.
  template <class S, class... A>
  S& addService(A&&... args) {
    auto s = std::make_unique<S>(std::forward<A>(args)...);
    S& ref = *s;
    services_.push_back({std::type_index(typeid(S)), std::move(s)});
    return ref;
  }
  /// The service of type S, or null.
  template <class S>
  S* service() const {
    for (const auto& [type, s] : services_)
      if (type == std::type_index(typeid(S))) return static_cast<S*>(s.get());
    return nullptr;
  }

  // --- Assets --------------------------------------------------------------
  /// Adds an asset the engine keeps for its lifetime.
  template <class A>
  A& addAsset(std::unique_ptr<A> asset) {
    A& ref = *asset;
    assets_.push_back(std::move(asset));
    return ref;
  }
  /// An asset by name and kind, or null.
  Asset* findAsset(std::string_view name, AssetKind kind) const;
  /// Builds an asset of one kind from its description in a scene file.
  using AssetFactory = std::function<std::unique_ptr<Asset>(
      Engine&, const std::string& name, const nlohmann::json& desc, std::string& error)>;
  /// Sets the factory for one kind (the audio module makes sounds, the UI sprites).
  void setAssetFactory(AssetKind kind, AssetFactory factory);
  /// True when a factory makes assets of `kind` in this run. Kinds read from files a field
  /// names (models) have none where they are not used: headless runs read no model.
  bool hasAssetFactory(AssetKind kind) const;
  /// Checks the files an asset of one kind is made from (that they are there, within their
  /// limits and read as that kind), filling in what they tell (a clip's length): "" when
  /// they are fine, else the asset error. A scene load and validate-scenes both run it,
  /// through loadAsset; a load logs the error and goes on, validate-scenes reports it.
  using AssetCheck = std::function<std::string(Engine&, Asset&)>;
  /// Sets the check for one kind.
  void setAssetCheck(AssetKind kind, AssetCheck check);
  /// The asset `name` of `kind`: the existing one, or one built by the kind's
  /// factory from `desc` and then put through the kind's check (its result is the asset's
  /// `assetError`). Null with `error` set when it cannot be built.
  Asset* loadAsset(AssetKind kind, const std::string& name, const nlohmann::json& desc,
                   std::string& error);

  // --- Used by components and sequences -------------------------------------
  /// Number of live sequences (all components).
  std::size_t sequenceCount() const;
  /// Number of objects queued for destruction.
  std::size_t pendingDestroyCount() const { return destroyQueue_.size(); }
  /// True while step() runs.
  bool inFrame() const { return inFrame_; }

 private:
  static bool visitObject(SceneObject& o, const std::function<bool(SceneObject&)>& fn,
                          bool includeInactive);
  friend class Component;
  friend class SceneObject;
  friend class SceneManager;
  friend struct WaitAwaiter;
  friend struct AsyncAwaiter;

  enum List { kFrameList, kAfterList, kPhysicsList };
  struct DelayedCall {
    Ref<Component> target;
    std::function<void(Component&)> fn;
    std::string name;
    double due = 0.0;
  };
  struct PendingDestroy {
    Ref<Object> target;
    bool isObject = true;
    double due = 0.0;
  };

  // lifecycle
  void activateComponent(Component& c);
  void disableComponent(Component& c, bool endSequences);
  void updateHierarchy(SceneObject& o, bool parentActive);
  void joinLists(Component& c);
  void leaveLists(Component& c);
  void compact(List list);
  void runList(List list, void (Component::*hook)());
  void runFirstRuns();

  // sequences
  void startSequence(Component& owner, Sequence seq);
  void stopSequences(Component& owner);
  void resumeSequences(bool endOfFrame);
  bool resume(std::size_t index);
  void scheduleCall(Component& c, std::function<void(Component&)> fn, std::string name,
                    float seconds);
  void runDelayedCalls();

  // destruction
  void processDestroyQueue(bool all);
  void teardown(SceneObject& o);
  void removeFromOwner(SceneObject& o);
  void destroyComponentNow(Component& c);
  void unloadScene();

  std::unique_ptr<SceneObject> cloneTree(const SceneObject& src,
                                         std::vector<std::pair<Object*, Object*>>& map);

  const TypeRegistry& types_;
  Log log_;
  FrameTime time_;
  Random random_;
  SceneManager scenes_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>> templates_;
  std::vector<Component*> lists_[3];
  bool listDirty_[3] = {false, false, false};
  std::vector<Ref<Component>> firstRun_;
  std::vector<Sequence::Handle> sequences_;
  bool sequencesDirty_ = false;
  std::vector<DelayedCall> delayed_;
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
  std::vector<std::unique_ptr<Asset>> assets_;
  std::vector<std::pair<AssetKind, AssetFactory>> assetFactories_;
  std::vector<std::pair<AssetKind, AssetCheck>> assetChecks_;
  double physicsAccumulator_ = 0.0;
  std::uint64_t structureVersion_ = 0;
  bool inFrame_ = false;
};

}  // namespace platform
