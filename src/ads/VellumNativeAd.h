#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Lays a native advert over the screen rectangle of its own object while it is enabled. Its
// presence in a scene also keeps the panels from showing a large banner beside it.
class VellumNativeAd : public platform::Component {
 public:
  void onEnabled() override;
  void onDisabled() override;

  static void describe(platform::TypeInfo<VellumNativeAd>& t);
};

}  // namespace game
