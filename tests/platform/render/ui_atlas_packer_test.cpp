#include "platform/render/ui_atlas_packer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::AtlasRect;
using platform::ShelfPacker;

bool overlap(const AtlasRect& a, const AtlasRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Text pieces of mixed sizes among aligned sprite cells, until the page is full: every place
// lies inside the page, apart from every other, at its alignment; the page ends up full.
TEST(ShelfPacker, PlacesAreApartInsideThePageAtTheirAlignmentUntilItIsFull) {
  ShelfPacker packer(512);
  struct Ask {
    int width, height, align;
  };
  // A text piece joins a sprite's shelf between two sprites.
  const Ask asks[] = {{64, 64, 32},   {20, 50, 1},    {64, 64, 32}, {40, 22, 1},
                      {192, 192, 32}, {17, 30, 1},    {96, 96, 32}, {300, 12, 1},
                      {64, 25, 1},    {160, 160, 32}, {8, 8, 1},    {250, 40, 1}};
  std::vector<AtlasRect> placed;
  bool refused = false;
  for (int round = 0; round < 40 && !refused; ++round)
    for (const Ask& a : asks) {
      const auto r = packer.place(a.width, a.height, a.align);
      if (!r) {
        refused = true;
        continue;
      }
      EXPECT_EQ(r->width, a.width);
      EXPECT_EQ(r->height, a.height);
      EXPECT_EQ(r->x % a.align, 0);
      EXPECT_EQ(r->y % a.align, 0);
      EXPECT_GE(r->x, 0);
      EXPECT_GE(r->y, 0);
      EXPECT_LE(r->x + r->width, 512);
      EXPECT_LE(r->y + r->height, 512);
      for (const AtlasRect& o : placed)
        ASSERT_FALSE(overlap(*r, o)) << r->x << "," << r->y << " on " << o.x << "," << o.y;
      placed.push_back(*r);
    }
  EXPECT_TRUE(refused) << "the page fills up";
}

TEST(ShelfPacker, TheSameAsksGiveTheSamePlacesAndClearingStartsAgain) {
  ShelfPacker a(256), b(256);
  std::vector<AtlasRect> first;
  for (int i = 0; i < 30; ++i) {
    const auto r = a.place(10 + i * 7 % 50, 8 + i * 5 % 30);
    ASSERT_TRUE(r);
    EXPECT_EQ(r, b.place(10 + i * 7 % 50, 8 + i * 5 % 30));
    first.push_back(*r);
  }
  a.clear();
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(a.place(10 + i * 7 % 50, 8 + i * 5 % 30), first[static_cast<std::size_t>(i)]);
}

TEST(ShelfPacker, RefusesWhatCannotFit) {
  ShelfPacker p(128);
  EXPECT_FALSE(p.place(0, 10));
  EXPECT_FALSE(p.place(10, -1));
  EXPECT_FALSE(p.place(129, 10));
  EXPECT_FALSE(p.place(10, 129));
  EXPECT_TRUE(p.place(128, 128));
  EXPECT_FALSE(p.place(1, 1)) << "full";
}

// A short piece does not open a row in a tall shelf's room it would mostly waste: it goes on
// a shelf of its own, and later short pieces join it there.
TEST(ShelfPacker, ShortPiecesShareAShelfOfTheirOwnHeight) {
  ShelfPacker p(512);
  const auto tall = p.place(100, 100);
  const auto shortOne = p.place(50, 20);
  const auto another = p.place(50, 18);
  ASSERT_TRUE(tall && shortOne && another);
  EXPECT_EQ(shortOne->y, 100);
  EXPECT_EQ(another->y, 100);
  EXPECT_EQ(another->x, 50);
  const auto tallToo = p.place(60, 90);
  ASSERT_TRUE(tallToo);
  EXPECT_EQ(tallToo->y, 0) << "a piece nearly as tall joins the tall shelf";
}

}  // namespace
