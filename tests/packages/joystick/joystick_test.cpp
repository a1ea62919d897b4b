/*
 * Exercises on-screen joysticks from a reported deflection to its two effects: a Move or MoveEnd
 * event sent through the shared hub to subscribers, and movement or turning of the target set for
 * each axis. Reports come through reportMove and reportMoveEnd, or by name through holdStick and
 * releaseStick, and targets move as the engine steps. The hub has to be installed on the engine
 * before listeners subscribe. Several tests compare the exact text that Listener writes, so the
 * order of delivery is checked as well as the content.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/packages/joystick/joystick.h"
#include "platform/packages/joystick/joystick_events.h"
#include "platform/scene/engine.h"
#include "platform/scenefile/scene_file.h"

using namespace platform;
using namespace platform::joystick;

namespace {

constexpr double kDt = 1.0 / 60.0;

// Records every event it hears into a log that outlives it, tagged with its
// own label, so a call after its death would show (and would not touch freed
// memory).
struct Listener : Component {
  std::vector<std::string>* log = nullptr;
  std::string label;
  JoystickSubscription moveSub;
  JoystickSubscription endSub;

  // Tying both subscriptions to the enabled state means a disabled listener holds none, and
  // enabling it again makes fresh ones.
  void onEnabled() override {
    moveSub = subscribe(*this, JoystickEventKind::Move,
                        [this](const JoystickEvent& e) { record("move", e); });
    endSub = subscribe(*this, JoystickEventKind::MoveEnd,
                       [this](const JoystickEvent& e) { record("end", e); });
  }
  void onDisabled() override {
    moveSub.unsubscribe();
    endSub.unsubscribe();
  }
  void record(const char* kind, const JoystickEvent& e) {
    // Axes are written as whole hundredths, cut toward zero, so -0.25 becomes -25 and the text can
    // be compared exactly.
    log->push_back(label + " " + kind + " " + std::string(e.name) + " " +
                   std::to_string(static_cast<int>(e.x * 100)) + " " +
                   std::to_string(static_cast<int>(e.y * 100)));
  }
};

struct Plain : Component {};

struct Fixture {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  JoystickEvents* hub = nullptr;
  std::vector<std::string> log;

  Fixture() {
    registerJoystickTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    hub = &installJoysticks(*engine);
  }
  // Leaves joystickName alone, so the stick goes by its object's name in events and lookups.
  Joystick& stick(const std::string& name) {
    return engine->createObject(name).addComponent<Joystick>();
  }
  Listener& listener(const std::string& label) {
    SceneObject& o = engine->createObject(label);
    Listener& l = o.addComponent<Listener>();
    // onEnabled ran inside addComponent, before the log was set: nothing fired yet.
    l.log = &log;
    l.label = label;
    return l;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine->step(kDt);
  }
};

}  // namespace

TEST(JoystickEvents, MoveAndMoveEndReachSubscribersWithNameAndAxes) {
  Fixture f;
  Joystick& stick = f.stick("playerjoystick");
  f.listener("a");
  f.listener("b");
  EXPECT_TRUE(stick.reportMove(0.5f, -0.25f));
  EXPECT_TRUE(stick.reportMoveEnd());
  // Listeners a and b subscribed in that order, and both hear the move before either hears the
  // end. An end carries zero axes, not the last deflection.
  EXPECT_EQ(f.log, (std::vector<std::string>{
                       "a move playerjoystick 50 -25", "b move playerjoystick 50 -25",
                       "a end playerjoystick 0 0", "b end playerjoystick 0 0"}));
  // A second release without a move is not an event.
  EXPECT_FALSE(stick.reportMoveEnd());
  EXPECT_EQ(f.log.size(), 4u);
}

TEST(JoystickEvents, UnsubscribedDisabledAndDestroyedSubscribersHearNothing) {
  Fixture f;
  Joystick& stick = f.stick("stick");
  Listener& stays = f.listener("stays");
  Listener& leaves = f.listener("leaves");
  Listener& disabled = f.listener("disabled");
  Listener& destroyed = f.listener("destroyed");
  (void)stays;
  // Three listeners leave in three ways: by dropping the handles, by disabling the component and
  // by destroying its object. The first listener keeps its Move and MoveEnd subscriptions, which
  // are the two counted at the end.
  leaves.moveSub.unsubscribe();
  leaves.endSub.unsubscribe();
  disabled.setEnabled(false);
  f.engine->destroy(destroyed.sceneObject());
  f.frames(1);  // the destruction takes effect at the end of the frame

  stick.reportMove(1.0f, 0.0f);
  stick.reportMoveEnd();
  EXPECT_EQ(f.log, (std::vector<std::string>{"stays move stick 100 0", "stays end stick 0 0"}));
  EXPECT_EQ(f.hub->subscriberCount(), 2u);
}

TEST(JoystickEvents, AnOwnedSubscriptionDiesWithItsOwnerEvenIfTheHandleLivesOn) {
  Fixture f;
  Joystick& stick = f.stick("stick");
  SceneObject& o = f.engine->createObject("owner");
  Component& owner = o.addComponent<Plain>();
  int calls = 0;
  // The handle lives outside the owner, so it is the owner argument that ties the subscription to
  // the component. The callback has counted once before the destruction and must not count again.
  JoystickSubscription leaked = f.hub->onMove([&](const JoystickEvent&) { ++calls; }, &owner);
  stick.reportMove(0.1f, 0.1f);
  EXPECT_EQ(calls, 1);
  f.engine->destroy(o);
  f.frames(1);
  stick.reportMove(0.2f, 0.2f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(leaked.active());
}

TEST(JoystickEvents, SubscribersMayUnsubscribeAndSubscribeDuringDelivery) {
  Fixture f;
  std::vector<std::string> heard;
  JoystickSubscription first, second, late;
  // The callback goes on using its captures after ending its own subscription, so the hub has to
  // keep it alive until it returns. A subscriber added during a delivery waits for the next one:
  // the first emit gives first alone, the second adds late.
  first = f.hub->onMove([&](const JoystickEvent&) {
    heard.push_back("first");
    first.unsubscribe();   // itself, while it runs
    second.unsubscribe();  // one that has not run yet in this delivery
    late = f.hub->onMove([&](const JoystickEvent&) { heard.push_back("late"); });
  });
  second = f.hub->onMove([&](const JoystickEvent&) { heard.push_back("second"); });
  f.hub->emit(JoystickEventKind::Move, {"s", 0, 0});
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
  f.hub->emit(JoystickEventKind::Move, {"s", 0, 0});
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
  EXPECT_EQ(f.hub->subscriberCount(), 1u);
}

TEST(JoystickEvents, TheHandleEndsTheSubscriptionWhenItGoes) {
  Fixture f;
  int calls = 0;
  {
    JoystickSubscription s = f.hub->onMoveEnd([&](const JoystickEvent&) { ++calls; });
    // Moving hands over the one subscription, so the event below is counted once and not twice;
    // when the block ends, moved goes and the second emit reaches nobody.
    JoystickSubscription moved = std::move(s);
    EXPECT_TRUE(moved.active());
    EXPECT_FALSE(s.active());
    JoystickSubscription copy = moved;  // a copy is a fresh, empty handle
    EXPECT_FALSE(copy.active());
    f.hub->emit(JoystickEventKind::MoveEnd, {"s", 0, 0});
  }
  f.hub->emit(JoystickEventKind::MoveEnd, {"s", 0, 0});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.hub->subscriberCount(), 0u);
}

TEST(JoystickEvents, SubscribingWithoutThemInstalledIsReportedAndHarmless) {
  TypeRegistry types;
  // The types are registered but no hub is installed. Subscribing then gives an inactive handle
  // and a logged message, so the listener's log pointer, still null here, is never used.
  registerJoystickTypes(types);
  Engine engine(types);
  engine.log().setSink({});
  engine.log().setCapture(true);
  SceneObject& o = engine.createObject("handler");
  Listener& l = o.addComponent<Listener>();
  EXPECT_FALSE(l.moveSub.active());
  EXPECT_TRUE(engine.log().contains("'handler' cannot hear joysticks"));
  Joystick& stick = engine.createObject("stick").addComponent<Joystick>();
  EXPECT_TRUE(stick.reportMove(1, 0));  // nobody to tell, but the stick still works
}

TEST(Joystick, FindsByNameOnlyActiveEnabledJoysticksAndHiddenOnesIgnoreReports) {
  Fixture f;
  Joystick& named = f.stick("obj");
  named.joystickName = "playerjoystick";
  Joystick& other = f.stick("camerajoystick");
  EXPECT_EQ(findJoystick(*f.engine, "playerjoystick"), &named);
  EXPECT_EQ(findJoystick(*f.engine, "camerajoystick"), &other);
  // A set joystickName replaces the object's name instead of adding to it, so obj finds nothing.
  EXPECT_EQ(findJoystick(*f.engine, "obj"), nullptr);
  EXPECT_FALSE(holdStick(*f.engine, "nosuchstick", 1, 1));
  EXPECT_FALSE(releaseStick(*f.engine, "nosuchstick"));

  other.sceneObject().setActive(false);
  EXPECT_EQ(findJoystick(*f.engine, "camerajoystick"), nullptr);
  f.listener("l");
  EXPECT_FALSE(other.reportMove(1, 1));
  EXPECT_TRUE(f.log.empty());
}

TEST(Joystick, AxesAreClampedAndHidingAHeldStickEndsTheMove) {
  Fixture f;
  Joystick& stick = f.stick("stick");
  f.listener("l");
  stick.reportMove(3.0f, -2.0f);
  EXPECT_FLOAT_EQ(stick.horizontal(), 1.0f);
  EXPECT_FLOAT_EQ(stick.vertical(), -1.0f);
  // Hiding the object has to send the MoveEnd that a release would have sent; otherwise listeners
  // would never learn that the stick was let go.
  stick.sceneObject().setActive(false);
  EXPECT_FALSE(stick.held());
  EXPECT_EQ(f.log, (std::vector<std::string>{"l move stick 100 -100", "l end stick 0 0"}));
}

namespace {

struct AxisCase {
  const char* name;
  AxisAction action;
  Vec3 targetEuler;  // the target's starting rotation
  Vec3 expectedPosition;
  float expectedHeading;
};

}  // namespace

TEST(Joystick, EachAxisMovesOrTurnsItsTargetWhileHeld) {
  // The target faces +X (heading 90); half deflection at speed 10 for one second.
  const AxisCase cases[] = {
      {"world up", AxisAction::MoveWorldUp, {0, 90, 0}, {0, 5, 0}, 90},
      {"local forward", AxisAction::MoveLocalForward, {0, 90, 0}, {5, 0, 0}, 90},
      {"local right", AxisAction::MoveLocalRight, {0, 90, 0}, {0, 0, -5}, 90},
      {"turn", AxisAction::Turn, {0, 90, 0}, {0, 0, 0}, 95},
      {"none", AxisAction::None, {0, 90, 0}, {0, 0, 0}, 90},
  };
  // Each case expects 0.5 x 10 x 1 = 5 units or degrees. For a target facing +X, local forward is
  // +X and local right is -Z, and a turn takes the heading from 90 to 95.
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    SceneObject& target = f.engine->createObject("target");
    target.transform().setEulerAngles(c.targetEuler);
    Joystick& stick = f.stick("stick");
    stick.verticalTarget = &target;
    stick.verticalAction = c.action;
    stick.verticalSpeed = 10.0f;
    // As the scenario runner's `stick stick 0 0.5 1` does it.
    for (int i = 0; i < 60; ++i) {
      ASSERT_TRUE(holdStick(*f.engine, "stick", 0.0f, 0.5f));
      f.frames(1);
    }
    ASSERT_TRUE(releaseStick(*f.engine, "stick"));
    EXPECT_FALSE(stick.held());
    f.frames(30);  // released: nothing moves any more
    const Vec3 p = target.transform().position();
    EXPECT_NEAR(p.x, c.expectedPosition.x, 1e-3);
    EXPECT_NEAR(p.y, c.expectedPosition.y, 1e-3);
    EXPECT_NEAR(p.z, c.expectedPosition.z, 1e-3);
    EXPECT_NEAR(target.transform().eulerAngles().y, c.expectedHeading, 1e-2);
  }
}

TEST(Joystick, HorizontalAndVerticalAxesDriveTheirOwnTargetsAndModesChangeFromCode) {
  Fixture f;
  SceneObject& body = f.engine->createObject("body");
  SceneObject& turret = f.engine->createObject("turret");
  Joystick& stick = f.stick("stick");
  stick.horizontalTarget = &turret;
  stick.horizontalAction = AxisAction::Turn;
  stick.horizontalSpeed = 90.0f;
  stick.verticalTarget = &body;
  stick.setVerticalAction(AxisAction::MoveWorldUp);
  stick.setVerticalSpeed(30.0f);
  // Thirty frames are half a second: 30 units a second raise the body by 15, and 90 degrees a
  // second turn the turret by 45.
  for (int i = 0; i < 30; ++i) {
    stick.reportMove(1.0f, 1.0f);
    f.frames(1);
  }
  EXPECT_NEAR(body.transform().position().y, 15.0f, 1e-3);
  EXPECT_NEAR(turret.transform().eulerAngles().y, 45.0f, 1e-2);
  // The turret must only turn: the vertical axis moves the body and leaves this target where it
  // was.
  EXPECT_NEAR(glm::length(turret.transform().position()), 0.0f, 1e-6);

  // Scene bindings switch the mode by the enum's index and set the speed.
  ASSERT_TRUE(f.engine->callOperation(stick, "setVerticalAction",
                                      Value(static_cast<int>(AxisAction::MoveLocalForward))));
  ASSERT_TRUE(f.engine->callOperation(stick, "setVerticalSpeed", Value(50.0f)));
  EXPECT_EQ(stick.verticalAction, AxisAction::MoveLocalForward);
  EXPECT_FLOAT_EQ(stick.verticalSpeed, 50.0f);
  f.engine->log().setCapture(true);
  // 17 matches no axis action, so the call is logged and the previous mode stays in force.
  f.engine->callOperation(stick, "setVerticalAction", Value(17));
  EXPECT_EQ(stick.verticalAction, AxisAction::MoveLocalForward);
  EXPECT_TRUE(f.engine->log().contains("no axis action 17"));
}

TEST(Joystick, APausedGameHoldsTheTarget) {
  Fixture f;
  SceneObject& target = f.engine->createObject("target");
  Joystick& stick = f.stick("stick");
  stick.verticalTarget = &target;
  stick.verticalAction = AxisAction::MoveWorldUp;
  // With time scaled to 0 the frames still run and the stick is still reported as pushed, but the
  // target must stay at height 0.
  f.engine->time().timeScale = 0.0f;
  for (int i = 0; i < 30; ++i) {
    stick.reportMove(0.0f, 1.0f);
    f.frames(1);
  }
  EXPECT_FLOAT_EQ(target.transform().position().y, 0.0f);
}

TEST(JoystickTypes, AJoystickAndItsAxisSettingsLoadFromASceneFile) {
  Fixture f;
  // The target is given by object name and the action by its enum name, both of which the loader
  // has to resolve.
  const char* scene = R"({"objects": [
      {"name": "heli"},
      {"name": "stick", "components": [{"type": "Joystick", "fields": {
         "joystickName": "playerjoystick", "verticalTarget": {"ref": "heli"},
         "verticalAction": "MoveWorldUp", "verticalSpeed": 30}}]}]})";
  BuiltScene built;
  std::vector<SceneError> errors;
  ASSERT_TRUE(
      SceneFileLoader(*f.engine).build(nlohmann::json::parse(scene), "j.json", built, errors))
      << (errors.empty() ? "" : errors[0].text());
  // The loader leaves the objects in built.roots; they are moved into the engine before the stick
  // is looked up by name.
  f.engine->placeRoots(std::move(built.roots));
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(holdStick(*f.engine, "playerjoystick", 0.0f, 1.0f));
    f.frames(1);
  }
  // Half a second at full deflection and speed 30 gives 15.
  EXPECT_NEAR(f.engine->find("heli")->transform().position().y, 15.0f, 1e-3);
}
