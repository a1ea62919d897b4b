/*
 * Lists the game's types for the reflection registry and the reset functions for its process-wide
 * flags. The two functions share no state; types are registered under fixed text names, apart from
 * the C++ identifiers.
 */
#include "state/GameTypes.h"

#include "analytics/AnalyticsInitial.h"
#include "analytics/CustomAnalytics.h"
#include "combat/DamageManager.h"
#include "mission/GameDialogs_QN.h"
#include "mission/TimeController.h"
#include "mission/startmission_QN.h"
#include "platform/reflect/type_info.h"
#include "player/RoboTransformControler_RX31.h"
#include "player/SmoothFollow.h"
#include "state/GlobalScripts.h"
#include "state/ProcessFlags.h"

namespace game {

void registerGameTypes(platform::TypeRegistry& r) {
  // This type and the next are defined here with one static field each; the types below are added
  // by name alone.
  r.define<GlobalScripts>("GlobalScripts")
      .staticField("CurrLevelIndex", &GlobalScripts::CurrLevelIndex);
  r.define<CustomAnalytics>("CustomAnalytics")
      .staticField("ConsentValue", &CustomAnalytics::ConsentValue);
  r.add<startmission_QN>("startmission_QN");
  r.add<TimeController>("TimeController");
  r.add<RoboTransformControler_RX31>("RoboTransformControler_RX31");
  r.add<DamageManager>("DamageManager");
  r.add<SmoothFollow>("SmoothFollow");
  r.add<AnalyticsInitial>("AnalyticsInitial");
  r.add<GameDialogs_QN>("GameDialogs_QN");
}

void registerGameFlags() {
  // The resets that follow are passed as function pointers and not run here. A class that gains
  // static state needs its own entry to be reset through this list.
  registerStateFlags();
  registerFlagReset(&startmission_QN::resetFlags);
  registerFlagReset(&TimeController::resetFlags);
  registerFlagReset(&RoboTransformControler_RX31::resetFlags);
  registerFlagReset(&CustomAnalytics::resetFlags);
}

}  // namespace game
