#include "gui/qt_convert.h"

#include <gtest/gtest.h>

#include "pixels/work_image.h"

namespace kov::test {
namespace {

// One row of the given pixels.
WorkImage row(std::initializer_list<Colour> pixels) {
  WorkImage image(int(pixels.size()), 1);
  int x = 0;
  for (Colour c : pixels) image.setPixel(x++, 0, c);
  return image;
}

TEST(QtConvert, TheSeeThroughColourBecomesTransparentAndTheRestStaysOpaque) {
  WorkImage image = row({kWhite, makeColour(191, 191, 191), makeColour(10, 20, 30)});
  image.transparent = true;
  image.transparentColour = kWhite;
  const QImage q = gui::toQImage(image);
  EXPECT_EQ(qAlpha(q.pixel(0, 0)), 0);
  EXPECT_EQ(q.pixel(1, 0), qRgba(191, 191, 191, 255));
  EXPECT_EQ(q.pixel(2, 0), qRgba(10, 20, 30, 255));
  image.transparent = false;
  EXPECT_EQ(gui::toQImage(image).pixel(0, 0), qRgba(255, 255, 255, 255));
}

// A shrunk caption over the photo: its edges let the photo through as much as the ink leaves
// uncovered, instead of showing as pale rims of the see-through colour.
TEST(QtConvert, BlendedInkShowsAsTheInkPartlySeeThrough) {
  const Colour blue = makeColour(30, 60, 200);
  const struct {
    Colour key, ink, pixel;
    int alpha;
  } cases[] = {
      {kWhite, kBlack, kWhite, 0},
      {kWhite, kBlack, kBlack, 255},
      {kWhite, kBlack, makeColour(191, 191, 191), 64},
      {kBlack, kWhite, makeColour(64, 64, 64), 64},  // a white caption over black
      {kWhite, blue, blue, 255},
      // A quarter of the way from white to the blue, measured on red (225 apart).
      {kWhite, blue, makeColour(200, 206, 241), 55 * 255 / 225},
  };
  for (const auto& c : cases) {
    WorkImage image = row({c.pixel});
    image.transparent = true;
    image.transparentColour = c.key;
    image.blendedInk = c.ink;
    const QRgb shown = gui::toQImage(image).pixel(0, 0);
    EXPECT_EQ(qAlpha(shown), c.alpha) << std::hex << c.pixel;
    if (c.alpha > 0) {
      EXPECT_EQ(qRgb(qRed(shown), qGreen(shown), qBlue(shown)),
                qRgb(redOf(c.ink), greenOf(c.ink), blueOf(c.ink)));
    }
  }
}

}  // namespace
}  // namespace kov::test
