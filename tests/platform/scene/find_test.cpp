#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/engine_fixture.h"

using namespace platform;
using namespace enginetest;

namespace {

struct Marker : Component {
  explicit Marker(int i = 0) : id(i) {}
  int id;
};
struct SpecialMarker : Marker {
  using Marker::Marker;
};

std::vector<std::string> names(const std::vector<SceneObject*>& objects) {
  std::vector<std::string> out;
  for (SceneObject* o : objects)
    out.push_back(o->name);
  return out;
}

std::vector<int> ids(const std::vector<Marker*>& markers) {
  std::vector<int> out;
  for (Marker* m : markers)
    out.push_back(m->id);
  return out;
}

// Scene order, with the inactive objects marked (x):
//   Keep (persistent)  tag Enemy, Marker 0
//   A                  tag Enemy, Marker 1
//     A1 (x)           tag Enemy, Marker 2
//       A11            tag Enemy, Marker 3    (inactive through its parent)
//     A2               tag Enemy, SpecialMarker 4
//   B                  tag Player, Marker 5 (disabled)
//     Twin             tag Enemy
//   Twin               tag Enemy
class Finds : public EngineTest {
 protected:
  Finds() {
    SceneObject& keep = make("Keep", nullptr, "Enemy");
    keep.addComponent<Marker>(0);
    engine.setPersistent(keep);
    SceneObject& a = make("A", nullptr, "Enemy");
    a.addComponent<Marker>(1);
    SceneObject& a1 = make("A1", &a, "Enemy");
    a1.addComponent<Marker>(2);
    make("A11", &a1, "Enemy").addComponent<Marker>(3);
    make("A2", &a, "Enemy").addComponent<SpecialMarker>(4);
    a1.setActive(false);
    SceneObject& b = make("B", nullptr, "Player");
    b.addComponent<Marker>(5).setEnabled(false);
    make("Twin", &b, "Enemy");
    make("Twin", nullptr, "Enemy");
  }
  SceneObject& make(std::string name, SceneObject* parent, std::string tag) {
    SceneObject& o = engine.createObject(std::move(name), parent);
    o.tag = std::move(tag);
    return o;
  }
};

TEST_F(Finds, SeeActiveObjectsOnlyInSceneOrder) {
  EXPECT_EQ(names(engine.findAllWithTag("Enemy")),
            (std::vector<std::string>{"Keep", "A", "A2", "Twin", "Twin"}));
  EXPECT_EQ(engine.findWithTag("Enemy")->name, "Keep");
  EXPECT_EQ(engine.findWithTag("Player")->name, "B");
  EXPECT_EQ(engine.findWithTag("Nobody"), nullptr);
  EXPECT_EQ(ids(engine.findObjectsOfType<Marker>()), (std::vector<int>{0, 1, 4, 5}));
  EXPECT_EQ(engine.findObjectOfType<SpecialMarker>()->id, 4);
  EXPECT_EQ(engine.findObjectOfType<Marker>()->id, 0);
}

TEST_F(Finds, ByNameAndPath) {
  struct Row {
    const char* query;
    const char* expectedPath;  // null: not found
    const char* expectedIncludingInactive;
  };
  const Row rows[] = {
      {"A2", "A/A2", "A/A2"},
      {"A1", nullptr, "A/A1"},
      {"A11", nullptr, "A/A1/A11"},
      {"Twin", "B/Twin", "B/Twin"},  // first in scene order: the child of B
      {"A/A1/A11", nullptr, "A/A1/A11"},
      {"/A/A2", "A/A2", "A/A2"},
      {"B/Twin", "B/Twin", "B/Twin"},
      {"A/Nope", nullptr, nullptr},
      {"Nope", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.query);
    SceneObject* found = engine.find(row.query);
    SceneObject* any = engine.findIncludingInactive(row.query);
    EXPECT_EQ(found ? found->path() : "-", row.expectedPath ? row.expectedPath : "-");
    EXPECT_EQ(any ? any->path() : "-",
              row.expectedIncludingInactive ? row.expectedIncludingInactive : "-");
  }
}

TEST_F(Finds, FollowActivationAndDestruction) {
  engine.findIncludingInactive("A1")->setActive(true);
  EXPECT_EQ(names(engine.findAllWithTag("Enemy")),
            (std::vector<std::string>{"Keep", "A", "A1", "A11", "A2", "Twin", "Twin"}));
  SceneObject* a = engine.find("A");
  engine.destroy(*a);
  EXPECT_EQ(engine.find("A2"), a->findChild("A2"));  // until the end of the frame
  run(1);
  EXPECT_EQ(engine.find("A"), nullptr);
  EXPECT_EQ(engine.findIncludingInactive("A11"), nullptr);
  EXPECT_EQ(ids(engine.findObjectsOfType<Marker>()), (std::vector<int>{0, 5}));
}

TEST_F(Finds, ComponentQueriesOnOneObjectAndItsFamily) {
  SceneObject* a = engine.find("A");
  EXPECT_EQ(a->getComponent<SpecialMarker>(), nullptr);
  EXPECT_EQ(a->getComponentInChildren<SpecialMarker>()->id, 4);
  EXPECT_EQ(ids(a->getComponentsInChildren<Marker>()), (std::vector<int>{1, 4}));
  EXPECT_EQ(ids(a->getComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4}));
  SceneObject* a11 = engine.findIncludingInactive("A11");
  EXPECT_EQ(a11->getComponentInParent<Marker>()->id, 3);
  EXPECT_EQ(a11->getComponentInChildren<Marker>(), nullptr);  // inactive
  EXPECT_EQ(a11->getComponentInChildren<Marker>(true)->id, 3);
}

