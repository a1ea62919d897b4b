#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Tries of one visit to the rewards scene. A try is counted one second after a start; further
// starts within that second are not counted.
class TryManager : public platform::Component {
 public:
  int Tries = 0;
  int IntialTries = 0;
  // A new try may be counted.
  bool once = true;

  void onFirstRun() override;

  void OnSpin();
  void BoolTrue();
  void ResetTries();

  static void describe(platform::TypeInfo<TryManager>& t);
};

}  // namespace game
