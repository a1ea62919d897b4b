/*
 * Adds the hidden move driver and the path follower to the registry, each under a fixed text name.
 */
#include "platform/packages/tween/tween_types.h"

#include "platform/packages/tween/path_follower.h"
#include "platform/packages/tween/tween.h"
#include "platform/reflect/type_info.h"

namespace platform::tween {

void registerTweenTypes(TypeRegistry& registry) {
  registry.add<TweenRunner>("TweenRunner");
  registry.add<PathFollower>("PathFollower");
}

}  // namespace platform::tween
