/*
 * Runs the scene: a step advances the clocks, then drives physics steps, first runs, frame hooks,
 * sequences, delayed calls, after-frame hooks, rendering and queued destroys. Scene objects are
 * owned by their parent or by roots_, and components by their object. Activation calls the
 * creation hooks and queues a first run, and that first run is what puts a component into the
 * per-frame lists. Hooks may change the scene while a loop is walking it, so loops go by index,
 * list entries are nulled and swept later, and destroys wait in a queue. Lookups, assets and
 * operations called by name are served here too.
 */
#include "platform/scene/engine.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace platform {

Engine::Engine(const TypeRegistry& types, std::uint64_t seed)
    : types_(types), random_(seed), scenes_(*this) {}

Engine::~Engine() {
  // Sequences hold pointers into components: end them first, then let the
  // objects go without running game hooks (the process is ending).
  for (auto& h : sequences_)
    if (h) h.destroy();
  // The containers that refer to components are emptied before roots_, which owns the objects
  // those components belong to.
  sequences_.clear();
  delayed_.clear();
  for (auto& l : lists_)
    l.clear();
  firstRun_.clear();
  roots_.clear();
  templates_.clear();
  services_.clear();
}

// --- Frame -----------------------------------------------------------------

void Engine::step(double unscaledDt) {
  // While this is set, leaveLists only nulls entries; compacting a list in the middle of runList
  // would shift components past the loop index.
  inFrame_ = true;
  for (auto& [type, s] : services_)
    s->beginFrame();

  const float dt = static_cast<float>(unscaledDt);
  time_.unscaledDeltaTime = dt;
  // Scaled time drives physics, delayed calls and delayed destroys, so a timeScale of 0 halts all
  // three clocks while unscaledTime goes on. With a dt of 0.02 and a scale of 0.5, game time
  // advances by 0.01.
  time_.deltaTime = dt * time_.timeScale;
  time_.unscaledTime += unscaledDt;
  time_.realtimeSinceStartup += unscaledDt;
  time_.time += static_cast<double>(time_.deltaTime);

  physicsAccumulator_ += static_cast<double>(time_.deltaTime);
  const double fixed = time_.fixedDeltaTime;
  int steps = 0;
  const float frameDelta = time_.deltaTime;
  // Physics runs in whole fixed steps and carries the remainder over: with a step of 0.02, a frame
  // of 0.05 runs two steps and leaves 0.01. The small tolerance keeps rounding from postponing a
  // step that is due. At eight steps the backlog is dropped, so a frame of 0.5 advances physics by
  // only 0.16.
  while (fixed > 0.0 && physicsAccumulator_ + 1e-9 >= fixed && steps < 8) {
    physicsAccumulator_ -= fixed;
    ++steps;
    // Physics hooks read the fixed step as deltaTime; the frame's own value is put back after the
    // loop.
    time_.deltaTime = time_.fixedDeltaTime;
    runList(kPhysicsList, &Component::onPhysicsStep);
    for (auto& [type, s] : services_)
      s->physicsStep(time_.fixedDeltaTime);
  }
  if (steps == 8) physicsAccumulator_ = 0.0;  // never spiral behind
  time_.deltaTime = frameDelta;

  // First runs come before the frame list is walked, so a component that joins here gets its first
  // onFrame in the same step.
  runFirstRuns();
  runList(kFrameList, &Component::onFrame);
  resumeSequences(false);
  runDelayedCalls();
  runList(kAfterList, &Component::onAfterFrame);
  for (auto& [type, s] : services_)
    s->render();
  resumeSequences(true);
  // Destroys that came due during the step are carried out only now, after rendering, so an object
  // queued by a hook stays usable for the rest of the frame.
  processDestroyQueue(false);
  scenes_.endOfFrame();
  ++time_.frameCount;
  inFrame_ = false;

  for (auto& [type, s] : services_)
    s->betweenFrames();
  if (!posted_.empty()) {
    // The batch is moved out first, so a function that posts another neither disturbs this loop
    // nor runs it in this step; the new one waits for the next.
    auto batch = std::move(posted_);
    posted_.clear();
    for (auto& fn : batch)
      fn();
  }
}

