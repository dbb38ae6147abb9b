/*
 * Checks previewCaption and previewDialogCaption. They measure the caption with captionLogicalFont
 * and measureCaption, keep the full-size drawing on window.pictures.captionBitmap, and shrink it
 * into the preview image by preview width over frame width. The fixture's frame is 2400 wide and
 * shown 600 wide, so most expected sizes are a quarter of the measured ones. A ScriptedHost
 * records any message box instead of showing it. Expected widths come from measuring the same text
 * separately, so they follow the font in use.
 */
#include "captions/caption_preview.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <string>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "captions/caption_layout.h"
#include "frame/caption_images.h"

#include "support/scripted_host.h"

namespace kov {
namespace {

// A rectangle spanning half the int range on each side, passed to drawText as a clip so that
// nothing is cut off.
constexpr TextRect kEverywhere{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

// The shared caption font: height -72 by default, and a blue ink that is neither of the two key
// colours.
FontHolder captionFont(int height = -72) {
  FontHolder f;
  f.height = height;
  f.colour = makeColour(30, 60, 200);
  return f;
}

// Each channel of `c` lies between the key's and the ink's: the ink partly over the key.
bool blendOf(Colour c, Colour key, Colour ink) {
  // within accepts its bounds in either order, since per channel the ink may be lighter or darker
  // than the key.
  auto within = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
  return within(redOf(c), redOf(key), redOf(ink)) &&
         within(greenOf(c), greenOf(key), greenOf(ink)) &&
         within(blueOf(c), blueOf(key), blueOf(ink));
}

CaptionBlock measured(const std::string& text, int angle = 0, float s = 1.1f) {
  const Font f(captionLogicalFont(captionFont(), angle));
  return measureCaption(f, text, s);
}

class CaptionPreview : public ::testing::Test {
 protected:
  CaptionPreview() {
    window.frame.width = 2400;
    window.frame.height = 1800;
    window.preview.width = 600;  // scale 0.25
  }

  MainWindowState window;
  test::ScriptedHost host;
  // The preview image that each call rewrites; a test reuses it across calls.
  WorkImage image;
};

// At scale 0.25 the image is the measured box shrunk by four and keyed on white. Every pixel is
// ink, white or a mix of the two, and more than 20 pixels are coloured.
TEST_F(CaptionPreview, TheImageIsTheCaptionsBoxAtThePreviewScale) {
  const std::string text = "運動会の題名";
  const CaptionBlock block = measured(text);
  previewCaption(window, host, image, 0, 0, false, text, captionFont());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(image.width(), block.blockWidth / 4);
  EXPECT_EQ(image.height(), 77 / 4);
  EXPECT_TRUE(image.transparent);
  EXPECT_EQ(image.transparentColour, kWhite);
  // The full-size box is kept on the caption layer.
  EXPECT_EQ(window.pictures.captionBitmap.width(), block.blockWidth);
  EXPECT_EQ(window.pictures.captionBitmap.height(), 77);
  EXPECT_EQ(image.blendedInk, captionFont().colour);
  int coloured = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const Colour c = image.pixel(x, y);
      ASSERT_TRUE(blendOf(c, kWhite, captionFont().colour));
      coloured += c != kWhite;
    }
  EXPECT_GT(coloured, 20);
}

// Small text shrunk to the preview: every stroke leaves ink where it lies, however thin, so a
// date or the placeholder of an empty caption never falls apart into dots. Picking one pixel
// per preview pixel drops the strokes that fall between the picks.
TEST_F(CaptionPreview, NoStrokeOfSmallTextIsLost) {
  // For each ink pixel of the full-size layer, the preview pixel it maps to by integer scaling, or
  // the one right or below it, must be non-white.
  for (const char* text : {"[　　]", "2024年3月12日"}) {
    for (int height : {-24, -40}) {
      const FontHolder font = captionFont(height);
      previewCaption(window, host, image, 0, 0, false, text, font);
      const WorkImage& layer = window.pictures.captionBitmap;
      ASSERT_GT(image.width(), 0);
      int partly = 0;
      for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
          if (layer.pixel(x, y) != font.colour) continue;
          // The preview pixel that covers it, or (where a pixel's edge meets it) the next one.
          const int px = x * image.width() / layer.width();
          const int py = y * image.height() / layer.height();
          bool shown = false;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
              if (px + dx < image.width() && py + dy < image.height())
                shown = shown || image.pixel(px + dx, py + dy) != kWhite;
          ASSERT_TRUE(shown) << text << " at " << height << ": ink at " << x << "," << y;
        }
      // At least one preview pixel must be a mix, neither ink nor white. The shrink therefore
      // blends pixels and does not just pick them.
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const Colour c = image.pixel(x, y);
          partly += c != kWhite && c != font.colour;
        }
      EXPECT_GT(partly, 0) << text;
    }
  }
}

