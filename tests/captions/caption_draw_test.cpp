#include "captions/caption_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "captions/caption_layout.h"
#include "captions/caption_smoothing.h"
#include "photo/compose.h"
#include "system/file_util.h"

#include "support/pam.h"

namespace kov {
namespace {

// A deterministic picture with smooth colour changes, so that blended edges show.
WorkImage photo(int width, int height) {
  WorkImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(
          x, y,
          makeColour(std::uint8_t(120 + (x * 97 / width)), std::uint8_t(190 - (y * 80 / height)),
                     std::uint8_t(150 + ((x + y) % 37))));
  return image;
}

FontHolder captionFont(int height, Colour colour) {
  FontHolder f;
  f.height = height;
  f.colour = colour;
  return f;
}

// The drawing as first described: a white layer the size of the picture, the caption drawn
// on it, the whole picture smoothed and the whole layer copied with white left out.
// A white caption is drawn on a black layer, black left out.
WorkImage referenceDraw(const WorkImage& picture, int x, int y, int angle, const std::string& text,
                        const FontHolder& font, float s, int pattern, bool vertical = false) {
  const Colour key = font.colour == kWhite ? kBlack : kWhite;
  WorkImage target = picture;
  WorkImage layer(picture.width(), picture.height());
  layer.fill(key);
  const int a = reduceCaptionAngle(angle);
  const Font f(captionLogicalFont(font, a));
  const TextRect whole{0, 0, picture.width(), picture.height()};
  paintInk(layer, captionInk(f, measureCaption(f, text, s, vertical), a, x, y, s, whole),
           font.colour);
  const PixelRect all{0, 0, picture.width(), picture.height()};
  smoothCaptionEdges(layer, target, font.colour, pattern, all);
  transferCaption(layer, target, all, key);
  return target;
}

int differingPixels(const WorkImage& a, const WorkImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST(TransferCaption, CopiesEveryPixelThatIsNotPureWhiteInsideTheArea) {
  WorkImage caption(12, 3), target(12, 3);
  caption.fill(kWhite);
  target.fill(makeColour(9, 9, 9));
  caption.setPixel(0, 0, kBlack);
  caption.setPixel(9, 0, makeColour(255, 255, 254));  // nearly white still counts
  caption.setPixel(11, 1, makeColour(10, 20, 30));
  caption.setPixel(5, 2, makeColour(1, 2, 3));  // outside the area
  transferCaption(caption, target, PixelRect{-5, -5, 12, 2});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 12; ++x) {
      Colour expected = makeColour(9, 9, 9);
      if (x == 0 && y == 0) expected = kBlack;
      if (x == 9 && y == 0) expected = makeColour(255, 255, 254);
      if (x == 11 && y == 1) expected = makeColour(10, 20, 30);
      EXPECT_EQ(target.pixel(x, y), expected) << x << "," << y;
    }
  // Pictures of different sizes are left alone.
  WorkImage other(3, 3);
  other.fill(kBlack);
  transferCaption(other, target, PixelRect{0, 0, 3, 3});
  EXPECT_EQ(target.pixel(1, 1), makeColour(9, 9, 9));

  // Under a white caption the layer is black and black is left out.
  WorkImage dark(12, 1), below(12, 1);
  dark.fill(kBlack);
  below.fill(makeColour(9, 9, 9));
  dark.setPixel(3, 0, kWhite);
  dark.setPixel(10, 0, makeColour(0, 0, 1));
  transferCaption(dark, below, PixelRect{0, 0, 12, 1}, kBlack);
  for (int x = 0; x < 12; ++x)
    EXPECT_EQ(below.pixel(x, 0), x == 3    ? kWhite
                                 : x == 10 ? makeColour(0, 0, 1)
                                           : makeColour(9, 9, 9))
        << x;
}

TEST(DrawCaption, WorkingOnTheCaptionsAreaGivesTheWholePictureResult) {
  const WorkImage picture = photo(220, 130);
  const struct {
    int x, y, angle;
    const char* text;
    Colour colour;
    bool vertical = false;
  } cases[] = {
      {10, 10, 0, "題名 Title", kBlack},
      {30, 20, 0, "二行の\\n題名", makeColour(255, 0, 0)},
      {-15, -8, 0, "端で切れる", kBlack},                    // off the left and top
      {150, 105, 0, "右下で切れる", makeColour(0, 0, 255)},  // off the right and bottom
      {20, 5, 15, "十五度 15°", makeColour(20, 120, 20)},
      {150, -40, 90, "九十度\\n二行", kBlack},
      {60, 30, -30, "時計回り", makeColour(200, 200, 0)},
      {300, 300, 0, "画面の外", kBlack},
      {10, 10, 0, "", kBlack},
      {10, 10, 0, "縦書き、。ー\\n3月14日", kBlack, true},
      {150, -40, 90, "九十度\\n縦", makeColour(255, 0, 0), true},
      {60, 30, -30, "ABC 12の", kBlack, true},
      {-15, -8, 0, "端で切れる", makeColour(0, 0, 255), true},
  };
  for (const auto& c : cases)
    for (int pattern = 0; pattern < kBlurPatternCount; ++pattern) {
      const FontHolder font = captionFont(-24, c.colour);
      WorkImage fast = picture;
      WorkImage layer;
      drawCaptionOn(fast, layer, c.x, c.y, c.angle, c.text, font, 1.1f, pattern, c.vertical);
      const WorkImage expected =
          referenceDraw(picture, c.x, c.y, c.angle, c.text, font, 1.1f, pattern, c.vertical);
      EXPECT_EQ(differingPixels(fast, expected), 0) << c.text << " pattern " << pattern;
    }
}

TEST(DrawCaption, UsesTheMainWindowsLayerAndSpacingAndTheBlurPatternOfTheMoment) {
  MainWindowState window;
  SettingsValues settings(window);
  const WorkImage picture = photo(200, 120);
  const FontHolder font = captionFont(-24, makeColour(0, 0, 128));
  const std::string text = "設定\\n次第";
  for (int pattern : {0, 3}) {
    settings.setBlurPattern(pattern);
    settings.setLineSpacing(50);
    WorkImage drawn = picture;
    drawCaption(window, settings, drawn, 15, 12, 0, text, font, false);
    WorkImage expected = picture;
    WorkImage layer;
    drawCaptionOn(expected, layer, 15, 12, 0, text, font, 1.5f, pattern);
    EXPECT_TRUE(samePixels(drawn, expected)) << pattern;
    EXPECT_EQ(window.pictures.captionBitmap.width(), 200);
    EXPECT_EQ(window.pictures.captionBitmap.height(), 120);
    EXPECT_TRUE(window.pictures.captionBitmap.transparent);
    EXPECT_EQ(window.pictures.captionBitmap.transparentColour, kWhite);
  }
}

TEST(DrawCaption, AWhiteCaptionIsDrawnAndSmoothedLikeAnyOther) {
  const WorkImage picture = photo(160, 60);
  for (int pattern = 0; pattern < 4; ++pattern) {
    WorkImage drawn = picture;
    WorkImage layer;
    drawCaptionOn(drawn, layer, 5, 5, 0, "白い文字", captionFont(-30, kWhite), 1.1f, pattern);
    EXPECT_TRUE(samePixels(drawn, referenceDraw(picture, 5, 5, 0, "白い文字",
                                                captionFont(-30, kWhite), 1.1f, pattern)))
        << pattern;
    int white = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 160; ++x)
        white += drawn.pixel(x, y) == kWhite && picture.pixel(x, y) != kWhite;
    EXPECT_GT(white, 100) << pattern;
  }
}

std::string toPam(const WorkImage& picture) {
  std::string out = "P7\nWIDTH " + std::to_string(picture.width()) + "\nHEIGHT " +
                    std::to_string(picture.height()) +
                    "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const Colour c = picture.pixel(x, y);
      out += char(redOf(c));
      out += char(greenOf(c));
      out += char(blueOf(c));
    }
  return out;
}

