#pragma once
// The check of a plain frame image as the editor draws it: white, with the
// window black.

#include <gtest/gtest.h>

#include "pixels/work_image.h"

namespace kov::test {

// `picture` is width x height, black inside [left, right) x [top, bottom), white elsewhere.
inline void expectPlainFrameImage(const WorkImage& picture, int width, int height, int left,
                                  int top, int right, int bottom) {
  ASSERT_EQ(picture.width(), width);
  ASSERT_EQ(picture.height(), height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool window = x >= left && x < right && y >= top && y < bottom;
      ASSERT_EQ(picture.pixel(x, y), window ? kBlack : kWhite) << x << "," << y;
    }
}

}  // namespace kov::test