// At preview width equal to frame width, the image must equal the layer. The layer is then rebuilt
// by hand: each line is drawn centred across the block width, in boxes stacked from the top.
TEST_F(CaptionPreview, AtFullScaleTheImageIsTheDrawnBox) {
  window.preview.width = window.frame.width;
  const std::string text = "等倍\\n二行目です";
  previewCaption(window, host, image, 0, 0, false, text, captionFont());
  ASSERT_TRUE(samePixels(image, window.pictures.captionBitmap));
  // Every line centred in the block, from the box's top.
  const Font f(captionLogicalFont(captionFont(), 0));
  const CaptionBlock block = measureCaption(f, text, 1.1f);
  WorkImage expected(block.blockWidth, block.blockHeight);
  expected.fill(kWhite);
  constexpr unsigned kCentred = kDtNoClip | kDtSingleLine | kDtVCenter | kDtCenter;
  paintInk(expected,
           f.drawText({0, 0, block.blockWidth, 77}, "等倍", kCentred, kTaLeftTop, kEverywhere),
           captionFont().colour);
  paintInk(
      expected,
      f.drawText({0, 84, block.blockWidth, 161}, "二行目です", kCentred, kTaLeftTop, kEverywhere),
      captionFont().colour);
  EXPECT_TRUE(samePixels(image, expected));
}

// At 90 degrees the box turns: width follows the line height and height follows the block width,
// each quartered. One pixel is allowed for rounding.
TEST_F(CaptionPreview, AtNinetyDegreesTheImageIsLineHeightWideAndBlockWidthHigh) {
  const std::string text = "縦の題名";
  const CaptionBlock block = measured(text, 90);
  previewCaption(window, host, image, 0, 90, false, text, captionFont());
  EXPECT_NEAR(image.width(), 77 / 4, 1);
  EXPECT_NEAR(image.height(), block.blockWidth / 4, 1);
}

// Empty text still keeps one line's height but has no width. The dialog path matches this, and
// neither shows a message.
TEST_F(CaptionPreview, AnEmptyTextGivesAZeroWideImage) {
  previewCaption(window, host, image, 0, 0, false, "", captionFont());
  EXPECT_EQ(image.width(), 0);
  EXPECT_EQ(image.height(), 77 / 4);
  // The dialog's frame is given as editor text for width and height, then line spacing, then
  // picture width.
  DialogPreviewFrame frame{"2400", "1800", 10, 600};
  previewDialogCaption(window, host, frame, image, 0, 0, false, "", captionFont());
  EXPECT_EQ(image.width(), 0);
  EXPECT_TRUE(host.messages.empty());
}

// A zero frame width or height shows one OK message with an empty caption. The image keeps its
// size but is filled white and made transparent.
TEST_F(CaptionPreview, AZeroFrameBlanksTheImageAndSaysSo) {
  for (auto [w, h] : {std::pair{0, 1800}, std::pair{2400, 0}}) {
    window.frame.width = w;
    window.frame.height = h;
    image = WorkImage(5, 4);
    image.fill(kBlack);
    host.messages.clear();
    previewCaption(window, host, image, 0, 0, false, "題名", captionFont());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "フレームサイズが０です。(タイトルプレビュー)");
    EXPECT_EQ(host.messages[0].caption, "");
    EXPECT_EQ(host.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(image.width(), 5);
    EXPECT_EQ(image.pixel(2, 2), kWhite);
    EXPECT_TRUE(image.transparent);
  }
}

