#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Start-up component: when it first runs it asks the analytics backend to check
// its dependencies. Nothing waits for the result; it is only logged.
class AnalyticsInitial : public platform::Component {
 public:
  void onFirstRun() override;

  static void describe(platform::TypeInfo<AnalyticsInitial>& t);
};

}  // namespace game
