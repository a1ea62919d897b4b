#pragma once

#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/ui/button.h"

namespace game {

// Binds the button on its own object to the advert facade's rating page when it first runs.
class RateUS : public platform::Component {
 public:
  // The button on this component's object, set when it first runs.
  platform::Ref<platform::Button> RateUSButton;

  void onFirstRun() override;

  static void describe(platform::TypeInfo<RateUS>& t);
};

}  // namespace game