void Engine::runFor(double seconds, double unscaledDt) {
  // The tolerance prevents an extra step when the summed time falls just short through rounding: 1
  // second at 0.25 takes four steps. The step length must be positive, or the end is never
  // reached.
  const double end = time_.unscaledTime + seconds - 1e-9;
  while (time_.unscaledTime < end)
    step(unscaledDt);
}

void Engine::runList(List list, void (Component::*hook)()) {
  auto& l = lists_[list];
  // The count is taken before the loop, so components that a hook adds to this list wait for its
  // next run. Access is by index because such an addition may reallocate the vector.
  const std::size_t n = l.size();
  // Every entry has had its first run (components join at it), so the loop
  // reads nothing of a component but what the call itself needs.
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = l[i];
    if (c) (c->*hook)();
  }
  if (listDirty_[list]) compact(list);
}

// Closes the gaps left by leaveLists while keeping the order, and rewrites the stored positions to
// match: [A, null, B] becomes [A, B], and B's index goes from 2 to 1. A stale index would make
// leaveLists clear another component's slot.
void Engine::compact(List list) {
  auto& l = lists_[list];
  std::size_t w = 0;
  for (std::size_t r = 0; r < l.size(); ++r)
    if (Component* c = l[r]) {
      c->listIndex_[list] = static_cast<std::int32_t>(w);
      l[w++] = c;
    }
  l.resize(w);
  listDirty_[list] = false;
}

void Engine::runFirstRuns() {
  // Only entries present now are handled and erased; components queued by an onFirstRun stay at
  // the back for the next frame.
  const std::size_t n = firstRun_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = firstRun_[i].get();
    if (!c) continue;
    // Cleared before the running check, so a component disabled ahead of its first run can be
    // queued again when it is next enabled.
    c->firstRunQueued_ = false;
    if (c->started_ || !c->running_) continue;
    c->started_ = true;
    // Joining comes before the hook: if onFirstRun disables the component, leaveLists can then
    // take it out again.
    joinLists(*c);
    c->onFirstRun();
  }
  firstRun_.erase(firstRun_.begin(), firstRun_.begin() + static_cast<std::ptrdiff_t>(n));
}

// --- Lifecycle -------------------------------------------------------------

void Engine::joinLists(Component& c) {
  // The position of a bit here is also the list number, so this order must agree with the List
  // constants.
  static constexpr std::uint8_t bits[3] = {kHookFrame, kHookAfterFrame, kHookPhysicsStep};
  if (!c.hooks_ || !c.runsPerFrame()) return;
  // A non-negative index means already listed, which keeps a component from being entered twice
  // and called twice per frame.
  for (int k = 0; k < 3; ++k)
    if ((c.hooks_ & bits[k]) && c.listIndex_[k] < 0) {
      c.listIndex_[k] = static_cast<std::int32_t>(lists_[k].size());
      lists_[k].push_back(&c);
    }
}

void Engine::leaveLists(Component& c) {
  for (int k = 0; k < 3; ++k)
    if (c.listIndex_[k] >= 0) {
      // The slot is nulled rather than erased because runList may be walking this list. Outside a
      // frame no such walk is under way, so the gaps are closed at once below.
      lists_[k][static_cast<std::size_t>(c.listIndex_[k])] = nullptr;
      c.listIndex_[k] = -1;
      listDirty_[k] = true;
    }
  if (!inFrame_)
    for (int k = 0; k < 3; ++k)
      if (listDirty_[k]) compact(static_cast<List>(k));
}

// Brings a component to life when its object is active in the hierarchy. onCreated comes once,
// even for a disabled component; onEnabled follows only if it may run. Calling this for a running
// component has no effect.
void Engine::activateComponent(Component& c) {
  if (c.destroyQueued_) return;
  if (!c.created_) {
    c.created_ = true;
    c.onCreated();
  }
  // Checked after onCreated because that hook may itself have disabled the component, deactivated
  // its object or begun its destruction.
  if (c.running_ || !c.enabled_ || !c.owner_->activeInHierarchy_ || c.destroyQueued_) return;
  // Set before onEnabled so that a hook which disables its own component gets a matching
  // onDisabled; the running_ test below then keeps it out of the first-run queue.
  c.running_ = true;
  if (c.started_) joinLists(c);  // otherwise at its first run
  c.onEnabled();
  if (!c.started_ && !c.firstRunQueued_ && c.running_) {
    c.firstRunQueued_ = true;
    firstRun_.emplace_back(&c);
  }
}

