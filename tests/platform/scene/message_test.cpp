/*
 * Tests calling component operations by name instead of through a C++ type. Component types list
 * their operations in describe(), the fixture registers those types, and the engine finds the
 * method from the name. Three ways in are covered: a message to a whole object, a call on one
 * component, and a stored binding. They differ in how they treat a missing receiver: a message
 * just counts zero, the other two return false and log an error.
 */
#include <gtest/gtest.h>

#include "platform/scene/engine_fixture.h"

using namespace platform;
using namespace enginetest;

namespace {

struct Health : Component {
  std::vector<int> hits;
  int heals = 0;
  void hit(int amount) { hits.push_back(amount); }
  void heal() { ++heals; }
  static void describe(TypeInfo<Health>& t) { t.op("Hit", &Health::hit).op("Heal", &Health::heal); }
};

struct Shield : Component {
  std::vector<int> hits;
  void absorb(int amount) { hits.push_back(amount); }
  // The operation name is independent of the method name: "Hit" leads to absorb here and to hit in
  // Health, so one message reaches both.
  static void describe(TypeInfo<Shield>& t) { t.op("Hit", &Shield::absorb); }
};

// Registered but without operations, so it must be passed over without being counted.
struct Deaf : Component {
  static void describe(TypeInfo<Deaf>&) {}
};

class Messages : public EngineTest {
 protected:
  Messages() {
    types.add<Health>("Health");
    types.add<Shield>("Shield");
    types.add<Deaf>("Deaf");
  }
};

TEST_F(Messages, ReachEveryComponentOfTheObjectThatHasTheOperation) {
  SceneObject& o = engine.createObject("Car");
  Health& health = o.addComponent<Health>();
  o.addComponent<Deaf>();
  Shield& shield = o.addComponent<Shield>();
  o.addComponent<Recorder>(&journal, "unregistered");
  Health& childHealth = engine.createObject("Wheel", &o).addComponent<Health>();
  Health& otherHealth = engine.createObject("Other").addComponent<Health>();

  // Returns the number of components reached: Health and Shield make 2, while Deaf and the
  // unregistered Recorder add nothing.
  EXPECT_EQ(engine.sendMessage(o, "Hit", 5), 2);
  EXPECT_EQ(health.hits, std::vector<int>{5});
  EXPECT_EQ(shield.hits, std::vector<int>{5});
  EXPECT_TRUE(childHealth.hits.empty());  // one object, not its children
  EXPECT_TRUE(otherHealth.hits.empty());

  EXPECT_EQ(engine.sendMessage(o, "Heal"), 1);
  EXPECT_EQ(health.heals, 1);
  EXPECT_EQ(engine.sendMessage(o, "Explode"), 0);
  EXPECT_EQ(engine.log().lineCount(), 0u);  // nobody listening is not an error
}

TEST_F(Messages, CallOperationNamesWhatIsMissing) {
  SceneObject& o = engine.createObject("Car");
  Health& health = o.addComponent<Health>();
  Recorder& unregistered = o.addComponent<Recorder>(&journal, "r");
  EXPECT_TRUE(engine.callOperation(health, "Hit", 3));
  EXPECT_EQ(health.hits, std::vector<int>{3});
  EXPECT_FALSE(engine.callOperation(health, "Fly"));
  EXPECT_TRUE(engine.log().contains("'Car' has no operation 'Fly' on Health"));
  // A type that was not registered has no name to report, so the message describes it in general
  // words.
  EXPECT_FALSE(engine.callOperation(unregistered, "Hit", 1));
  EXPECT_TRUE(engine.log().contains("'Car' has no operation 'Hit' on an unregistered component"));
}

TEST_F(Messages, BindingsCallTheirTargetAndReportWhatIsAbsent) {
  SceneObject& o = engine.createObject("Car");
  Health& health = o.addComponent<Health>();
  OpBinding b;
  b.target = &o;
  b.component = "Health";
  b.op = "Hit";
  b.setArgument(Value(7));
  EXPECT_TRUE(engine.invoke(b));
  EXPECT_EQ(health.hits, std::vector<int>{7});

  // Shield is a registered type, but Car has none, so the error is about the object and not about
  // an unknown type.
  b.component = "Shield";
  EXPECT_FALSE(engine.invoke(b));
  EXPECT_TRUE(engine.log().contains("Button binding to 'Hit': 'Car' has no Shield"));

  engine.destroy(o);
  // The destroy takes effect in this frame. After it o and health dangle, while the binding can
  // still be invoked and reports its target as absent.
  run(1);
  EXPECT_FALSE(engine.invoke(b));
  EXPECT_TRUE(engine.log().contains("Button binding to 'Hit': target object is absent"));
}

}  // namespace
