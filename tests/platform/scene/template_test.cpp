/*
 * Checks what engine.instantiate produces from a tree of objects, mostly a detached one used as a
 * template. The fixture builds that tree with references to its own objects, to a scene object and
 * to another template. Each test copies it and looks at where references lead, which callbacks
 * reach the journal, what pose results, or what is logged. Raw pointers to the source objects stay
 * in the fixture, so a test can tell a copy from its source.
 */
#include <gtest/gtest.h>

#include "platform/scene/engine_fixture.h"

using namespace platform;
using namespace enginetest;

namespace {

/// A registered component made of references of every kind.
struct Link : Component {
  Ref<SceneObject> target;
  Ref<Link> peer;
  std::vector<Ref<SceneObject>> list;
  OpBinding binding;
  TemplateRef spawn;
  int number = 0;
  static void describe(TypeInfo<Link>& t) {
    t.field("target", &Link::target)
        .field("peer", &Link::peer)
        .field("list", &Link::list)
        .field("binding", &Link::binding)
        .field("spawn", &Link::spawn)
        .field("number", &Link::number);
  }
};

/// Not registered: cannot be copied.
struct Unregistered : Component {};

class Templates : public EngineTest {
 protected:
  Templates() {
    types.add<Link>("Link");
    types.define<Recorder>("Recorder");
    // T ─┬─ A ── A1
    //    └─ B
    tree = detached(engine, "T");
    a = &tree->addChild(detached(engine, "A"));
    a1 = &a->addChild(detached(engine, "A1"));
    b = &tree->addChild(detached(engine, "B"));
    b->tag = "Enemy";
    a1->transform().setLocalPosition({1, 2, 3});
    rootLink = &tree->addComponent<Link>();
    bLink = &b->addComponent<Link>();
    rootLink->target = a1;
    rootLink->peer = bLink;
    // One entry for each case a list must handle: an object inside the tree, one outside it, and
    // the tree's own root. In a copy the first and last must become the copy's A and root, while
    // the middle one stays as it is.
    rootLink->list = {Ref<SceneObject>(a), Ref<SceneObject>(&outside),
                      Ref<SceneObject>(tree.get())};
    rootLink->binding.target = b;
    rootLink->binding.component = "Link";
    rootLink->binding.op = "Fire";
    rootLink->binding.setArgument(Value(a1));
    rootLink->spawn.object = otherTemplate.get();
    rootLink->number = 42;
    bLink->target = &outside;
    // With rootLink->peer this closes a cycle between two components. The root's link refers to
    // B's, and B's refers back, so whichever is copied first refers to a component whose copy does
    // not exist yet.
    bLink->peer = rootLink;
    a1->addComponent<Recorder>(&journal, "a1");
  }

  // Member initialisers run before the constructor body, so outside and otherTemplate already
  // exist when the body links to them. The tree is assigned in the body, which is why the raw
  // pointers start as null.
  SceneObject& outside = engine.createObject("Outside");
  std::unique_ptr<SceneObject> otherTemplate = detached(engine, "Other");
  std::unique_ptr<SceneObject> tree;
  SceneObject* a = nullptr;
  SceneObject* a1 = nullptr;
  SceneObject* b = nullptr;
  Link* rootLink = nullptr;
  Link* bLink = nullptr;
};

TEST_F(Templates, CopyReferencesPointIntoTheCopyAndOutsideOnesStay) {
  SceneObject* copy = engine.instantiate(*tree);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, tree.get());
  SceneObject* ca = copy->findChild("A");
  SceneObject* ca1 = copy->findChild("A/A1");
  SceneObject* cb = copy->findChild("B");
  ASSERT_TRUE(ca && ca1 && cb);
  EXPECT_NE(ca1, a1);

  Link* cl = copy->getComponent<Link>();
  Link* cbl = cb->getComponent<Link>();
  ASSERT_TRUE(cl && cbl);
  EXPECT_EQ(cl->target.get(), ca1);
  EXPECT_EQ(cl->peer.get(), cbl);
  ASSERT_EQ(cl->list.size(), 3u);
  EXPECT_EQ(cl->list[0].get(), ca);
  EXPECT_EQ(cl->list[1].get(), &outside);
  EXPECT_EQ(cl->list[2].get(), copy);
  EXPECT_EQ(cl->binding.target.get(), cb);
  EXPECT_EQ(cl->binding.op, "Fire");
  EXPECT_EQ(*cl->binding.argument().as<Object*>(), ca1);  // an object argument is remapped too
  // The other template is not part of the copied tree, so the reference to it is kept rather than
  // followed and copied.
  EXPECT_EQ(cl->spawn.get(), otherTemplate.get());
  EXPECT_EQ(cl->number, 42);
  EXPECT_EQ(cbl->target.get(), &outside);
  EXPECT_EQ(cbl->peer.get(), cl);

  // The template is untouched.
  EXPECT_EQ(rootLink->target.get(), a1);
  EXPECT_EQ(rootLink->peer.get(), bLink);
  EXPECT_EQ(bLink->peer.get(), rootLink);
  EXPECT_EQ(rootLink->list[2].get(), tree.get());
}