// Deactivation and destruction pass true for endSequences, while setEnabled passes false, so
// sequences outlive a mere disable. They are ended before the running_ test because a disabled
// component may still own some.
void Engine::disableComponent(Component& c, bool endSequences) {
  if (endSequences && c.sequenceCount_ > 0) stopSequences(c);
  if (!c.running_) return;
  // The component is marked stopped and unlisted before the hook, so a nested disable from
  // onDisabled returns early instead of calling the hook again.
  c.running_ = false;
  leaveLists(c);
  c.onDisabled();
}

void Engine::updateHierarchy(SceneObject& root, bool parentActive) {
  // First every flag of the subtree, so hooks see the final state; then the
  // hooks in scene order, each checking that its object's state still holds.
  std::vector<SceneObject*> changed;
  std::function<void(SceneObject&, bool)> mark = [&](SceneObject& o, bool parent) {
    const bool wasInScene = o.inScene_;
    o.inScene_ = true;
    const bool now = parent && o.activeSelf_;
    // An unchanged state leaves the subtree as it is, unless it has only now
    // entered the scene (placed below an inactive object).
    if (now == o.activeInHierarchy_ && wasInScene) return;
    ++structureVersion_;
    // An object that enters the scene under an inactive parent is marked as in the scene but gets
    // no hooks, since its active state has not changed.
    if (now != o.activeInHierarchy_) changed.push_back(&o);
    o.activeInHierarchy_ = now;
    for (auto& ch : o.children_)
      mark(*ch, now);
  };
  mark(root, parentActive);
  for (SceneObject* o : changed) {
    if (o->activeInHierarchy_) {
      // The size and the active flag are read again on each pass: a hook may add components, or
      // deactivate the object and so end the loop.
      for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i)
        activateComponent(*o->components_[i]);
    } else {
      for (std::size_t i = 0; i < o->components_.size() && !o->activeInHierarchy_; ++i)
        disableComponent(*o->components_[i], true);
    }
  }
}

// --- Objects ---------------------------------------------------------------

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
  return place(std::make_unique<SceneObject>(*this, std::move(name)), parent);
}

SceneObject& Engine::place(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
  // The reference is taken before ownership moves to the parent or to roots_; the unique_ptr is
  // empty afterwards, but the object stays at the same address.
  SceneObject& ref = *tree;
  if (parent) {
    parent->addChild(std::move(tree));
  } else {
    roots_.push_back(std::move(tree));
    updateHierarchy(ref, true);
  }
  return ref;
}

void Engine::placeRoots(std::vector<std::unique_ptr<SceneObject>> roots) {
  ++structureVersion_;
  // A detached holder makes the whole batch one subtree for updateHierarchy.
  std::vector<SceneObject*> placed;
  for (auto& r : roots) {
    r->linkParent(nullptr);
    r->transform_.markWorldChanged();
    placed.push_back(r.get());
    roots_.push_back(std::move(r));
  }
  std::vector<SceneObject*> changed;
  std::function<void(SceneObject&, bool)> mark = [&](SceneObject& o, bool parent) {
    o.inScene_ = true;
    const bool now = parent && o.activeSelf_;
    o.activeInHierarchy_ = now;
    if (now) changed.push_back(&o);
    for (auto& ch : o.children_)
      mark(*ch, now);
  };
  // All roots receive their flags before the first hook runs, so a hook in the first tree can
  // already find active objects in the last one.
  for (SceneObject* r : placed)
    mark(*r, true);
  for (SceneObject* o : changed)
    for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i)
      activateComponent(*o->components_[i]);
}

