// Vertical captions: columns right to left, characters top to bottom in their vertical forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "captions/caption_draw.h"
#include "captions/caption_layout.h"
#include "captions/caption_preview.h"

namespace kov {
namespace {

constexpr float kSpacing = 1.1f;
constexpr int kEm = 72;
const TextRect kEverywhere{-100000, -100000, 100000, 100000};

FontHolder captionFont() {
  FontHolder f;  // ＭＳ Ｐゴシック, drawn with IPAPGothic
  f.height = -kEm;
  return f;
}

using Pixels = std::set<std::pair<int, int>>;

Pixels pixelsOf(const TextInk& ink, int dx = 0, int dy = 0) {
  Pixels p;
  for (const InkRun& r : ink.runs())
    for (int x = r.x0; x < r.x1; ++x) p.emplace(x + dx, r.y + dy);
  return p;
}

struct Drawn {
  CaptionBlock block;
  TextInk ink;
};

// The caption as a vertical block with its (turned) box's top-left corner at (0, 0).
Drawn vertical(const std::string& text, int angle = 0) {
  const Font font(captionLogicalFont(captionFont(), angle));
  Drawn d{measureCaption(font, text, kSpacing, true), {}};
  d.ink = captionInk(font, d.block, angle, 0, 0, kSpacing, kEverywhere);
  return d;
}

TextInk horizontal(const std::string& text) {
  const Font font(captionLogicalFont(captionFont(), 0));
  return captionInk(font, measureCaption(font, text, kSpacing), 0, 0, 0, kSpacing, kEverywhere);
}

// A bold or italic caption written down is as bold and as slanted as the same characters
// written across: an upright character in a column is the glyph of the line.
TEST(VerticalCaption, UprightCharactersKeepTheCaptionsStyle) {
  for (const auto& [bold, italic] : {std::pair{true, false}, std::pair{false, true}}) {
    SCOPED_TRACE(bold ? "bold" : "italic");
    FontHolder styled = captionFont();
    styled.style.bold = bold;
    styled.style.italic = italic;
    const Font font(captionLogicalFont(styled, 0));
    const Font plain(captionLogicalFont(captionFont(), 0));
    const auto inkOf = [](const Font& f, bool down) {
      return pixelsOf(captionInk(f, measureCaption(f, "業", kSpacing, down), 0, 0, 0, kSpacing,
                                 kEverywhere))
          .size();
    };
    EXPECT_EQ(inkOf(font, true), inkOf(font, false));
    EXPECT_NE(inkOf(font, true), inkOf(plain, true));
  }
}

TEST(VerticalCaption, ColumnsRunRightToLeftAndCharactersTopToBottom) {
  const Drawn two = vertical("卒業\\n記念");
  const Drawn first = vertical("卒業");
  const Drawn second = vertical("記念");
  const int lineHeight = first.block.blockWidth;  // one column is as wide as a line is high
  EXPECT_EQ(two.block.lineHeight, lineHeight);
  EXPECT_EQ(two.block.blockWidth, int(float(lineHeight) * 2.1f));
  EXPECT_EQ(two.block.blockHeight, 2 * kEm);
  EXPECT_EQ(first.block.blockHeight, 2 * kEm);

  // The first line is the right-hand column, the second the next to its left.
  Pixels expected = pixelsOf(first.ink, two.block.blockWidth - lineHeight);
  const Pixels left = pixelsOf(second.ink);
  expected.insert(left.begin(), left.end());
  EXPECT_EQ(pixelsOf(two.ink), expected);

  // 卒 stands above 業: the column's top part is the one-character column.
  const Drawn top = vertical("卒");
  const Pixels column = pixelsOf(first.ink);
  for (const auto& p : pixelsOf(top.ink)) EXPECT_TRUE(column.count(p));
  EXPECT_LT(first.ink.bounds().top, kEm);
  EXPECT_GT(first.ink.bounds().bottom, kEm);

  // A shorter column is centred along the longest.
  const Drawn uneven = vertical("卒業記念\\n記念");
  const TextRect shorter = pixelsOf(uneven.ink).empty() ? TextRect{} : uneven.ink.bounds();
  EXPECT_EQ(uneven.block.blockHeight, 4 * kEm);
  EXPECT_LT(shorter.top, kEm / 2);
  const Pixels centred = pixelsOf(second.ink, 0, kEm);
  const Pixels all = pixelsOf(uneven.ink);
  for (const auto& p : centred) EXPECT_TRUE(all.count(p));
}

TEST(VerticalCaption, PunctuationLongMarksAndBracketsTakeTheirVerticalForms) {
  // 、 and 。 sit in the upper right of their square, ー and the brackets are turned.
  for (const char* mark : {"、", "。"}) {
    const TextRect v = vertical(mark).ink.bounds();
    const int middle = vertical(mark).block.blockWidth / 2;
    EXPECT_GT(v.left, middle) << mark;
    EXPECT_LT(v.bottom, kEm / 2) << mark;
    const TextRect h = horizontal(mark).bounds();
    EXPECT_LT(h.right, kEm / 2 + 4) << mark;  // written across: the lower left
  }
  const TextRect bar = vertical("ー").ink.bounds();
  EXPECT_GT(bar.bottom - bar.top, 4 * (bar.right - bar.left));
  const TextRect across = horizontal("ー").bounds();
  EXPECT_GT(across.right - across.left, 4 * (across.bottom - across.top));
  // The column's bracket is not the line's bracket moved.
  for (const char* bracket : {"「", "」", "（"}) {
    const TextInk down = vertical(bracket).ink;
    const TextInk line = horizontal(bracket);
    const int dx = down.bounds().left - line.bounds().left;
    const int dy = down.bounds().top - line.bounds().top;
    EXPECT_NE(pixelsOf(down), pixelsOf(line, dx, dy)) << bracket;
  }
}

TEST(VerticalCaption, OneOrTwoDigitsStandSideBySideLongerNumbersAndLatinLieTurned) {
  const Font font(captionLogicalFont(captionFont(), 0));
  const struct {
    const char* text;
    int length;
    bool upright;  // the ink wider than high
  } cases[] = {
      {"14", kEm, true},
      {"3", kEm, false},  // one digit stands alone, upright: taller than wide
      {"100", font.measure("100").width, false},  // three lie turned, as in "100周年"
      {"2026", font.measure("2026").width, false},
      {"AB", font.measure("AB").width, false},
      {"3月14日", 4 * kEm, false},
  };
  for (const auto& c : cases) {
    const Drawn d = vertical(c.text);
    EXPECT_EQ(d.block.blockHeight, c.length) << c.text;
    const TextRect b = d.ink.bounds();
    EXPECT_EQ(b.right - b.left > b.bottom - b.top, c.upright) << c.text;
  }
  // "14" is the two digits of the line, upright, side by side in the column.
  const TextInk line = horizontal("14");
  const TextInk column = vertical("14").ink;
  EXPECT_EQ(pixelsOf(column),
            pixelsOf(line, column.bounds().left - line.bounds().left,
                     column.bounds().top - line.bounds().top));
  // "AB" is the line turned a quarter clockwise: its height across the column.
  const TextRect ab = vertical("AB").ink.bounds();
  const TextRect abLine = horizontal("AB").bounds();
  EXPECT_NEAR(ab.bottom - ab.top, abLine.right - abLine.left, 1);
  EXPECT_NEAR(ab.right - ab.left, abLine.bottom - abLine.top, 1);
}

TEST(VerticalCaption, UnderlineRunsDownTheRightSideAndStrikeOutDownTheMiddle) {
  const auto drawn = [](bool underline, bool strikeOut) {
    FontHolder holder = captionFont();
    holder.style.underline = underline;
    holder.style.strikeOut = strikeOut;
    const Font font(captionLogicalFont(holder, 0));
    const CaptionBlock block = measureCaption(font, "卒業記念", kSpacing, true);
    return std::make_pair(block, captionInk(font, block, 0, 0, 0, kSpacing, kEverywhere));
  };
  const auto [block, plain] = drawn(false, false);
  const Pixels bare = pixelsOf(plain);
  for (bool underline : {true, false}) {
    const Pixels styled = pixelsOf(drawn(underline, !underline).second);
    // The added pixels are one straight band the column's length.
    std::set<int> xs;
    int top = 1 << 30, bottom = -1;
    for (const auto& p : styled) {
      if (bare.count(p)) continue;
      xs.insert(p.first);
      top = std::min(top, p.second);
      bottom = std::max(bottom, p.second);
    }
    ASSERT_FALSE(xs.empty()) << underline;
    EXPECT_LE(int(xs.size()), 6) << underline;
    EXPECT_LE(top, 1) << underline;
    EXPECT_GE(bottom, block.blockHeight - 2) << underline;
    const int middle = block.blockWidth / 2, at = (*xs.begin() + *xs.rbegin()) / 2;
    if (underline)
      EXPECT_GT(at, middle + block.lineHeight / 3);
    else
      EXPECT_NEAR(at, middle, 2);
  }
}

TEST(VerticalCaption, TurnedTheBlockIsTheUprightBlockTurnedInItsBox) {
  const Drawn upright = vertical("卒業記念、\\n3月14日");
  const Pixels flat = pixelsOf(upright.ink);
  for (int angle : {90, -90, 180}) {
    const Drawn turned = vertical("卒業記念、\\n3月14日", angle);
    const TurnedPlacement p = placeTurnedBlock(turned.block, angle, kSpacing);
    // Two digits side by side may reach a little past their column.
    const TextRect ink = turned.ink.bounds();
    EXPECT_GE(ink.left, -3) << angle;
    EXPECT_GE(ink.top, -3) << angle;
    EXPECT_LE(ink.right, p.box.right - p.box.left + 3) << angle;
    EXPECT_LE(ink.bottom, p.box.bottom - p.box.top + 3) << angle;
    // Each upright pixel turned counter-clockwise about the block's middle. Outlines turned
    // before filling may land a pixel or two off and differ along the edges.
    const int w = upright.block.blockWidth, h = upright.block.blockHeight;
    Pixels expected;
    for (auto [x, y] : flat) {
      int tx = x, ty = y;
      if (angle == 90) tx = y, ty = w - 1 - x;
      if (angle == -90) tx = h - 1 - y, ty = x;
      if (angle == 180) tx = w - 1 - x, ty = h - 1 - y;
      expected.emplace(tx, ty);
    }
    const Pixels got = pixelsOf(turned.ink);
    int best = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) {
        int shared = 0;
        for (auto [x, y] : got) shared += int(expected.count({x + dx, y + dy}));
        best = std::max(best, shared);
      }
    EXPECT_GT(best, int(expected.size()) * 9 / 10) << angle;
    EXPECT_GT(best, int(got.size()) * 9 / 10) << angle;
  }
}

TEST(VerticalCaption, PreviewImageIsTheColumnsBoxScaled) {
  WorkImage layer, image;
  const FontHolder font = captionFont();
  renderCaptionPreview(layer, image, 0.25f, kSpacing, 0, "卒業記念\\n三月", font, true);
  const Drawn d = vertical("卒業記念\\n三月");
  EXPECT_EQ(image.width(), int(float(d.block.blockWidth) * 0.25f));
  EXPECT_EQ(image.height(), int(float(d.block.blockHeight) * 0.25f));
  EXPECT_EQ(captionPreviewWidth(0.25f, kSpacing, 0, "卒業記念\\n三月", font, true), image.width());
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != kWhite;
  EXPECT_GT(inked, 50);
}

TEST(VerticalCaption, OddTextNeitherCrashesNorGrowsWithoutBound) {
  const Font font(captionLogicalFont(captionFont(), 0));
  EXPECT_EQ(font.columnLength(""), 0);
  EXPECT_TRUE(vertical("").ink.empty());
  EXPECT_TRUE(vertical("\\n").ink.empty());
  const std::string odd[] = {
      "\xE3\x81",                        // cut short
      "\xEF\xB8\x80",                    // a variation selector with nothing before it
      "\xCC\x81漢",                      // a combining mark first
      "A\xCC\x81\xE2\x80\x8D" "字",     // a mark and a joiner inside
      std::string(3000, '7'),            // a long number lies turned
  };
  for (const std::string& text : odd) {
    const Drawn d = vertical(text);
    EXPECT_GE(d.block.blockHeight, 0);
    EXPECT_LE(d.block.blockHeight, 3000 * kEm);
  }
}

}  // namespace
}  // namespace kov