TEST_F(Templates, TheCopyIsLiveWithTheTemplatesSettings) {
  SceneObject* copy = engine.instantiate(*tree);
  EXPECT_EQ(journal, (Journal{"a1:created", "a1:enabled"}));  // the copy's, not the template's
  EXPECT_TRUE(copy->inScene());
  EXPECT_FALSE(tree->inScene());
  EXPECT_EQ(copy->findChild("B")->tag, "Enemy");
  EXPECT_EQ(copy->findChild("A/A1")->transform().localPosition(), Vec3(1, 2, 3));
  // The template's B carries the same tag but is not in the scene, so the search can only find the
  // copy's.
  EXPECT_EQ(engine.findWithTag("Enemy"), copy->findChild("B"));
  frame(1);
  EXPECT_EQ(journal,
            (Journal{"a1:created", "a1:enabled", "--", "a1:first", "a1:frame", "a1:after"}));

  // Inactive and disabled parts stay so in the copy.
  b->setActive(false);
  // The changes are made to the template after the first copy, so the second one shows that
  // instantiate reads the current state. A1 is still active, so its component gets onCreated;
  // being disabled, it gets no onEnabled.
  a1->getComponent<Recorder>()->setEnabled(false);
  journal.clear();
  SceneObject* second = engine.instantiate(*tree);
  EXPECT_EQ(journal, (Journal{"a1:created"}));
  EXPECT_FALSE(second->findChild("B")->activeSelf());
  EXPECT_FALSE(second->findChild("A/A1")->getComponent<Recorder>()->enabled());
}

TEST_F(Templates, CopyUnderAnInactiveParentIsCreatedWhenTheParentIsActivated) {
  SceneObject& holder = engine.createObject("Holder");
  holder.setActive(false);
  // The copy is attached before its callbacks are due: under an inactive parent even onCreated
  // waits, whereas a disabled component on an active object gets it at once.
  SceneObject* copy = engine.instantiate(*tree, &holder);
  EXPECT_EQ(copy->parent(), &holder);
  EXPECT_TRUE(journal.empty());
  holder.setActive(true);
  EXPECT_EQ(journal, (Journal{"a1:created", "a1:enabled"}));
}

TEST_F(Templates, CopyPosesUnderARotatedScaledParent) {
  SceneObject& parent = engine.createObject("Parent");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  parent.transform().setLocalScale(Vec3(2.0f));
  tree->transform().setLocalPosition({1, 0, 0});
  tree->transform().setLocalScale(Vec3(3.0f));

  // With a parent only: the template's local pose, under the parent.
  SceneObject* local = engine.instantiate(*tree, &parent);
  EXPECT_EQ(local->transform().localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(local->transform().localScale(), Vec3(3.0f));

  // At a world pose: exactly there, with the template's scale in the world.
  const Vec3 at(4, 5, 6);
  const Quat turn = quatFromEuler({0, 45, 0});
  SceneObject* placed = engine.instantiate(*tree, at, turn, &parent);
  EXPECT_EQ(placed->parent(), &parent);
  const Vec3 p = placed->transform().position();
  EXPECT_NEAR(glm::distance(p, at), 0.0f, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(placed->transform().rotation(), turn)), 1.0f, 1e-5f);
  const Vec3 s = placed->transform().lossyScale();
  // The template's scale of 3 is kept in the world, so under a parent scaled 2 the local scale has
  // to come out as 1.5.
  EXPECT_NEAR(glm::distance(s, Vec3(3.0f)), 0.0f, 1e-5f);

  // As a root.
  SceneObject* root = engine.instantiate(*tree, at, turn);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(root->transform().localPosition(), at);
}

TEST_F(Templates, AComponentThatCannotBeCopiedIsLeftOutWithAnError) {
  a->addComponent<Unregistered>();
  SceneObject* copy = engine.instantiate(*tree);
  // The path in the message is that of the source object, T/A, which is where the component has to
  // be looked for.
  EXPECT_TRUE(engine.log().contains("Instantiate: component of 'T/A' cannot be copied"));
  EXPECT_EQ(copy->findChild("A")->getComponent<Unregistered>(), nullptr);
  EXPECT_NE(copy->getComponent<Link>(), nullptr);  // the rest is there
}

TEST_F(Templates, ALiveObjectCanBeCopiedToo) {
  // The move leaves tree null, so the test goes on through live. The objects themselves only
  // change owner, which keeps rootLink valid for the comparison below.
  SceneObject& live = engine.place(std::move(tree));
  SceneObject* copy = engine.instantiate(*live.findChild("B"));
  Link* l = copy->getComponent<Link>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->peer.get(), rootLink);  // outside the copied subtree: stays
  EXPECT_EQ(copy->parent(), nullptr);
  // The live B and its copy both count, since both are now in the scene.
  EXPECT_EQ(engine.findAllWithTag("Enemy").size(), 2u);
}

}  // namespace