// Copies a tree depth first without calling hooks and appends a pair of original and copy for each
// object and component, which remapReferences needs afterwards. Components that cannot be cloned
// are logged and left out; those being destroyed are left out silently. The caller owns the result
// until it is placed.
std::unique_ptr<SceneObject> Engine::cloneTree(const SceneObject& src,
                                               std::vector<std::pair<Object*, Object*>>& map) {
  auto copy = std::make_unique<SceneObject>(*this, src.name);
  copy->tag = src.tag;
  copy->activeSelf_ = src.activeSelf_;
  copy->transform_.setLocalPosition(src.transform_.localPosition());
  copy->transform_.setLocalRotation(src.transform_.localRotation());
  copy->transform_.setLocalScale(src.transform_.localScale());
  map.emplace_back(const_cast<SceneObject*>(&src), copy.get());
  for (const auto& c : src.components_) {
    if (c->destroyQueued_) continue;
    const TypeDesc* d = c->type_;
    if (!d || !d->clone) {
      log_.error("Instantiate: component of '" + src.path() + "' cannot be copied (" +
                 std::string(d ? d->name : "unregistered type") + ")");
      continue;
    }
    auto cc = d->clone(*c);
    map.emplace_back(c.get(), cc.get());
    cc->type_ = d;
    // Attach without hooks: the copy is detached until placed.
    cc->owner_ = copy.get();
    cc->engine_ = this;
    // Component's copy constructor does not carry the hook bits; without them joinLists would keep
    // the copy out of the per-frame lists.
    cc->hooks_ = c->hooks_;
    copy->components_.push_back(std::move(cc));
  }
  for (const auto& ch : src.children_)
    if (!ch->destroyQueued_) copy->addChild(cloneTree(*ch, map));
  return copy;
}

// Points the reference fields of the copied components at the copies of what
// they referred to inside the copied tree; references to anything else stay.
static void remapReferences(std::vector<std::pair<Object*, Object*>>& map) {
  // The binary search below relies on the pairs being ordered by the address of the original.
  std::sort(map.begin(), map.end());
  auto remap = [&](auto&& self, Value& v) -> bool {
    bool changed = false;
    if (auto o = std::get_if<Object*>(&v.data)) {
      auto it = std::lower_bound(map.begin(), map.end(), std::pair<Object*, Object*>(*o, nullptr));
      if (it != map.end() && it->first == *o) {
        *o = it->second;
        changed = true;
      }
    } else if (auto l = std::get_if<ValueList>(&v.data)) {
      // Lists may be nested, so each element goes through the same function. The |= form visits
      // them all, even after one has changed.
      for (auto& e : *l)
        changed |= self(self, e);
    }
    return changed;
  };
  for (const auto& [from, to] : map) {
    auto* c = dynamic_cast<Component*>(to);
    // The map also holds scene objects; only components with a registered type have fields to
    // rewrite.
    if (!c || !c->typeDesc()) continue;
    void* inst = instanceOf(*c->typeDesc(), *c);
    for (const auto& f : c->typeDesc()->fields) {
      if (f.kind != FieldKind::Object && f.kind != FieldKind::Component &&
          f.kind != FieldKind::Template && f.kind != FieldKind::Binding)
        continue;
      Value v = f.get(inst);
      // The remap alters the local value, so it must be written back; fields without a reference
      // into the copied tree are not set at all.
      if (remap(remap, v)) f.set(inst, v);
    }
  }
}

SceneObject* Engine::instantiate(const SceneObject& original, SceneObject* parent) {
  // Under a parent the copy keeps the original's local pose; as a root, its
  // world position and rotation.
  if (!parent)
    return instantiate(original, original.transform_.position(), original.transform_.rotation());
  std::vector<std::pair<Object*, Object*>> map;
  auto copy = cloneTree(original, map);
  // References are redirected before placing, because placing may run creation hooks, and those
  // should see the copies rather than the originals.
  remapReferences(map);
  return &place(std::move(copy), parent);
}

SceneObject* Engine::instantiate(const SceneObject& original, const Vec3& position,
                                 const Quat& rotation, SceneObject* parent) {
  std::vector<std::pair<Object*, Object*>> map;
  auto copy = cloneTree(original, map);
  remapReferences(map);
  // The pose is set before placing so the creation hooks see it, and the copy
  // goes straight under `parent` so an inactive parent defers them. Its world
  // scale is the original's local scale.
  if (parent) {
    const Transform& pt = parent->transform_;
    const Vec3 ps = pt.lossyScale();
    const Vec3 s = copy->transform_.localScale();
    // Dividing by the parent's world scale cancels it: an original scale of 1 under a parent
    // scaled by 2 gets a local 0.5. An axis on which the parent's scale is 0 keeps the original
    // value.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
    copy->transform_.setLocalPosition(pt.inverseTransformPoint(position));
    // The inverse of the parent's rotation turns the requested world rotation into a local one, so
    // that parent times local gives it back.
    copy->transform_.setLocalRotation(glm::inverse(pt.rotation()) * rotation);
    copy->transform_.setLocalScale({safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)});
  } else {
    copy->transform_.setLocalPosition(position);
    copy->transform_.setLocalRotation(rotation);
  }
  return &place(std::move(copy), parent);
}

