/*
 * Follows references that observe an Object without keeping it alive and read as null once it is
 * destroyed. The cases take them through copies, moves, assignments, conversion to base types and
 * copying of the target itself. The last case keeps one in a static, which outlives both the
 * component and the engine that owned it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/ref.h"
#include "platform/scene/engine.h"

using namespace platform;

namespace {

struct Thing : Object {
  int value = 0;
};
struct Special : Thing {};

TEST(Ref, ReadsAsAbsentOnceTheTargetIsGone) {
  auto thing = std::make_unique<Thing>();
  Ref<Thing> ref(thing.get());
  Ref<Thing> copy = ref;
  Ref<Thing> moved = std::move(copy);
  EXPECT_EQ(ref.get(), thing.get());
  EXPECT_EQ(moved.get(), thing.get());
  EXPECT_FALSE(ref.dangling());
  thing.reset();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(moved);
  EXPECT_TRUE(ref.dangling());  // set once, target gone since

  Ref<Thing> never;
  EXPECT_FALSE(never);
  // dangling() tells a lost target from one that was never set, so a default or null reference
  // does not count.
  EXPECT_FALSE(never.dangling());
  Ref<Thing> fromNull(nullptr);
  EXPECT_FALSE(fromNull.dangling());
}

TEST(Ref, OutlivesTargetsThroughAssignments) {
  auto a = std::make_unique<Thing>();
  auto b = std::make_unique<Thing>();
  Ref<Thing> r(a.get());
  Ref<Thing> s(b.get());
  r = s;  // a is no longer observed by r
  Ref<Thing>& same = r;
  // Going through the alias makes source and destination one object; letting go of the old target
  // before reading the new one would lose b here.
  r = same;  // self-assignment keeps the target
  EXPECT_EQ(r.get(), b.get());
  a.reset();
  EXPECT_EQ(r.get(), b.get());
  s = std::move(r);
  EXPECT_EQ(s.get(), b.get());
  b.reset();
  EXPECT_FALSE(s);
  // An explicit reset forgets the target altogether, so a reference that was dangling no longer
  // is.
  s.reset();
  EXPECT_FALSE(s.dangling());
}

TEST(Ref, ConvertsToABaseAndComparesByTarget) {
  Special special;
  Ref<Special> derived(&special);
  Ref<Thing> base = derived;
  Ref<Object> object = base;
  EXPECT_EQ(base.get(), &special);
  EXPECT_TRUE(base == derived.get());
  EXPECT_TRUE(object == static_cast<Object*>(&special));
  Ref<Thing> other(&special);
  EXPECT_TRUE(base == other);
  EXPECT_EQ(&*base, &special);
  base->value = 7;
  EXPECT_EQ(special.value, 7);
}

TEST(Ref, ACopiedObjectHasItsOwnIdentity) {
  auto original = std::make_unique<Thing>();
  original->value = 3;
  Ref<Thing> ref(original.get());
  auto copy = std::make_unique<Thing>(*original);
  Thing assigned;
  assigned = *original;
  EXPECT_EQ(copy->value, 3);
  // Copying carries the value over but not the block through which references observe an object.
  // If the two shared one, the copy's death would empty ref as well.
  EXPECT_NE(copy->refBlock(), original->refBlock());
  EXPECT_NE(assigned.refBlock(), original->refBlock());
  copy.reset();
  EXPECT_EQ(ref.get(), original.get());  // the copy's death is not the original's
}

// A process-wide reference to a component, as singletons keep them.
struct Singleton : Component {
  static Ref<Singleton> instance;
  // The newest component takes over the static, which is how "S2" makes it valid again after the
  // first one is gone.
  void onCreated() override { instance = this; }
};
Ref<Singleton> Singleton::instance;

TEST(Ref, StaticReferenceToADestroyedComponentReadsAsAbsent) {
  TypeRegistry types;
  {
    // The inner scope ends the engine's life while the registry it was built on and the static
    // reference both live on.
    Engine engine(types);
    SceneObject& o = engine.createObject("S");
    Singleton& s = o.addComponent<Singleton>();
    EXPECT_EQ(Singleton::instance.get(), &s);
    engine.destroy(o);
    EXPECT_EQ(Singleton::instance.get(), &s);  // until the end of the frame
    engine.step(0.1);
    EXPECT_FALSE(Singleton::instance);

    engine.createObject("S2").addComponent<Singleton>();
    EXPECT_TRUE(Singleton::instance);
  }
  // The engine, and everything in it, is gone; the static reference is not.
  EXPECT_FALSE(Singleton::instance);
  EXPECT_TRUE(Singleton::instance.dangling());
}

}  // namespace
