#include "app/grip_geometry.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

constexpr GripRect kControl{100, 50, 80, 20};

TEST(GripGeometry, MarginBoxAndGripSquaresAroundAControl) {
  const GripRect box = marginBox(kControl);
  EXPECT_EQ(box, (GripRect{93, 43, 94, 34}));
  // Corners, edge midpoints: (94 - 8) / 2 = 43 and (34 - 8) / 2 = 13.
  const GripRect squares[kGripCount] = {
      {93, 43, 7, 7},  {136, 43, 7, 7}, {179, 43, 7, 7}, {179, 56, 7, 7},
      {179, 69, 7, 7}, {136, 69, 7, 7}, {93, 69, 7, 7},  {93, 56, 7, 7},
  };
  for (int i = 0; i < kGripCount; ++i) EXPECT_EQ(gripSquare(box, i), squares[i]) << "grip " << i;
}

TEST(GripGeometry, HalfOfAnOddFreeExtentIsTruncated) {
  // A 1 x 0 control: free extents 7 and 6.
  const GripRect box = marginBox({10, 10, 1, 0});
  EXPECT_EQ(gripSquare(box, 1).left, 3 + 3);
  EXPECT_EQ(gripSquare(box, 2).left, 3 + 7);
  EXPECT_EQ(gripSquare(box, 3).top, 3 + 3);
  EXPECT_EQ(gripSquare(box, 5).top, 3 + 6);
}

TEST(GripGeometry, EachGripDraggedBy10And5) {
  const GripRect expected[kGripCount + 1] = {
      {110, 55, 70, 15},  // top-left: the top-left corner follows, the size shrinks
      {100, 55, 80, 15},  // top
      {100, 55, 90, 15},  // top-right
      {100, 50, 90, 20},  // right
      {100, 50, 90, 25},  // bottom-right: only the size grows
      {100, 50, 80, 25},  // bottom
      {110, 50, 70, 25},  // bottom-left
      {110, 50, 70, 20},  // left
      {110, 55, 80, 20},  // the box itself: a move
  };
  for (int grip = 0; grip <= kMoveGrip; ++grip)
    EXPECT_EQ(draggedControl(kControl, grip, 10, 5), expected[grip]) << "grip " << grip;
  EXPECT_EQ(draggedControl(kControl, 0, -10, -5), (GripRect{90, 45, 90, 25}));
}

}  // namespace
}  // namespace kov
