/*
 * Runs one-line pose expectations against a two-object hierarchy and checks both the returned
 * status and the exact message. Each table row gets a fresh PoseEnv, whose constructor builds the
 * scene in code, so a script needs no load-scene line. The rows cover hits, misses beyond the
 * tolerance and malformed lines for both position and rotation.
 */
#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"

using namespace platform;

namespace {

// A parent turned and moved, so the child's world pose differs from its local one.
struct PoseEnv {
  TypeRegistry types;
  // The engine takes the registry and the runner takes the engine, so the declaration order of
  // these members is also the required construction order.
  Engine engine{types};
  ScenarioRunner runner{engine, 1.0 / 60.0};
  std::string message;

  PoseEnv() {
    engine.log().setSink({});
    SceneObject& base = engine.createObject("Base");
    base.transform().setPosition({10, 0, 0});
    base.transform().setEulerAngles({0, 90, 0});
    SceneObject& arm = engine.createObject("Arm", &base);
    arm.transform().setLocalPosition({0, 2, 5});
    arm.transform().setLocalEulerAngles({0, 275, 0});
  }
  ScriptStatus run(const std::string& line) { return runner.run(line, "s", message); }
};

}  // namespace

TEST(PoseExpectations, WorldPoseWithinTolerance) {
  struct Case {
    const char* line;
    ScriptStatus status;
    const char* message;
  };
  // The tolerance defaults to 0.01 and holds per axis: 15.009 and 1.991 are each 0.009 off and
  // pass, although the straight distance is about 0.0127. An optional last argument replaces it,
  // as with 15.4 against 15 within 0.5.
  const Case cases[] = {
      // The arm's world position: 5 units along the base's forward (+x) from (10, 0, 0).
      {"expect-position Base/Arm 15 2 0", ScriptStatus::Passed, ""},
      {"expect-position Arm 15.009 1.991 0", ScriptStatus::Passed, ""},
      {"expect-position Arm 15.02 2 0", ScriptStatus::Failed,
       "s:1: expected 'Arm' at (15.02, 2, 0) within 0.01, got (15, 2, 0)"},
      {"expect-position Arm 15.4 2 0 0.5", ScriptStatus::Passed, ""},
      // 90 + 275 = 365: the engine reads 5; -355 and 365 are the same heading.
      {"expect-rotation Arm 0 5 0", ScriptStatus::Passed, ""},
      {"expect-rotation Arm 360 -355 0.005", ScriptStatus::Passed, ""},
      {"expect-rotation Arm 0 4.9 0", ScriptStatus::Failed,
       "s:1: expected 'Arm' turned to (0, 4.9, 0) within 0.01, got (0, 5, 0)"},
      {"expect-rotation Arm 0 4.9 0 0.2", ScriptStatus::Passed, ""},
      {"expect-position Nowhere 0 0 0", ScriptStatus::Malformed, "s:1: unknown path 'Nowhere'"},
      {"expect-position Arm 1 2", ScriptStatus::Malformed,
       "s:1: 'expect-position' takes 4 to 5 arguments, got 3"},
      {"expect-rotation Arm 1 x 3", ScriptStatus::Malformed,
       "s:1: expect-rotation takes PATH X Y Z [TOLERANCE], got 'x'"},
      {"expect-position Arm 1 2 3 -1", ScriptStatus::Malformed,
       "s:1: expect-position takes a tolerance of 0 or more"},
  };
  for (const Case& c : cases) {
    PoseEnv env;
    EXPECT_EQ(env.run(c.line), c.status) << c.line;
    EXPECT_EQ(env.message, c.message) << c.line;
  }
}