// The structure count rises with every change a walk of the scene could see, and with none
// that it could not (a move, a repeated flag), so a list kept from a walk is made again
// exactly when it may be out of date. Each case on a scene of its own: A (a Marker) with its
// child A2, A1 (inactive) with its child A11, B.
TEST(StructureVersion, RisesWithWhatAWalkCouldFindOnly) {
  struct Case {
    const char* what;
    std::function<void(Engine&)> change;
    bool rises;
  };
  const Case cases[] = {
      {"an object placed", [](Engine& e) { e.createObject("New"); }, true},
      {"a child placed", [](Engine& e) { e.createObject("New", e.find("A")); }, true},
      {"a component attached", [](Engine& e) { e.find("B")->addComponent<Marker>(9); }, true},
      {"a component destroyed", [](Engine& e) { e.destroy(*e.find("A")->getComponent<Marker>()); },
       true},
      {"an object destroyed", [](Engine& e) { e.destroy(*e.find("A/A2")); }, true},
      {"an object deactivated", [](Engine& e) { e.find("A/A2")->setActive(false); }, true},
      {"an inactive object activated",
       [](Engine& e) { e.findIncludingInactive("A1")->setActive(true); }, true},
      {"an object given another parent", [](Engine& e) { e.find("A/A2")->setParent(e.find("B")); },
       true},
      {"an object moved",
       [](Engine& e) {
         e.find("A")->transform().setPosition({1, 2, 3});
       },
       false},
      {"an active object activated again", [](Engine& e) { e.find("A")->setActive(true); }, false},
      {"a child of an inactive object deactivated",
       [](Engine& e) { e.findIncludingInactive("A11")->setActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypeRegistry types;
    Engine engine(types);
    engine.log().setSink({});
    SceneObject& a = engine.createObject("A");
    a.addComponent<Marker>(1);
    engine.createObject("A2", &a);
    SceneObject& a1 = engine.createObject("A1");
    engine.createObject("A11", &a1);
    a1.setActive(false);
    engine.createObject("B");
    engine.step(0.1);
    const std::uint64_t before = engine.structureVersion();
    c.change(engine);
    engine.step(0.1);  // destroys take effect at the end of the frame
    EXPECT_EQ(engine.structureVersion() > before, c.rises);
  }
}

}  // namespace