// Only queues the request, with a negative delay counting as 0. The due time is in scaled game
// time, and processDestroyQueue skips the entry if its target has gone by then.
void Engine::destroy(SceneObject& object, float delay) {
  destroyQueue_.push_back({Ref<Object>(&object), true, time_.time + std::max(0.0f, delay)});
}

void Engine::destroy(Component& component, float delay) {
  destroyQueue_.push_back({Ref<Object>(&component), false, time_.time + std::max(0.0f, delay)});
}

void Engine::setPersistent(SceneObject& object) {
  if (object.parent_) {
    log_.error("'" + object.name + "' cannot be kept across scene loads: only root objects can");
    return;
  }
  object.persistent_ = true;
}

// Tears down and deletes queued targets that are due, or every queued target when `all` is set.
// Another pass follows whenever one handled a live target.
void Engine::processDestroyQueue(bool all) {
  // Hooks may queue more: loop until nothing due is left.
  bool any = true;
  while (any) {
    any = false;
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
      PendingDestroy& p = destroyQueue_[i];
      if (!all && p.due > time_.time + kTimeSlack) continue;
      // Everything needed is taken out of the entry before it is erased, because the hooks below
      // may queue more destroys and move the vector's storage.
      Ref<Object> target = std::move(p.target);
      const bool isObject = p.isObject;
      destroyQueue_.erase(destroyQueue_.begin() + static_cast<std::ptrdiff_t>(i));
      // Steps back so that the entry shifted into this slot is not skipped. At 0 the unsigned
      // index wraps, and the loop's increment brings it to 0 again.
      --i;
      Object* t = target.get();
      if (!t) continue;
      any = true;
      if (isObject) {
        auto* o = static_cast<SceneObject*>(t);
        // An object already torn down is not torn down twice; during unloadScene it is deleted
        // along with its root.
        if (o->destroyQueued_) continue;
        teardown(*o);
        removeFromOwner(*o);
      } else {
        destroyComponentNow(*static_cast<Component*>(t));
      }
    }
  }
}

// Runs the closing hooks of a whole subtree, parents before children, but deletes nothing:
// removeFromOwner or unloadScene does that afterwards. The object's active flag is cleared only
// after its children are done, so the hooks still see it as it was.
void Engine::teardown(SceneObject& o) {
  ++structureVersion_;
  o.destroyQueued_ = true;
  // By index: the hooks may add components or children to the dying object.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    disableComponent(c, true);
    // Set before onDestroyed so that a hook enabling the component again cannot restart it.
    // Components that never had onCreated get no onDestroyed either.
    c.destroyQueued_ = true;
    if (c.created_) c.onDestroyed();
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i)
    teardown(*o.children_[i]);
  o.activeInHierarchy_ = false;
}

void Engine::removeFromOwner(SceneObject& o) {
  // The object leaves its parent's children only now, after the hooks of its teardown: a
  // list made by one of them must not keep it.
  ++structureVersion_;
  // The erase below deletes `o`: keep its parent first.
  SceneObject* parent = o.parent_;
  auto& from = parent ? parent->children_ : roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &o; });
  if (it != from.end()) from.erase(it);
  if (parent) parent->childrenChanged();
}

void Engine::destroyComponentNow(Component& c) {
  if (c.destroyQueued_) return;
  ++structureVersion_;
  disableComponent(c, true);
  c.destroyQueued_ = true;
  if (c.created_) c.onDestroyed();
  auto& comps = c.owner_->components_;
  // Searched for only after the hooks, which may have changed the component list. The erase
  // deletes `c`, so it must not be used past this point.
  auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != comps.end()) comps.erase(it);
}

void Engine::applicationPaused(bool paused) {
  for (auto& [type, s] : services_)
    s->applicationPaused(paused);
}

void Engine::applicationQuitting() {
  for (auto& [type, s] : services_)
    s->applicationQuitting();
}