// Golden pictures of real captions: a change of rendering shows up here. After a deliberate
// change, rewrite them with KOVANTA_UPDATE_GOLDEN=1 and look at them before committing.
void compareWithGolden(const std::string& name, const WorkImage& picture) {
  const std::string path = std::string(KOVANTA_GOLDEN_DIR) + "/" + name + ".pam";
  const char* update = std::getenv("KOVANTA_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(writeFileAtomic(path, toPam(picture))) << path;
    std::printf("rewrote %s\n", path.c_str());
    return;
  }
  const test::PamPicture golden = test::readPam(path);
  ASSERT_EQ(golden.width, picture.width()) << path;
  ASSERT_EQ(golden.height, picture.height()) << path;
  const int differing = differingPixels(golden.image, picture);
  if (differing != 0) {
    const std::string actual = ::testing::TempDir() + name + ".actual.pam";
    writeFileAtomic(actual, toPam(picture));
    ADD_FAILURE() << differing << " pixels differ from " << path << "; this run's picture is "
                  << actual;
  }
}

struct GoldenCaption {
  const char* name;
  int width, height;  // of the picture
  int x, y, angle;
  std::string text;
  FontHolder font;

  // Cut at each backslash-n by hand, not by the layout under test.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t cut; (cut = text.find("\\n", start)) != std::string::npos; start = cut + 2)
      out.push_back(text.substr(start, cut - start));
    out.push_back(text.substr(start));
    return out;
  }
};

