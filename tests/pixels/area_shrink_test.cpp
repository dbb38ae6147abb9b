#include "pixels/area_shrink.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "support/noise_picture.h"

namespace kov::test {
namespace {

// One axis as first written: the source indices target index i covers, with their weights in
// hundredths: the first partly, the last partly (that rule winning for a single index), the
// ones between wholly.
std::vector<std::pair<int, std::int64_t>> plainWeights(int i, int source, int target) {
  const std::int64_t a = std::int64_t(i) * source * 100 / target;
  const std::int64_t b = std::int64_t(i + 1) * source * 100 / target - 1;
  const std::int64_t last = std::min<std::int64_t>(b / 100, source - 1);
  const std::int64_t first = std::min(a / 100, last);
  std::vector<std::pair<int, std::int64_t>> weights;
  for (std::int64_t p = first; p <= last; ++p)
    weights.emplace_back(int(p), p == last    ? b - last * 100
                                 : p == first ? (first + 1) * 100 - a
                                              : 100);
  return weights;
}

// The shrink as first written: for every target pixel the double loop over the pixels it
// covers, each weighing its column's weight times its row's.
WorkImage referenceShrink(const WorkImage& source, int width, int height) {
  WorkImage out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::int64_t total = 0, r = 0, g = 0, b = 0;
      for (auto [row, wy] : plainWeights(y, source.height(), height))
        for (auto [column, wx] : plainWeights(x, source.width(), width)) {
          const Colour c = source.pixel(column, row);
          total += wx * wy;
          r += redOf(c) * wx * wy;
          g += greenOf(c) * wx * wy;
          b += blueOf(c) * wx * wy;
        }
      out.setPixel(
          x, y,
          makeColour(std::uint8_t(r / total), std::uint8_t(g / total), std::uint8_t(b / total)));
    }
  return out;
}

TEST(AreaShrinkTest, MatchesThePlainShrinkOnRandomPictures) {
  std::mt19937 rng(77);
  struct Size {
    int sw, sh, dw, dh;
  };
  std::vector<Size> sizes = {
      {40, 30, 10, 7}, {100, 75, 30, 22}, {7, 190, 2, 55}, {64, 48, 64, 12},  // one axis kept
      {3, 3, 1, 1},    {12, 9, 12, 9},                                        // the same size
      {500, 20, 2, 1}, {700, 700, 3, 3},  // far beyond 32-bit sums
      {9, 400, 9, 1},  {250, 2, 1, 2},
  };
  while (sizes.size() < 80) {
    const int sw = 1 + int(rng() % 120), sh = 1 + int(rng() % 120);
    sizes.push_back({sw, sh, 1 + int(rng() % sw), 1 + int(rng() % sh)});
  }
  for (const Size& s : sizes) {
    const WorkImage source = noise(s.sw, s.sh, rng);
    WorkImage target(s.dw, s.dh);
    ASSERT_TRUE(shrinkByArea(source, target, s.dw, s.dh));
    ASSERT_TRUE(samePixels(target, referenceShrink(source, s.dw, s.dh)))
        << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh;
  }
}

// What the preview is for: a line one pixel wide, shrunk to a quarter, stays a grey line a
// quarter as dark, where a stretch that picks every fourth column loses it altogether.
TEST(AreaShrinkTest, AOnePixelLineStaysAsAPaleLine) {
  WorkImage source(40, 40);
  source.fill(kWhite);
  for (int y = 0; y < 40; ++y) source.setPixel(5, y, kBlack);
  WorkImage target(10, 10);
  ASSERT_TRUE(shrinkByArea(source, target, 10, 10));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // Column 1 covers source columns 4..7 weighing 100, 100, 100, 99: the line is 100 / 399.
      const std::uint8_t grey = x == 1 ? std::uint8_t(255 * 299 / 399) : 255;
      ASSERT_EQ(target.pixel(x, y), makeColour(grey, grey, grey)) << x << "," << y;
    }
}

TEST(AreaShrinkTest, DrawsIntoTheTopLeftCornerClippedToTheTarget) {
  const WorkImage source = noise(60, 40, 5);
  const WorkImage whole = referenceShrink(source, 30, 20);
  WorkImage target(20, 25);
  target.fill(makeColour(1, 2, 3));
  ASSERT_TRUE(shrinkByArea(source, target, 30, 20));
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(target.pixel(x, y), y < 20 ? whole.pixel(x, y) : makeColour(1, 2, 3));
  // Onto itself: the same as from a copy.
  WorkImage self = source;
  ASSERT_TRUE(shrinkByArea(self, self, 30, 20));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(self.pixel(x, y), whole.pixel(x, y));
}

TEST(AreaShrinkTest, RefusesToEnlargeOrToDrawNothingAndLeavesTheTargetAlone) {
  const WorkImage source = noise(20, 10, 6);
  for (auto [w, h] : {std::pair{21, 5}, std::pair{10, 11}, std::pair{0, 5}, std::pair{10, -1}}) {
    WorkImage target(30, 30);
    target.fill(kWhite);
    EXPECT_FALSE(shrinkByArea(source, target, w, h)) << w << "x" << h;
    EXPECT_EQ(target.pixel(0, 0), kWhite);
  }
  WorkImage target(5, 5);
  EXPECT_FALSE(shrinkByArea(WorkImage(), target, 1, 1));
}

}  // namespace
}  // namespace kov::test
