#pragma once

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"

namespace game {

// Alternating menu pieces copied from two templates: the copy of the first replaces the last
// one (found by its tag "Destroy"), copies of the second stay.
class LiveMenu : public platform::Component {
 public:
  // Tag of the copy of `first` that the next FirstCycle removes.
  static constexpr const char* kCopyTag = "Destroy";

  platform::TemplateRef first;
  platform::TemplateRef second;
  // The copy made last.
  menus::ObjectRef obj;

  void FirstCycle();
  void SecondCycle();

  static void describe(platform::TypeInfo<LiveMenu>& t);
};

}  // namespace game
