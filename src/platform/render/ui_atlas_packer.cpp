/*
 * Tries the open shelves in the order they were made, and opens a new one below them only when
 * none takes the rectangle.
 */
#include "platform/render/ui_atlas_packer.h"

namespace platform {

namespace {
int alignUp(int v, int align) {
  return (v + align - 1) / align * align;
}
}  // namespace

std::optional<AtlasRect> ShelfPacker::place(int width, int height, int align) {
  if (width <= 0 || height <= 0 || align <= 0 || width > size_ || height > size_) return {};
  for (Shelf& s : shelves_) {
    // A piece 10 high may go on shelves 10 to 20 high.
    if (s.y % align != 0 || height > s.height || height * 2 < s.height) continue;
    const int x = alignUp(s.x, align);
    if (x + width > size_) continue;
    s.x = x + width;
    return AtlasRect{x, s.y, width, height};
  }
  const int y = alignUp(top_, align);
  if (y + height > size_) return {};
  shelves_.push_back({y, height, width});
  top_ = y + height;
  return AtlasRect{0, y, width, height};
}

}  // namespace platform
