#pragma once

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/image.h"

namespace game {

// A timed loading overlay: the bar fills while a countdown of real time runs; after 4 seconds
// the overlay hides itself, unless its object is named "MainLoading", which stays with its
// bar stopped.
class loadingscreen1 : public platform::Component {
 public:
  static constexpr const char* kStaysName = "MainLoading";

  platform::Ref<platform::Image> loadingBar;
  float waitTime = 10.0f;
  float currCountdownValue = 0.0f;
  bool coolingDown = false;

  void onEnabled() override;
  void onFrame() override;

  platform::Sequence StartCountdown();

  static void describe(platform::TypeInfo<loadingscreen1>& t);
};

}  // namespace game
