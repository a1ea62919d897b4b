#pragma once

#include <optional>
#include <vector>

namespace platform {

/// A rectangle of texels in an atlas page: x right, y down from the page's top row.
struct AtlasRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const AtlasRect&) const = default;
};

/// Places rectangles in a square page on shelves: rows as high as the first rectangle that
/// opened them, filled left to right. A rectangle goes on the first shelf it fits (at most
/// its height again, so short pieces do not sit in tall rows), else on a new shelf at the
/// bottom. The same requests in the same order give the same places. Freed room is taken
/// back only by clear() and placing again (the atlas repacks a page that way).
class ShelfPacker {
 public:
  explicit ShelfPacker(int pageSize) : size_(pageSize) { shelves_.reserve(64); }
  int pageSize() const { return size_; }
  /// Room for `width` by `height` with its corner at multiples of `align` (a power of two);
  /// nothing when the page has none left or the size is not positive.
  std::optional<AtlasRect> place(int width, int height, int align = 1);
  /// Every place free again.
  void clear() {
    shelves_.clear();
    top_ = 0;
  }

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;  // where the next rectangle may start
  };
  int size_;
  std::vector<Shelf> shelves_;
  int top_ = 0;  // the first row under every shelf
};

}  // namespace platform
