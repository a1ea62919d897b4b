/*
 * Runs a prize wheel and a treasure hunt against the controller that grants their rounds, in
 * engine steps of 0.1 s. With a controller set, a wheel or chest asks for a round, the controller
 * validates it, and only an allowed round uses up a free round and starts the turn or opens the
 * chest. Small subclasses play the part of a game's own overrides of validation, spinning and
 * opening. The controller starts its game and the hunt deals on their first run, so tests that use
 * them run the engine for 0.1 s before playing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "platform/packages/prizewheel/mini_game.h"
#include "platform/packages/prizewheel/prizewheel_types.h"
#include "platform/packages/prizewheel/treasure_hunt.h"
#include "platform/packages/prizewheel/wheel.h"
#include "platform/scene/engine.h"

using namespace platform;
using namespace platform::prizewheel;

namespace {

// Target of a scene binding: its registered operation counts how often an event reached it.
struct Recorder : Component {
  int hits = 0;
  void hit() { ++hits; }
};

// A game's controller: its validation answers as told, or not at once.
struct AnsweringController : MiniGameController {
  // Later gives no answer inside ValidateRound(), so the request stays open until the test calls
  // allowRound() or cancelRound() itself.
  enum class Answer { Allow, Cancel, Later };
  Answer answer = Answer::Allow;
  int validations = 0;
  void ValidateRound() override {
    ++validations;
    if (answer == Answer::Allow) allowRound();
    if (answer == Answer::Cancel) cancelRound();
  }
};

// A game's wheel: its own start checks a budget before asking for a round.
struct BudgetWheel : MiniGameWheel {
  int budget = 1;
  int starts = 0;
  void StartSpinning() override {
    ++starts;
    // The budget is compared before it is lowered: with 1, the first start plays a round and the
    // second finds 0 and plays none, though starts counts both.
    if (budget-- > 0) playRound();
  }
};

// A game's chest: pays only when the full-chest event has a listener.
struct PayingChest : TreasureChest {
  int paid = 0;
  MiniGameController* openedBy = nullptr;
  void Open(MiniGameController* controller, const std::string& reward) override {
    openedBy = controller;
    showOpen(!reward.empty());
    // An empty reward or an event without listeners leaves paid unchanged; the chest still shows
    // its state and goes on to open.
    if (!reward.empty() && onFullChest.listenerCount() > 0) {
      onFullChest.fire(engine());
      ++paid;
    }
    startDelayedOpen(controller);
  }
};

// Angles run counter-clockwise from straight up: 0 degrees gives (0, radius, 0) and 90 degrees
// gives (-radius, 0, 0).
Vec3 onRim(float degrees, float radius) {
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  return Vec3(-std::sin(r), std::cos(r), 0.0f) * radius;
}

class PrizeWheelTest : public ::testing::Test {
 protected:
  PrizeWheelTest() : engine(registered(types), 11) {
    engine.log().setSink({});
    engine.log().setCapture(true);
  }
  // Fills the registry and returns it, so that the types are already defined when the
  // constructor's initializer passes it to the engine.
  static TypeRegistry& registered(TypeRegistry& r) {
    registerPrizeWheelTypes(r);
    r.define<Recorder>("Recorder").op("Hit", &Recorder::hit);
    // Inheriting the base description makes the base's fields and operations reachable by name on
    // the derived type.
    r.define<BudgetWheel>("BudgetWheel").inherit<MiniGameWheel>(r);
    r.define<PayingChest>("PayingChest").inherit<TreasureChest>(r);
    return r;
  }
  void run(double seconds) { engine.runFor(seconds, 0.1); }

  // Coins and Empty each appear twice, so a prize's name alone does not tell which segment was
  // hit; tests compare indices.
  MiniGameWheel& makeWheel(const char* name, float turningTime = 2.0f) {
    auto& w = engine.createObject(name).addComponent<MiniGameWheel>();
    w.segments = {"Coins", "Diamonds", "10", "Jewels", "Empty", "Gift", "Coins", "Empty"};
    w.turningTime = turningTime;
    return w;
  }

  // Must stay declared before the engine, whose initializer fills and uses it.
  TypeRegistry types;
  Engine engine;
};

}  // namespace

TEST_F(PrizeWheelTest, WheelStopsOnTheSegmentItsSelectorReports) {
  MiniGameWheel& wheel = makeWheel("Wheel");
  wheel.segmentOffset = 10.0f;
  wheel.pointerAngle = 30.0f;
  // A marker at the middle of each segment turns with the wheel: the one that
  // ends nearest the pointer shows where the wheel really stopped.
  const float width = 360.0f / 8.0f;
  // With 45 degrees a segment and the offset of 10, marker 0 stands at 32.5 degrees, marker 1 at
  // 77.5, and so on round the rim.
  for (int k = 0; k < 8; ++k)
    engine.createObject("marker", &wheel.sceneObject())
        .transform()
        .setLocalPosition(onRim(10.0f + (k + 0.5f) * width, 5.0f));
  const Vec3 pointer = onRim(30.0f, 5.0f);
  int stops = 0;
  wheel.onStopped.addListener([&] { ++stops; });
  std::set<int> seen;
  for (int round = 0; round < 12; ++round) {
    ASSERT_TRUE(wheel.playRound());
    EXPECT_FALSE(wheel.playRound());  // one turn at a time
    run(1.0);
    if (round == 0) {  // held while the game is paused
      const float a = wheel.angle();
      engine.time().timeScale = 0.0f;
      run(1.0);
      EXPECT_EQ(wheel.angle(), a);
      engine.time().timeScale = 1.0f;
    }
    // The paused second does not count: 1.0 + 0.9 makes 1.9 s of the 2 s turn, so the wheel is
    // still moving.
    run(0.9);
    EXPECT_TRUE(wheel.isSpinning());
    run(0.1);  // 2 s of game time: the turn ends exactly now
    ASSERT_FALSE(wheel.isSpinning());
    // Markers and pointer lie on the same circle, so the shortest straight distance also means the
    // smallest angle between them.
    int nearest = -1;
    float best = 1e9f;
    const auto& markers = wheel.sceneObject().children();
    for (std::size_t k = 0; k < markers.size(); ++k) {
      const float d = glm::distance(markers[k]->transform().position(), pointer);
      if (d < best) best = d, nearest = static_cast<int>(k);
    }
    EXPECT_EQ(wheel.stopSegment(), nearest);
    EXPECT_EQ(wheel.selectedSegment(), nearest);
    EXPECT_EQ(wheel.selectedPrize(), wheel.segments[static_cast<std::size_t>(nearest)]);
    // Well inside the segment, never on a border.
    EXPECT_LT(best, 2.0f * 5.0f * std::sin(0.35f * width * std::numbers::pi_v<float> / 180.0f));
    seen.insert(nearest);
  }
  EXPECT_EQ(stops, 12);
  EXPECT_GE(seen.size(), 4u);  // the stops are random
}

TEST_F(PrizeWheelTest, ForcedStopsAndAnUnknownSegment) {
  MiniGameWheel& wheel = makeWheel("Wheel", 0.5f);
  for (int k : {0, 3, 7, 5}) {
    ASSERT_TRUE(wheel.playRound(k));
    run(0.5);
    EXPECT_EQ(wheel.stopSegment(), k);
  }
  // Valid segments are 0 to 7. Asking for 8 is logged, yet the round is still played and ends on
  // some valid segment.
  ASSERT_TRUE(wheel.playRound(8));
  EXPECT_TRUE(engine.log().contains("no segment 8 among 8"));
  run(0.5);
  EXPECT_GE(wheel.stopSegment(), 0);
  EXPECT_LT(wheel.stopSegment(), 8);
}

TEST_F(PrizeWheelTest, FreeRoundsRunOutAndARestartResetsThem) {
  auto& ctrl = engine.createObject("Controller").addComponent<MiniGameController>();
  ctrl.freeRounds = 2;
  MiniGameWheel& wheel = makeWheel("Wheel", 1.0f);
  wheel.controller = &ctrl;
  int started = 0;
  int over = 0;
  ctrl.onRoundStarted.addListener([&] { ++started; });
  ctrl.onGameOver.addListener([&] { ++over; });
  run(0.1);  // the controller starts its game when it first runs
  EXPECT_TRUE(ctrl.mIsPlaying);
  EXPECT_EQ(ctrl.mNumFreeRounds, 2);

  ASSERT_TRUE(wheel.playRound());
  EXPECT_TRUE(wheel.isSpinning());
  EXPECT_EQ(ctrl.mNumFreeRounds, 1);
  run(1.0);
  engine.callOperation(ctrl, "ResetGame");  // a restart mid-game gives the rounds back
  EXPECT_EQ(ctrl.mNumFreeRounds, 2);

  // Two rounds use up the restored count, 2 to 0, and the game is over once the last turn has
  // ended.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(wheel.playRound());
    run(1.0);
  }
  EXPECT_EQ(ctrl.mNumFreeRounds, 0);
  EXPECT_FALSE(ctrl.mIsPlaying);
  EXPECT_EQ(over, 1);
  // One round before the reset and two after it; the reset itself starts none.
  EXPECT_EQ(started, 3);

  wheel.playRound();  // asked, but the controller's game is over
  EXPECT_FALSE(wheel.isSpinning());
  EXPECT_EQ(started, 3);

  // A reset also revives a finished game at once, without another engine run.
  engine.callOperation(ctrl, "ResetGame");
  EXPECT_TRUE(ctrl.mIsPlaying);
  EXPECT_EQ(ctrl.mNumFreeRounds, 2);
  ASSERT_TRUE(wheel.playRound());
  EXPECT_TRUE(wheel.isSpinning());
  EXPECT_EQ(started, 4);
}

TEST_F(PrizeWheelTest, TheGamesValidationAllowsCancelsOrAnswersLater) {
  auto& ctrl = engine.createObject("Controller").addComponent<AnsweringController>();
  MiniGameWheel& wheel = makeWheel("Wheel", 1.0f);
  wheel.controller = &ctrl;
  int started = 0;
  ctrl.onRoundStarted.addListener([&] { ++started; });
  run(0.1);

  ctrl.answer = AnsweringController::Answer::Cancel;
  wheel.playRound();
  EXPECT_EQ(ctrl.validations, 1);
  EXPECT_FALSE(wheel.isSpinning());
  EXPECT_FALSE(wheel.roundAwaitingValidation());
  // A cancelled round costs nothing: freeRounds was not set here, so the count stays at its
  // default of 3.
  EXPECT_EQ(ctrl.mNumFreeRounds, 3);
  run(2.0);
  // -1 stands for a wheel that has not stopped anywhere yet.
  EXPECT_EQ(wheel.stopSegment(), -1);  // never turned
  EXPECT_EQ(started, 0);

  ctrl.answer = AnsweringController::Answer::Later;
  wheel.playRound();
  wheel.playRound();  // a second press replaces the unanswered request
  // One validation for the cancelled round and one for each of the two presses. The single answer
  // below then starts one turn and takes one free round, 3 to 2.
  EXPECT_EQ(ctrl.validations, 3);
  EXPECT_TRUE(wheel.roundAwaitingValidation());
  EXPECT_FALSE(wheel.isSpinning());
  EXPECT_TRUE(ctrl.allowRound());
  EXPECT_TRUE(wheel.isSpinning());
  EXPECT_EQ(ctrl.mNumFreeRounds, 2);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(ctrl.allowRound());  // nothing waits any more
  run(1.0);
  EXPECT_GE(wheel.stopSegment(), 0);

  // The controller still answers Later, so this request waits until it is cancelled, and the count
  // stays at 2.
  wheel.playRound();
  EXPECT_TRUE(ctrl.cancelRound());
  EXPECT_FALSE(wheel.roundAwaitingValidation());
  EXPECT_FALSE(ctrl.cancelRound());
  EXPECT_EQ(ctrl.mNumFreeRounds, 2);
}

TEST_F(PrizeWheelTest, TheSpinButtonReachesTheGamesOwnStart) {
  auto& wheel = engine.createObject("Wheel").addComponent<BudgetWheel>();
  wheel.segments = {"A", "B"};
  wheel.turningTime = 0.5f;
  EXPECT_NE(types.find("BudgetWheel")->findField("segments"), nullptr);
  // Called by the name registered for the base wheel, the operation must still end up in the
  // override, which counts the start. No controller is set, so playRound() turns the wheel
  // directly.
  EXPECT_TRUE(engine.callOperation(wheel, "StartSpinning"));
  EXPECT_TRUE(wheel.isSpinning());
  run(0.5);
  // The result tells that the operation was called, not that a round began: it is true here
  // although the wheel stays still.
  EXPECT_TRUE(engine.callOperation(wheel, "StartSpinning"));  // over budget: no round
  EXPECT_EQ(wheel.starts, 2);
  EXPECT_FALSE(wheel.isSpinning());
}

TEST_F(PrizeWheelTest, TreasureHuntOpensChestsThroughRoundsAndDealsAgain) {
  SceneObject& grid = engine.createObject("Grid");
  auto& ctrl = grid.addComponent<MiniGameController>();
  ctrl.freeRounds = 5;
  auto& hunt = grid.addComponent<TreasureHunt>();
  hunt.controller = &ctrl;
  hunt.prizes = {"Coins"};
  std::vector<TreasureChest*> chests;
  std::vector<std::string> events;
  for (int i = 0; i < 3; ++i) {
    SceneObject& o = engine.createObject("Chest" + std::to_string(i), &grid);
    auto& c = o.addComponent<TreasureChest>();
    c.closedState = &engine.createObject("closed", &o);
    c.fullState = &engine.createObject("full", &o);
    c.emptyState = &engine.createObject("empty", &o);
    // The index is captured by value because the loop variable is gone by the time the event
    // fires; the events list outlives the loop and is captured by reference.
    c.onFullChest.addListener([&events, i] { events.push_back("full" + std::to_string(i)); });
    c.onEmptyChest.addListener([&events, i] { events.push_back("empty" + std::to_string(i)); });
    chests.push_back(&c);
  }
  int deals = 0;
  // Added before the first run, so that the opening deal is counted too.
  hunt.onDealt.addListener([&] { ++deals; });
  run(0.1);  // first run: the hunt finds its chests and deals
  ASSERT_EQ(hunt.chestCount(), 3);
  int full = 0;
  for (TreasureChest* c : chests) {
    full += c->content() == "Coins";
    EXPECT_TRUE(c->closedState->activeSelf());
    EXPECT_FALSE(c->fullState->activeSelf());
    EXPECT_FALSE(c->emptyState->activeSelf());
  }
  // One prize among three chests: which chest holds it is left open, so the loop below reads each
  // content first and derives its expectations from that.
  EXPECT_EQ(full, 1);

  for (int i = 0; i < 3; ++i) {
    TreasureChest& c = *chests[static_cast<std::size_t>(i)];
    const bool hasPrize = !c.content().empty();
    EXPECT_TRUE(engine.callOperation(c, "Pick"));
    EXPECT_TRUE(c.isOpening());
    EXPECT_EQ(c.reward(), c.content());
    EXPECT_FALSE(c.closedState->activeSelf());
    EXPECT_EQ(c.fullState->activeSelf(), hasPrize);
    EXPECT_EQ(c.emptyState->activeSelf(), !hasPrize);
    EXPECT_EQ(events.back(), (hasPrize ? "full" : "empty") + std::to_string(i));
    // Each pick takes one of the five free rounds, leaving 4, 3 and then 2.
    EXPECT_EQ(ctrl.mNumFreeRounds, 4 - i);
    // The last chest is left half open here, because finishing it deals a new grid and its open
    // state could no longer be checked.
    if (i < 2) {
      EXPECT_FALSE(hunt.pick(*chests[2]));  // one chest at a time
      run(1.0);
      EXPECT_TRUE(c.isOpen());
      EXPECT_FALSE(hunt.pick(c));  // an open chest stays open
    }
  }
  EXPECT_EQ(events.size(), 3u);
  run(1.0);  // the last chest has opened: a new grid
  EXPECT_EQ(deals, 2);
  EXPECT_EQ(hunt.closedCount(), 3);
  // Chests are numbered 0 to 2, so index 3 is refused and logged.
  EXPECT_FALSE(hunt.pickIndex(3));
  EXPECT_TRUE(engine.log().contains("no chest 3 among 3"));
}

TEST_F(PrizeWheelTest, ChestEventsCountTheirListeners) {
  SceneObject& target = engine.createObject("Target");
  auto& rec = target.addComponent<Recorder>();
  SceneObject& grid = engine.createObject("Grid");
  auto& ctrl = grid.addComponent<MiniGameController>();
  auto& hunt = grid.addComponent<TreasureHunt>();
  hunt.controller = &ctrl;
  hunt.prizeCount = 2;  // both chests hold a prize
  auto& heard = engine.createObject("heard", &grid).addComponent<PayingChest>();
  auto& silent = engine.createObject("silent", &grid).addComponent<PayingChest>();

  // The scene binds the heard chest's full-chest event to an operation.
  const TypeDesc* d = types.find("PayingChest");
  const FieldDesc* f = d->findField("onFullChest");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->kind, FieldKind::Binding);
  EXPECT_TRUE(f->isArray);
  // A binding is a list of target object, component type and operation name, with the fourth entry
  // left empty here.
  const ValueList binding{Value(static_cast<Object*>(&target)), Value("Recorder"), Value("Hit"),
                          Value()};
  EXPECT_FALSE(f->set(instanceOf(*d, heard), Value(3)));
  // The field is an array of bindings, so the one binding is wrapped in an outer list; the plain
  // number above is refused.
  EXPECT_TRUE(f->set(instanceOf(*d, heard), Value(ValueList{Value(binding)})));
  EXPECT_EQ(f->get(instanceOf(*d, heard)).as<ValueList>()->size(), 1u);
  EXPECT_EQ(heard.onFullChest.listenerCount(), 1);
  EXPECT_EQ(silent.onFullChest.listenerCount(), 0);
  // The id from addListener removes that listener once; a second removal with the same id reports
  // false.
  const int id = silent.onEmptyChest.addListener([] {});
  EXPECT_EQ(silent.onEmptyChest.listenerCount(), 1);
  EXPECT_TRUE(silent.onEmptyChest.removeListener(id));
  EXPECT_FALSE(silent.onEmptyChest.removeListener(id));
  EXPECT_EQ(silent.onEmptyChest.listenerCount(), 0);

  run(0.1);
  ASSERT_TRUE(hunt.pick(heard));
  EXPECT_EQ(heard.openedBy, &ctrl);
  EXPECT_EQ(rec.hits, 1);
  EXPECT_EQ(heard.paid, 1);
  // Lets the first chest finish opening, since the hunt refuses a second pick until then.
  run(1.0);
  ASSERT_TRUE(hunt.pick(silent));
  EXPECT_TRUE(silent.fullState.get() == nullptr);  // no looks set: nothing to show, no harm
  // This chest holds a prize as well, but its own event has no listener, so it pays nothing and
  // the recorder stays at one hit.
  EXPECT_EQ(silent.paid, 0);
  EXPECT_EQ(rec.hits, 1);
  // Both picks were granted from the default of 3 free rounds, paid or not: 3 - 2 = 1.
  EXPECT_EQ(ctrl.mNumFreeRounds, 1);
}
