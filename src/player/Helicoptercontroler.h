#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Flight mover of the helicopter: every frame it flies forward while `heli_trans_check` is set and
// climbs while `heli_trans_up_check` is set. The rig sets and clears the two process-wide
// flags; the mover clears them when it first runs, so none is left over from
// the previous scene.
class Helicoptercontroler : public platform::Component {
 public:
  // Units per frame along the body's own forward axis.
  float forwardStep = 0.7f;
  // Units per frame along the body's own up axis.
  float upStep = 0.2f;

  static bool heli_trans_check;
  static bool heli_trans_up_check;

  void onFirstRun() override;
  void onFrame() override;

  static void resetFlags();
  static void describe(platform::TypeInfo<Helicoptercontroler>& t);
};

}  // namespace game
