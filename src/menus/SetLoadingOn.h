#pragma once

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"

namespace game {

// Brings a loading panel to the front while the component is enabled: the panel shows and the
// canvas on this object sorts above everything else.
class SetLoadingOn : public platform::Component {
 public:
  static constexpr int kFrontOrder = 100;
  static constexpr int kBackOrder = -1;

  menus::ObjectRef loadingPanal;

  void onEnabled() override;
  void onDisabled() override;

  static void describe(platform::TypeInfo<SetLoadingOn>& t);

 private:
  void setOrder(int order);
};

}  // namespace game