std::vector<GoldenCaption> goldenCaptions() {
  FontHolder boldUnderlined = captionFont(-26, makeColour(160, 0, 40));
  boldUnderlined.style.bold = true;
  boldUnderlined.style.underline = true;
  const FontHolder blue = captionFont(-26, makeColour(20, 40, 170));
  return {
      {"title_two_lines", 230, 80, 6, 4, 0, "第５０回　運動会\\n令和６年度",
       captionFont(-28, kBlack)},
      {"bold_underline", 250, 44, 4, 6, 0, "Bold 太字 & 下線", boldUnderlined},
      {"angle_15", 220, 90, 4, 4, 15, "十五度 Fifteen", blue},
      {"angle_90", 80, 124, 4, 6, 90, "九十度\\n二行目", captionFont(-26, kBlack)},
  };
}

WorkImage drawGolden(const GoldenCaption& c, int width, int height, int x, int y, int angle) {
  WorkImage picture = photo(width, height);
  WorkImage layer;
  drawCaptionOn(picture, layer, x, y, angle, c.text, c.font, 1.1f, 1);
  return picture;
}

// The pixels of exactly the caption's colour (none of the photo's), in the caption block's own
// frame: u along the lines from the block's left edge, w down from its top edge. The block
// (blockWidth x blockHeight) is turned counter-clockwise by a positive angle about its centre,
// and (x, y) is the top-left corner of the box that holds it turned.
std::vector<std::pair<double, double>> inkInBlock(const WorkImage& picture, Colour colour, int x,
                                                  int y, int angle, double blockWidth,
                                                  double blockHeight) {
  const double r = angle * std::numbers::pi / 180;
  const double alongX = std::cos(r), alongY = -std::sin(r);  // the screen direction of u
  const double downX = std::sin(r), downY = std::cos(r);     // ... and of w
  double left = 0, top = 0;
  for (double u : {-blockWidth / 2, blockWidth / 2})
    for (double w : {-blockHeight / 2, blockHeight / 2}) {
      left = std::min(left, u * alongX + w * downX);
      top = std::min(top, u * alongY + w * downY);
    }
  const double centreX = x - left, centreY = y - top;
  std::vector<std::pair<double, double>> ink;
  for (int py = 0; py < picture.height(); ++py)
    for (int px = 0; px < picture.width(); ++px) {
      if (picture.pixel(px, py) != colour) continue;
      const double dx = px + 0.5 - centreX, dy = py + 0.5 - centreY;
      ink.emplace_back(dx * alongX + dy * alongY + blockWidth / 2,
                       dx * downX + dy * downY + blockHeight / 2);
    }
  return ink;
}

