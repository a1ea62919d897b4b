/*
 * Registers the canvas's sorting order as a field for reflection.
 */
#include "platform/ui/canvas.h"

namespace platform {

void Canvas::describe(TypeInfo<Canvas>& t) {
  t.field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace platform