// Ends the scene in stages: services are told first, then all dying trees get their hooks, and
// only then are their roots deleted. Hooks in one tree can therefore still reach objects in
// another. Persistent roots and their pending delayed calls survive.
void Engine::unloadScene() {
  for (auto& [type, s] : services_)
    s->sceneUnloading();
  // Hooks of the dying objects may still queue destroys of each other: those
  // die here too.
  std::vector<SceneObject*> dying;
  for (auto& r : roots_)
    if (!r->persistent_) dying.push_back(r.get());
  for (SceneObject* o : dying)
    teardown(*o);
  // Only what is due now: a delayed destroy of a persistent object keeps its time.
  processDestroyQueue(false);
  std::erase_if(roots_, [](const auto& r) { return !r->persistent_; });
  templates_.clear();
  std::erase_if(delayed_, [](const DelayedCall& d) { return !d.target; });
}

// Visits parents before their children. False means that `fn` asked to stop and ends the whole
// walk; true for a skipped object leaves out just its subtree. With includeInactive set, objects
// already torn down are visited as well.
bool Engine::visitObject(SceneObject& o, const std::function<bool(SceneObject&)>& fn,
                         bool includeInactive) {
  if (o.destroyQueued_ && !includeInactive) return true;
  if (!includeInactive && !o.activeInHierarchy_) return true;
  if (!fn(o)) return false;
  for (std::size_t i = 0; i < o.children_.size(); ++i)
    if (!visitObject(*o.children_[i], fn, includeInactive)) return false;
  return true;
}

void Engine::forEachObject(const std::function<bool(SceneObject&)>& fn,
                           bool includeInactive) const {
  // A plain recursive call: a recursive std::function would cost an allocation per visit.
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (!visitObject(*roots_[i], fn, includeInactive)) return;
}

// Returns the first match in depth-first order among active objects, or null.
SceneObject* Engine::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  forEachObject([&](SceneObject& o) {
    if (o.tag == tag) found = &o;
    return found == nullptr;
  });
  return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  forEachObject([&](SceneObject& o) {
    if (o.tag == tag) out.push_back(&o);
    return true;
  });
  return out;
}

// A name containing a slash is taken as a path that starts at a root: "/A/B/C" and "A/B/C" both
// look for "B/C" below a root called A. Roots may share a name, so the search goes on to the next
// one when a root has no usable match. A plain name is compared with objects at any depth.
static SceneObject* findIn(const Engine& e, std::string_view nameOrPath, bool includeInactive) {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view p = nameOrPath;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    const auto slash = p.find('/');
    const std::string_view rootName = p.substr(0, slash);
    for (const auto& r : e.roots()) {
      if (r->name != rootName) continue;
      SceneObject* o = r->findChild(p.substr(slash + 1));
      if (o && (includeInactive || o->activeInHierarchy())) return o;
    }
    return nullptr;
  }
  SceneObject* found = nullptr;
  e.forEachObject(
      [&](SceneObject& o) {
        if (o.name == nameOrPath) found = &o;
        return found == nullptr;
      },
      includeInactive);
  return found;
}

SceneObject* Engine::find(std::string_view nameOrPath) const {
  return findIn(*this, nameOrPath, false);
}

SceneObject* Engine::findIncludingInactive(std::string_view nameOrPath) const {
  return findIn(*this, nameOrPath, true);
}

// Names need to be unique only within a kind; among equals the first one added wins. The asset
// remains owned by assets_.
Asset* Engine::findAsset(std::string_view name, AssetKind kind) const {
  for (const auto& a : assets_)
    if (a->name == name && a->assetKind() == kind) return a.get();
  return nullptr;
}

// Keeps one factory per kind: a second call replaces the first.
void Engine::setAssetFactory(AssetKind kind, AssetFactory factory) {
  for (auto& [k, f] : assetFactories_)
    if (k == kind) {
      f = std::move(factory);
      return;
    }
  assetFactories_.emplace_back(kind, std::move(factory));
}

// An entry holding an empty function counts as no factory.
bool Engine::hasAssetFactory(AssetKind kind) const {
  for (const auto& [k, f] : assetFactories_)
    if (k == kind && f) return true;
  return false;
}

void Engine::setAssetCheck(AssetKind kind, AssetCheck check) {
  for (auto& [k, c] : assetChecks_)
    if (k == kind) {
      c = std::move(check);
      return;
    }
  assetChecks_.emplace_back(kind, std::move(check));
}

