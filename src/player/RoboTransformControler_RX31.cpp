/*
 * Sets the rig up for the chosen mission, then shows the active body's hit points frame by frame.
 * The first run clears the counters, makes the robot current and has levelselection read the
 * mission's numbers before settext prints them. After that current_obj links the parts: changes of
 * body replace it, flight and fire act on it, and the health bar reads from it.
 * GlobalScripts::CurrLevelIndex picks the table entries and the start pose, so it has to be right
 * before the first run.
 */
#include "player/RoboTransformControler_RX31.h"

#include <algorithm>
#include <string>

#include "combat/DamageManager.h"
#include "platform/scene/engine.h"
#include "player/RigParts.h"
#include "state/GlobalScripts.h"
#include "state/MissionTables.h"
#include "state/Tags.h"

namespace game {

namespace {
constexpr std::string_view kName = "RoboTransformControler_RX31";
}

platform::Ref<RoboTransformControler_RX31> RoboTransformControler_RX31::instance;

void setActive(const platform::Ref<platform::SceneObject>& object, bool on) {
  if (platform::SceneObject* o = object.get()) o->setActive(on);
}

// The reference is static and so outlives any one rig; this empties it without touching the rig
// itself.
void RoboTransformControler_RX31::resetFlags() {
  instance.reset();
}

void RoboTransformControler_RX31::useCarCamera(bool on) {
  const MainCameraParts cam = mainCameraParts(engine());
  // Only switching on touches the follow camera. Switching off leaves it as it was, so callers
  // that need it enable it themselves afterwards, as take-off and leaving the car do.
  if (on) cam.setFollow(false);
  cam.setCamera(!on);
  setActive(torkCamera, on);
}

platform::SceneObject* RoboTransformControler_RX31::player(std::size_t index) const {
  // Short lists and unset entries both give null, so callers need one check only.
  return index < players.size() ? players[index].get() : nullptr;
}

void RoboTransformControler_RX31::onCreated() {
  instance = this;
}

void RoboTransformControler_RX31::onFirstRun() {
  totalcarhit = 0;
  carshitcount = 0;
  flymode = false;
  // Play starts in the robot whatever the scene stored here. levelselection places this same body
  // at the start pose.
  current_obj = player(0);
  if (flyuibtns.size() > 1) setActive(flyuibtns[1], false);
  for (const auto& level : levels)
    setActive(level, false);
  // Has to run before settext, which prints the target count that this call fills in.
  levelselection();
  settext();
  // The call is made by name, so the string must match the operation registered in describe.
  callLater("offplayertorkcanvas", 1.0f);
}

void RoboTransformControler_RX31::levelselection() {
  platform::Log& log = engine().log();
  const int L = GlobalScripts::CurrLevelIndex;
  totalcarhit = missionEntry(log, kName, "totalEnemy", totalEnemy, L, 0);
  // Also the divisor of the health bar, so the bar is full when a body's HP equals this value.
  maxHealth = missionEntry(log, kName, "health", health, L, 0);
  for (std::size_t body : {0u, 1u})
    if (platform::SceneObject* p = player(body))
      if (auto* dm = p->getComponent<DamageManager>()) dm->HP = maxHealth;

  platform::SceneObject* robot = player(0);
  platform::SceneObject* poses = engine().findIncludingInactive(names::RobotPositions);
  // A negative index is stopped before the cast, which would turn -1 into a huge child number.
  platform::SceneObject* pose =
      poses && L >= 0 ? poses->child(static_cast<std::size_t>(L)) : nullptr;
  // By this point the counts and hit points are already set, so a missing pose costs only the
  // placement and the mission still runs.
  if (!pose) {
    log.error(std::string(kName) + ": RobotPositions has no start pose for mission index " +
              std::to_string(L) + "; the robot keeps its scene pose");
    return;
  }
  if (robot) {
    robot->transform().setPosition(pose->transform().position());
    robot->transform().setRotation(pose->transform().rotation());
  }
}

void RoboTransformControler_RX31::settext() {
  const int L = GlobalScripts::CurrLevelIndex;
  if (auto* t = totalstatementtext.get())
    t->text = "Shoot " + std::to_string(totalcarhit) + " cars";
  // The index counts from 0 and the label from 1. With index 2, a target of 4 and no hits yet, the
  // labels read "Shoot 4 cars", "Level 3" and "0/4".
  if (auto* t = leveltext.get()) t->text = "Level " + std::to_string(L + 1);
  if (auto* t = TotalCarstext.get())
    t->text = std::to_string(carshitcount) + "/" + std::to_string(totalcarhit);
}

platform::SceneObject* RoboTransformControler_RX31::getcurrent_objplayer() {
  return current_obj.get();
}

void RoboTransformControler_RX31::offplayertorkcanvas() {
  // The level's first second hides the car's controls; a player who is already in the car
  // by then keeps them, or the car could not be driven.
  if (current_obj.get() && current_obj.get() == player(1)) return;
  if (!playercanvas.empty()) setActive(playercanvas[0], false);
}

void RoboTransformControler_RX31::onFrame() {
  platform::Image* bar = healthBar.get();
  platform::SceneObject* body = current_obj.get();
  if (!bar || !body) return;
  const auto* dm = body->getComponent<DamageManager>();
  if (!dm) return;
  // Unclamped on purpose: the image limits the fill, so negative hit points
  // show an empty bar. No mission sets zero hit points; guard the division.
  bar->setFillAmount(maxHealth != 0 ? static_cast<float>(dm->HP) / static_cast<float>(maxHealth)
                                    : 0.0f);
  // Written only when it changes, so a steady value costs no new string.
  const int shown = std::max(dm->HP, 0);
  // shownHealth starts at INT_MIN while shown is never below 0, so the first frame with a text
  // always writes. With 350 of 700 hit points the bar is half full and the text says 350; at -20
  // the text says 0.
  if (platform::Text* t = healthText.get(); t && shown != shownHealth) {
    shownHealth = shown;
    t->text = std::to_string(shown);
  }
}

void RoboTransformControler_RX31::describe(platform::TypeInfo<RoboTransformControler_RX31>& t) {
  using R = RoboTransformControler_RX31;
  // Delayed calls made by string, such as "off_playeruptranslate", use operation names registered
  // here or in the three helpers below; rename both sides together.
  t.field("check", &R::check)
      .field("Child", &R::Child)
      .field("TorkParent", &R::TorkParent)
      .field("RobotParent", &R::RobotParent)
      .field("torkCamera", &R::torkCamera)
      .field("robotTransform", &R::robotTransform)
      .field("UnlockHeliplane_text", &R::UnlockHeliplane_text)
      .field("players", &R::players)
      .field("playercams", &R::playercams)
      .field("playercanvas", &R::playercanvas)
      .field("transformeffects", &R::transformeffects)
      .field("flyuibtns", &R::flyuibtns)
      .field("levels", &R::levels)
      .field("map", &R::map)
      .field("p_joystick", &R::p_joystick)
      .field("carBt", &R::carBt)
      .field("roboBt", &R::roboBt)
      .field("fireBt", &R::fireBt)
      .field("fireBtCar", &R::fireBtCar)
      .field("healthBar", &R::healthBar)
      .field("healthText", &R::healthText)
      .field("current_obj", &R::current_obj)
      .field("flymode", &R::flymode)
      .field("carshitcount", &R::carshitcount)
      .field("resetpositon", &R::resetpositon)
      .field("resetrotation", &R::resetrotation)
      .field("TotalCarstext", &R::TotalCarstext)
      .field("leveltext", &R::leveltext)
      .field("totalstatementtext", &R::totalstatementtext)
      .field("totalcarhit", &R::totalcarhit)
      .field("maxHealth", &R::maxHealth)
      .field("audio", &R::audio)
      .field("transformsound", &R::transformsound)
      .field("health", &R::health)
      .field("totalEnemy", &R::totalEnemy)
      .staticField("instance", &R::instance)
      .op("levelselection", &R::levelselection)
      .op("settext", &R::settext)
      .op("getcurrent_objplayer", &R::getcurrent_objplayer)
      .op("offplayertorkcanvas", &R::offplayertorkcanvas);
  describeFlight(t);
  describeTransform(t);
  describeFire(t);
}

}  // namespace game