// In the dialog a zero frame also gives one message, naming the dialog, but the black image is
// left as it was.
TEST_F(CaptionPreview, TheDialogsZeroFrameLeavesTheImageAsItWas) {
  for (auto [w, h] : {std::pair{"0", "1200"}, std::pair{"2000", "0"}}) {
    image = WorkImage(5, 4);
    image.fill(kBlack);
    host.messages.clear();
    previewDialogCaption(window, host, DialogPreviewFrame{w, h, 10, 500}, image, 0, 0, false,
                         "題名", captionFont());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "フレームサイズが０です。(タイトルプレビュー[作成])");
    EXPECT_EQ(host.messages[0].caption, "");
    EXPECT_EQ(image.width(), 5);
    EXPECT_EQ(image.pixel(2, 2), kBlack);
  }
}

// Text that is not a number reads as 2000. So picture width 500 gives scale 1/4 and 1000 gives
// 1/2. A negative width gives a zero-wide image, with no message.
TEST_F(CaptionPreview, TheDialogReadsTheEditorsFieldsWithDefaults) {
  const std::string text = "作成中";
  const int bw = measured(text).blockWidth;
  const struct {
    const char* width;
    const char* height;
    int pictureWidth;
    int expectedWidth;
  } cases[] = {
      {"2400", "1800", 600, bw / 4},
      {"", "", 500, bw / 4},        // not a number: 2000
      {"幅", "abc", 1000, bw / 2},  // 2000 again
      {"-100", "1800", 600, 0},     // a negative width makes no image
  };
  for (const auto& c : cases) {
    previewDialogCaption(window, host, DialogPreviewFrame{c.width, c.height, 10, c.pictureWidth},
                         image, 0, 0, false, text, captionFont());
    EXPECT_EQ(image.width(), c.expectedWidth) << c.width;
    EXPECT_TRUE(image.transparent);
  }
  EXPECT_TRUE(host.messages.empty());
}

// The window spaces lines by its own lineSpacingFactor, while the dialog takes spacing from its
// frame's third field. At scale 1, two lines measure 161 with the window's factor for 10, 231 with
// 100 and 154 with 0.
TEST_F(CaptionPreview, EachWindowUsesItsOwnLineSpacing) {
  const std::string text = "一行目\\n二行目";
  window.preview.width = window.frame.width;  // scale 1
  window.lineSpacingFactor = lineSpacingFactorFor(10);
  previewCaption(window, host, image, 0, 0, false, text, captionFont());
  EXPECT_EQ(image.height(), 161);
  previewDialogCaption(window, host, DialogPreviewFrame{"2400", "1800", 100, 2400}, image, 0, 0,
                       false, text, captionFont());
  EXPECT_EQ(image.height(), 231);
  previewDialogCaption(window, host, DialogPreviewFrame{"2400", "1800", 0, 2400}, image, 0, 0,
                       false, text, captionFont());
  EXPECT_EQ(image.height(), 154);
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

// A white caption keeps its ink on the preview: its image sees through black instead.
TEST_F(CaptionPreview, AWhiteCaptionSeesThroughBlack) {
  // White ink is keyed on black and other ink on white. Every pixel blends key and ink, some ink
  // remains, and see-through pixels outnumber ink pixels.
  for (Colour colour : {kWhite, makeColour(30, 60, 200)}) {
    FontHolder font = captionFont();
    font.colour = colour;
    previewCaption(window, host, image, 0, 0, false, "白い文字", font);
    const Colour key = colour == kWhite ? kBlack : kWhite;
    EXPECT_TRUE(image.transparent);
    EXPECT_EQ(image.transparentColour, key);
    EXPECT_EQ(image.blendedInk, colour);
    int ink = 0, seeThrough = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const Colour c = image.pixel(x, y);
        ASSERT_TRUE(blendOf(c, key, colour));
        (c == key ? seeThrough : ink) += 1;
      }
    EXPECT_GT(ink, 0);
    EXPECT_GT(seeThrough, ink);
  }
}

}  // namespace
}  // namespace kov