// The golden pictures were written by this code; this is what the layout requires of them,
// measured from their ink: every line lies in its own band of the block, lines lineHeight * 1.1
// apart, each centred on the block, the widest filling it from its left edge, with the box at
// the anchor. A turned caption is the unturned one turned counter-clockwise about the block's
// centre, the first line's top edge at its place.
void checkLayout(const GoldenCaption& c, const WorkImage& picture) {
  const Font font(captionLogicalFont(c.font, 0));
  const std::vector<std::string> lines = c.lines();
  const int n = int(lines.size());
  int blockWidth = 0, lineHeight = 0;
  for (const std::string& line : lines) {
    blockWidth = std::max(blockWidth, font.measure(line).width);
    lineHeight = font.measure(line).height;
  }
  const double step = 1.1 * lineHeight;
  const double blockHeight = (n - 1) * step + lineHeight;
  constexpr double kSlack = 2;  // rounding to whole pixels, turned or not

  const auto ink = inkInBlock(picture, c.font.colour, c.x, c.y, c.angle, blockWidth, blockHeight);
  ASSERT_FALSE(ink.empty());
  std::vector<double> left(n, 1e9), right(n, -1e9), top(n, 1e9), bottom(n, -1e9);
  for (auto [u, w] : ink) {
    const int k = std::clamp(int(std::floor(w / step)), 0, n - 1);
    left[k] = std::min(left[k], u);
    right[k] = std::max(right[k], u);
    top[k] = std::min(top[k], w);
    bottom[k] = std::max(bottom[k], w);
  }
  int widest = 0;
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE("line " + std::to_string(k));
    ASSERT_LE(left[k], right[k]) << "no ink";
    EXPECT_GE(top[k], k * step - kSlack);
    EXPECT_LE(bottom[k], k * step + lineHeight + kSlack);
    EXPECT_NEAR((left[k] + right[k]) / 2, blockWidth / 2.0, 3) << "centred on the block";
    if (right[k] - left[k] > right[widest] - left[widest]) widest = k;
  }
  // Glyphs keep a few pixels of side bearing inside their cells.
  EXPECT_NEAR(left[widest], 0, 4) << "the widest line starts at the block's left edge";
  EXPECT_NEAR(right[widest], blockWidth, 4) << "... and ends at its right edge";

  if (c.angle == 0) return;
  // The same caption unturned, in the same frame: the turned ink must lie on it.
  constexpr int kPad = 8;
  const WorkImage flat =
      drawGolden(c, blockWidth + 2 * kPad, int(blockHeight) + 2 * kPad, kPad, kPad, 0);
  std::set<std::pair<int, int>> near;
  for (auto [u, w] : inkInBlock(flat, c.font.colour, kPad, kPad, 0, blockWidth, blockHeight))
    for (int du = -1; du <= 1; ++du)
      for (int dw = -1; dw <= 1; ++dw)
        near.emplace(int(std::floor(u)) + du, int(std::floor(w)) + dw);
  int on = 0;
  for (auto [u, w] : ink) on += near.count({int(std::floor(u)), int(std::floor(w))}) > 0;
  EXPECT_GT(on, 0.9 * double(ink.size())) << "turned counter-clockwise";
}

TEST(CaptionGolden, PicturesMatchAndLieWhereTheLayoutSays) {
  for (const GoldenCaption& c : goldenCaptions()) {
    SCOPED_TRACE(c.name);
    const WorkImage picture = drawGolden(c, c.width, c.height, c.x, c.y, c.angle);
    compareWithGolden(c.name, picture);
    checkLayout(c, picture);
  }
}

}  // namespace
}  // namespace kov