// Returns the existing asset when name and kind match, in which case `desc` is not read. Otherwise
// the factory for the kind builds it, and a null result is passed on with whatever the factory
// wrote to `error`.
Asset* Engine::loadAsset(AssetKind kind, const std::string& name, const nlohmann::json& desc,
                         std::string& error) {
  if (Asset* a = findAsset(name, kind)) return a;
  for (auto& [k, f] : assetFactories_)
    if (k == kind) {
      auto a = f(*this, name, desc, error);
      if (!a) return nullptr;
      a->name = name;
      // A check does not reject the asset: its result is stored in assetError, and the asset is
      // added either way.
      for (auto& [ck, check] : assetChecks_)
        if (ck == kind) a->assetError = check(*this, *a);
      return &addAsset(std::move(a));
    }
  error = "no factory for assets of this kind";
  return nullptr;
}

// --- Messages --------------------------------------------------------------

bool Engine::callOperation(Component& c, std::string_view op, const Value& arg) {
  // Whether an argument was given takes part in the lookup, so a name can be known and still not
  // match this call.
  const OpDesc* d = c.type_ ? c.type_->findOp(op, !arg.empty()) : nullptr;
  if (!d) {
    log_.error("'" + c.owner_->path() + "' has no operation '" + std::string(op) + "' on " +
               std::string(c.type_ ? c.type_->name : "an unregistered component"));
    return false;
  }
  d->call(instanceOf(*c.type_, c), arg);
  return true;
}

int Engine::sendMessage(SceneObject& target, std::string_view op, const Value& arg) {
  // An operation may delete the target, so the loop tests this reference before it reads the
  // component list again.
  Ref<SceneObject> keep(&target);
  int received = 0;
  // Each component that has the operation receives it. Unlike callOperation, having no receiver is
  // not logged and simply returns 0.
  for (std::size_t i = 0; keep && i < target.components_.size(); ++i) {
    Component& c = *target.components_[i];
    if (c.destroyQueued_ || !c.type_) continue;
    if (const OpDesc* d = c.type_->findOp(op, !arg.empty())) {
      ++received;
      d->call(instanceOf(*c.type_, c), arg);
    }
  }
  return received;
}

// Resolves the binding anew on each call, from object to component to operation. A failure at one
// of these stages logs an error and returns false.
bool Engine::invoke(const OpBinding& b) {
  SceneObject* target = b.target.get();
  if (!target) {
    log_.error("Button binding to '" + b.op + "': target object is absent");
    return false;
  }
  Component* c = target->getComponentByName(b.component);
  if (!c) {
    log_.error("Button binding to '" + b.op + "': '" + target->path() + "' has no " + b.component);
    return false;
  }
  return callOperation(*c, b.op, b.argument());
}

// Queued functions run in order at the end of a step, once the services have had betweenFrames.
void Engine::post(std::function<void()> fn) {
  posted_.push_back(std::move(fn));
}

// --- Delayed calls ---------------------------------------------------------

void Engine::scheduleCall(Component& c, std::function<void(Component&)> fn, std::string name,
                          float seconds) {
  // A negative delay counts as 0. A call scheduled with 0 from onFrame still runs in the same
  // step, because delayed calls come after the frame hooks.
  delayed_.push_back(
      {Ref<Component>(&c), std::move(fn), std::move(name), time_.time + std::max(0.0f, seconds)});
}

void Engine::runDelayedCalls() {
  // Calls added by a running call lie beyond this count and wait for the next step, so a call that
  // reschedules itself with no delay cannot loop forever.
  const std::size_t n = delayed_.size();
  bool ranAny = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!delayed_[i].target || delayed_[i].due > time_.time + kTimeSlack) continue;
    // Target and function are moved out before the call, since it may schedule others and move the
    // storage of delayed_. The emptied target also marks the entry for the sweep below, which
    // removes cancelled calls in the same way.
    Ref<Component> target = std::move(delayed_[i].target);
    auto fn = std::move(delayed_[i].fn);
    ranAny = true;
    if (Component* c = target.get()) fn(*c);
  }
  if (ranAny || n) std::erase_if(delayed_, [](const DelayedCall& d) { return !d.target; });
}

}  // namespace platform
