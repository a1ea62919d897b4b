#pragma once

#include "platform/anim/animator.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// A screen controller: shows the large top-left banner when it first runs; its buttons load a
// scene by build index and hide a panel.
class Handling : public platform::Component {
 public:
  // The panel on_go hides.
  platform::Ref<platform::SceneObject> panel;
  // Enabled by swtich.
  platform::Ref<platform::Animator> anim;

  void onFirstRun() override;

  // Loads the scene at build index `index` and enables `anim`. An index outside the build list
  // writes a line and does nothing.
  void swtich(int index);
  // Hides `panel`.
  void on_go();

  static void describe(platform::TypeInfo<Handling>& t);
};

}  // namespace game
