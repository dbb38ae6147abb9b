/*
 * Turns caption text into pixels on a picture. drawCaptionOn reduces the angle, builds the turned
 * font and measures the block. captionInk then picks one of three layouts: unturned lines, turned
 * lines stepping from a reference point, or vertical columns. The ink is painted on a layer whose
 * see-through key differs from the caption colour, and that layer is smoothed against the target.
 * Last, transferCaption copies every pixel that is not the key. The layer must be resized and its
 * area filled with the key before painting, and the copy must come last, since it takes whatever
 * the smoothing left on the layer.
 */
#include "captions/caption_draw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "captions/caption_smoothing.h"

namespace kov {

namespace {

// The smoothing looks two pixels beyond the glyphs.
constexpr int kSmoothingMargin = 2;

// Unturned single lines keep the left-top placement. Multi-line and turned text uses the centred
// flags, so each line sits in the middle of its block-wide box.
constexpr unsigned kSingleLine = kDtNoClip | kDtSingleLine;
constexpr unsigned kCentredLine = kDtNoClip | kDtSingleLine | kDtVCenter | kDtCenter;

// An empty overlap is clamped to zero width or height instead of a negative one, so loops over it
// run no times: {0,0,10,10} with {20,0,30,10} gives left 20, right 20.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The caller clips the area to the image first. Any key other than white fills with zero bytes. A
// zero-width area returns early, and a zero-height one skips the loop.
void fillKey(WorkImage& image, const PixelRect& area, Colour key) {
  if (area.right <= area.left) return;
  const std::size_t bytes = std::size_t(area.right - area.left) * WorkImage::kBytesPerPixel;
  for (int y = area.top; y < area.bottom; ++y)
    std::memset(image.row(y) + std::size_t(area.left) * WorkImage::kBytesPerPixel,
                key == kWhite ? 0xFF : 0x00, bytes);
}

}  // namespace

// Every colour other than white, black included, gets a white key.
Colour layerKeyFor(Colour captionColour) { return captionColour == kWhite ? kBlack : kWhite; }

namespace {

// Columns from the right edge of the block leftwards, each centred along the block's height;
// the block turns about its middle.
TextInk columnsInk(const Font& font, const CaptionBlock& block, int reducedAngle, int x, int y,
                   float lineSpacing, const TextRect& clip) {
  TextInk ink;
  const int bw = block.blockWidth, bh = block.blockHeight, lh = block.lineHeight;
  const PixelRect box = placeTurnedBlock(block, reducedAngle, lineSpacing).box;  // the block at 0
  ColumnPlace place;
  // Positions are scaled by 64, so a factor of 32 is a half, and the pivot is the block's centre
  // on the output. With x 100, box.left 0 and bw 40 it is 7680, that is 120 pixels.
  place.pivotX = long(x - box.left) * 64 + long(bw) * 32;
  place.pivotY = long(y - box.top) * 64 + long(bh) * 32;
  int fromRight = 0;
  for (std::size_t k = 0; k < block.lines.size(); ++k) {
    // Each column's centre relative to the pivot is 64 * (bw/2 - fromRight - lh/2). With bw 100
    // and lh 40, the first column is centred 30 pixels right of the middle, half a column in from
    // the right edge.
    place.columnX = long(bw - fromRight) * 64 - long(lh) * 32 - long(bw) * 32;
    // Half the column's length goes above the pivot, so every column is centred on the block's
    // height.
    place.columnTop = -long(block.columnLengths[k]) * 32;
    ink.add(font.columnOut(place, block.lines[k], clip));
    // Columns step leftwards by lineHeight * lineSpacing, truncated at each column as rows are.
    fromRight = nextLineTop(fromRight, lh, lineSpacing);
  }
  return ink;
}

}  // namespace

TextInk captionInk(const Font& font, const CaptionBlock& block, int reducedAngle, int x, int y,
                   float lineSpacing, const TextRect& clip) {
  // Vertical text ignores hasLineBreak; every line becomes a column.
  if (block.vertical) return columnsInk(font, block, reducedAngle, x, y, lineSpacing, clip);
  TextInk ink;
  const int bw = block.blockWidth;
  const int lh = block.lineHeight;
  if (reducedAngle == 0) {
    // A text holding a break takes the multi-line path here even when lineCount is 1, as with a
    // trailing break.
    if (!block.hasLineBreak) {
      ink.add(font.drawText({x, y, x + bw, y + lh}, block.lines.front(), kSingleLine, kTaLeftTop,
                            clip));
      return ink;
    }
    // Each line is centred in its own bw-wide, lh-high box. With y 10, lh 20 and spacing 1.5, the
    // tops are 10, 40 and 70.
    int top = y;
    for (std::string_view line : block.lines) {
      ink.add(font.drawText({x, top, x + bw, top + lh}, line, kCentredLine, kTaLeftTop, clip));
      top = nextLineTop(top, lh, lineSpacing);
    }
    return ink;
  }
  const TurnedPlacement p = placeTurnedBlock(block, reducedAngle, lineSpacing);
  // The turned block's box has its top-left corner at (x, y), so the first line's reference point
  // is offset from there.
  Point ref{x + p.first.x, y + p.first.y};
  if (!block.hasLineBreak) {
    // With the centre-top alignment this lands where TextOut at the reference point would.
    ink.add(font.drawText({ref.x, ref.y, ref.x + bw, ref.y + lh}, block.lines.front(), kCentredLine,
                          kTaCenterTop, clip));
    return ink;
  }
  // The step was truncated once, so every line advances by the same whole-pixel amount.
  for (std::string_view line : block.lines) {
    ink.add(font.textOut(ref.x, ref.y, line, kTaCenterTop, clip));
    ref.x += p.step.x;
    ref.y += p.step.y;
  }
  return ink;
}

void transferCaption(const WorkImage& caption, WorkImage& target, const PixelRect& area,
                     Colour key) {
  // Mismatched sizes, or a key other than white or black, leave the target untouched.
  if (caption.width() != target.width() || caption.height() != target.height()) return;
  if (key != kWhite && key != kBlack) return;
  const PixelRect a = intersect(area, PixelRect{0, 0, target.width(), target.height()});
  // White key: skip pixels whose bytes are all 0xFF; black key: all 0x00.
  const std::uint8_t keyByte = key == kWhite ? 0xFF : 0x00;
  // Three 64-bit words cover eight 3-byte pixels. Every byte of the key word is equal, so the
  // comparison does not depend on byte order.
  const std::uint64_t keyWord = key == kWhite ? ~std::uint64_t(0) : 0;
  const auto copyPixel = [keyByte](const std::uint8_t* s, std::uint8_t* d) {
    if (s[0] == keyByte && s[1] == keyByte && s[2] == keyByte) return;
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  };
  for (int y = a.top; y < a.bottom; ++y) {
    const std::uint8_t* s = caption.row(y) + std::size_t(a.left) * 3;
    std::uint8_t* d = target.row(y) + std::size_t(a.left) * 3;
    int x = a.left;
    // Most of the area is the key: eight pixels at a time are skipped when all are.
    for (; x + 8 <= a.right; x += 8, s += 24, d += 24) {
      std::uint64_t words[3];
      // memcpy reads the 24 bytes whatever their alignment.
      std::memcpy(words, s, sizeof words);
      if (words[0] == keyWord && words[1] == keyWord && words[2] == keyWord) continue;
      // A group that is not all key is copied pixel by pixel, with key pixels still skipped.
      for (int k = 0; k < 8; ++k) copyPixel(s + 3 * k, d + 3 * k);
    }
    // The remaining pixels of the row, fewer than eight.
    for (; x < a.right; ++x, s += 3, d += 3) copyPixel(s, d);
  }
}

void drawCaptionOn(WorkImage& target, WorkImage& layer, int x, int y, int angle,
                   std::string_view text, const FontHolder& font, float lineSpacing,
                   int blurPattern, bool vertical) {
  // The angle is reduced to -359..359 before both the font's escapement and the layout use it.
  const int a = reduceCaptionAngle(angle);
  const Font f(captionLogicalFont(font, a));
  const CaptionBlock block = measureCaption(f, text, lineSpacing, vertical);
  const TextRect picture{0, 0, target.width(), target.height()};
  const TextInk ink = captionInk(f, block, a, x, y, lineSpacing, picture);
  const Colour key = layerKeyFor(font.colour);
  // The layer takes the target's size so that transferCaption's size check passes.
  layer.reset(target.width(), target.height());
  layer.transparent = true;
  layer.transparentColour = key;
  // Nothing drawn leaves the picture as it was, which is what clearing, smoothing and copying
  // an empty layer would give.
  if (ink.empty()) return;
  const TextRect inked = ink.bounds();
  // The ink's bounds are grown by the smoothing margin. Only the part inside the picture is filled
  // with the key, while the smoothing gets the unclipped box.
  const PixelRect box{inked.left - kSmoothingMargin, inked.top - kSmoothingMargin,
                      inked.right + kSmoothingMargin, inked.bottom + kSmoothingMargin};
  const PixelRect area = intersect(box, PixelRect{0, 0, target.width(), target.height()});
  fillKey(layer, area, key);
  // Painted after the fill so the glyphs stand on the key colour.
  paintInk(layer, ink, font.colour);
  smoothCaptionEdges(layer, target, font.colour, blurPattern, box);
  // The smoothing changes nothing farther than one pixel from the glyphs.
  transferCaption(layer, target,
                  PixelRect{inked.left - 1, inked.top - 1, inked.right + 1, inked.bottom + 1}, key);
}

}  // namespace kov
