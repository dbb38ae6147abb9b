/*
 * Checks plain and colour-keyed picture drawing, and the framed-photo drawing, against
 * pixel-by-pixel expectations. The first test draws a 3x2 source onto a white 5x4 target at
 * offsets inside, partly outside, wholly outside and at the int limits, and works out each
 * expected pixel from the offset. The second builds the expected picture in three steps: red
 * background, then photo, then keyed frame at the origin. It compares drawFramedPhoto against
 * that, and also drawFrameAroundPhoto when the photo lies wholly inside.
 */
#include "pipeline/draw_picture.h"

#include <gtest/gtest.h>

#include "support/noise_picture.h"

namespace kov {
namespace {

TEST(DrawPicture, ClipsToTheTargetAndLeavesTheKeyOut) {
  WorkImage source(3, 2);
  source.fill(makeColour(1, 2, 3));
  // This single black pixel is the key colour, so keyed cases must leave the white target showing
  // there.
  source.setPixel(1, 0, kBlack);
  struct Case {
    int left, top;
    bool keyed;
  } cases[] = {{0, 0, false},
               {3, 2, false},
               {-1, -1, true},
               {4, 3, true},
               {-5, 0, false},
               {0, 9, true},
               {INT32_MIN, INT32_MAX, false}};
  for (const Case& c : cases) {
    WorkImage target(5, 4);
    target.fill(kWhite);
    if (c.keyed)
      drawPictureKeyed(source, target, c.left, c.top, kBlack);
    else
      drawPicture(source, target, c.left, c.top);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        // Computed in long long because, for example, 0 - INT32_MIN does not fit in an int.
        const long long sx = 0LL + x - c.left, sy = 0LL + y - c.top;
        Colour expected = kWhite;
        if (sx >= 0 && sx < 3 && sy >= 0 && sy < 2) {
          expected = source.pixel(int(sx), int(sy));
          if (c.keyed && expected == kBlack) expected = kWhite;
        }
        ASSERT_EQ(target.pixel(x, y), expected)
            << c.left << "," << c.top << " at " << x << "," << y;
      }
  }
}

// In one pass, what the background, the photo and the keyed frame give one after another,
// for photos and frames of every size and place, partly outside or not there at all.
TEST(DrawPicture, AFramedPhotoIsTheThreeStepsInOne) {
  WorkImage frame = test::noise(7, 5, 1);
  // Every third pixel is turned into the key colour, so the photo or red shows through those
  // holes.
  for (int i = 0; i < 7 * 5; i += 3) frame.setPixel(i % 7, i / 7, kBlack);  // see-through holes
  // Empty images cover a missing frame or photo.
  const WorkImage frames[] = {frame, test::noise(9, 8, 2), WorkImage()};
  const WorkImage photos[] = {test::noise(3, 2, 3), test::noise(9, 9, 4), WorkImage()};
  const Colour red = makeColour(255, 0, 0);
  for (const WorkImage& f : frames)
    for (const WorkImage& photo : photos)
      for (const auto& [left, top] : {std::pair{1, 1}, {-2, 3}, {5, -1}, {0, 0}, {40, 2}}) {
        WorkImage expected(7, 6);
        expected.fill(red);
        drawPicture(photo, expected, left, top);
        drawPictureKeyed(f, expected, 0, 0, kBlack);
        WorkImage target(7, 6);
        // The target is not filled here, so any red has to come from drawFramedPhoto itself.
        drawFramedPhoto(target, red, photo, left, top, f, kBlack);
        EXPECT_TRUE(samePixels(target, expected))
            << f.width() << "x" << f.height() << " frame, " << photo.width() << "x"
            << photo.height() << " photo at " << left << "," << top;
        // A photo already in place inside the target: the same, only the background moves
        // round it.
        const bool inside =
            left >= 0 && top >= 0 && left + photo.width() <= 7 && top + photo.height() <= 6;
        // Only a photo lying wholly inside the 7x6 target can already be in place.
        if (!inside) continue;
        WorkImage inPlace(7, 6);
        // This grey differs from red, so any background pixel that drawFrameAroundPhoto fails to
        // repaint shows up in the comparison.
        inPlace.fill(makeColour(9, 9, 9));
        drawPicture(photo, inPlace, left, top);
        drawFrameAroundPhoto(inPlace, red, left, top, photo.width(), photo.height(), f, kBlack);
        EXPECT_TRUE(samePixels(inPlace, expected))
            << "in place: " << f.width() << "x" << f.height() << " frame, " << photo.width() << "x"
            << photo.height() << " photo at " << left << "," << top;
      }
}

}  // namespace
}  // namespace kov
