#pragma once

namespace platform {
class TypeRegistry;
}

namespace platform::tween {

/// Registers the tween package's components: "TweenRunner" (the hidden driver of
/// moves, so objects that carry one can be copied) and "PathFollower".
void registerTweenTypes(TypeRegistry& registry);

}  // namespace platform::tween
