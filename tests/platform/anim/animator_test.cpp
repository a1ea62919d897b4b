/*
 * Checks the named parameters an Animator holds: typed values, triggers that stay set until reset,
 * and refusal to change a name's kind. A fixture builds a fresh engine with one object, "robot",
 * and the tests talk to its Animator directly, through registered operations, or through the type
 * registry. The captured log serves as a second result: silent operations must leave it empty, and
 * refused ones must add a line each.
 */
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/scene/engine.h"

using namespace platform;

namespace {
struct AnimatorTest : ::testing::Test {
  AnimatorTest() {
    // The Animator type is registered before the engine is built on this registry; the field and
    // operation tests below look it up by name.
    registerAnimTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    engine->log().setCapture(true);
    anim = &engine->createObject("robot").addComponent<Animator>();
  }
  // Declared before the engine so that it is destroyed after it, since the engine was constructed
  // from this registry.
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  Animator* anim = nullptr;
};
}  // namespace

TEST_F(AnimatorTest, ParametersRoundTripAndUnknownNamesReadAsDefaults) {
  EXPECT_FALSE(anim->getBool("flymode"));
  EXPECT_EQ(anim->getFloat("horizontal"), 0.0f);
  EXPECT_EQ(anim->getInteger("state"), 0);
  EXPECT_FALSE(anim->isTriggerSet("fireplay"));
  EXPECT_EQ(anim->parameterCount(), 0u);

  anim->setBool("flymode", true);
  anim->setFloat("horizontal", -0.75f);
  anim->setFloat("runspeed", 1.0f);
  anim->setInteger("state", 3);
  anim->setTrigger("fireplay");
  EXPECT_TRUE(anim->getBool("flymode"));
  EXPECT_EQ(anim->getFloat("horizontal"), -0.75f);
  EXPECT_EQ(anim->getFloat("runspeed"), 1.0f);
  EXPECT_EQ(anim->getInteger("state"), 3);
  EXPECT_TRUE(anim->isTriggerSet("fireplay"));
  // Five distinct names have been set. The reads of unknown names above added none, or the count
  // of 0 checked earlier would have failed.
  EXPECT_EQ(anim->parameterCount(), 5u);
  EXPECT_EQ(anim->parameterKind("state"), AnimParamKind::Int);

  anim->setBool("flymode", false);
  anim->setFloat("horizontal", 0.5f);
  EXPECT_FALSE(anim->getBool("flymode"));
  EXPECT_EQ(anim->getFloat("horizontal"), 0.5f);
  // Reading a name as another kind gives that kind's default, not a reinterpretation.
  EXPECT_EQ(anim->getFloat("state"), 0.0f);
  EXPECT_FALSE(anim->getBool("horizontal"));
  EXPECT_EQ(engine->log().lineCount(), 0u);
}

TEST_F(AnimatorTest, TriggersStayUntilResetAndCountEverySet) {
  anim->setTrigger("fireplay");
  engine->step(1.0 / 60);
  EXPECT_TRUE(anim->isTriggerSet("fireplay"));
  anim->setTrigger("fireplay");
  // Setting a trigger that is already set still counts: two sets with no reset between them give
  // 2.
  EXPECT_EQ(anim->triggerCount("fireplay"), 2);
  anim->resetTrigger("fireplay");
  EXPECT_FALSE(anim->isTriggerSet("fireplay"));
  // Reset clears the flag but keeps the count, so a reader can detect a set that was already
  // reset.
  EXPECT_EQ(anim->triggerCount("fireplay"), 2);
  EXPECT_EQ(anim->triggerCount("other"), 0);

  // Scene bindings reach triggers through registered operations.
  EXPECT_TRUE(engine->callOperation(*anim, "setTrigger", Value("jump")));
  EXPECT_TRUE(anim->isTriggerSet("jump"));
  EXPECT_TRUE(engine->callOperation(*anim, "resetTrigger", Value("jump")));
  EXPECT_FALSE(anim->isTriggerSet("jump"));
}

TEST_F(AnimatorTest, SettingAnotherKindUnderAnExistingNameIsAnErrorAndChangesNothing) {
  anim->setBool("start", true);
  anim->setFloat("start", 2.0f);
  anim->setTrigger("start");
  EXPECT_TRUE(anim->getBool("start"));
  EXPECT_EQ(anim->parameterKind("start"), AnimParamKind::Bool);
  EXPECT_EQ(anim->parameterCount(), 1u);
  // One line for the refused float and one for the refused trigger; the first setBool logs
  // nothing.
  ASSERT_EQ(engine->log().lineCount(), 2u);
  EXPECT_TRUE(
      engine->log().contains("Animator on 'robot': parameter 'start' is a bool, not a float"));
}

TEST_F(AnimatorTest, RegisteredSpeedAndCopiesStartWithoutParameters) {
  const TypeDesc* d = types.find("Animator");
  ASSERT_NE(d, nullptr);
  const FieldDesc* speed = d->findField("speed");
  ASSERT_NE(speed, nullptr);
  ASSERT_TRUE(speed->set(anim, Value(0.5f)));
  EXPECT_EQ(anim->speed, 0.5f);

  anim->setBool("start", true);
  // The copy takes the registered field speed, but parameters are run-time state and stay with the
  // original.
  SceneObject* copy = engine->instantiate(anim->sceneObject());
  ASSERT_NE(copy, nullptr);
  Animator* other = copy->getComponent<Animator>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->speed, 0.5f);
  EXPECT_FALSE(other->getBool("start"));
  EXPECT_TRUE(anim->getBool("start"));
}
