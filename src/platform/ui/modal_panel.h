#pragma once

#include <cstdint>

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Marks a panel that opens over its screen (a dialog, a settings or rating
/// panel): while it is active it draws over every other element of its canvas
/// and takes the clicks inside its rectangle, whatever its place in the scene;
/// of two open panels of one canvas the one opened later is in front. Its
/// rectangle blocks clicks whether or not it has an image of its own.
class ModalPanel : public Component {
 public:
  /// Counts the opening: the panel goes in front of the ones opened before.
  void onEnabled() override;

  /// When it was last opened, in the order of openings (0: never).
  std::uint64_t openedAt() const { return openedAt_; }

  static void describe(TypeInfo<ModalPanel>& t);

 private:
  std::uint64_t openedAt_ = 0;
};

/// The opening order of the open panel `object` lies on or under (its nearest enabled
/// ModalPanel), or 0 for an element of the screen itself.
std::uint64_t modalRankOf(const SceneObject& object);

}  // namespace platform
