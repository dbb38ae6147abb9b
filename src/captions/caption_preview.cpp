#include "captions/caption_preview.h"

#include <algorithm>
#include <cstdint>

#include "captions/caption_draw.h"
#include "captions/caption_layout.h"
#include "pixels/area_shrink.h"
#include "pixels/plane_limits.h"
#include "type/text_rasteriser.h"

namespace kov {

namespace {

constexpr unsigned kCentredLine = kDtNoClip | kDtSingleLine | kDtVCenter | kDtCenter;

// A reduced side: trunc(side * scale) in single precision, never below 0.
std::int64_t reducedSide(int side, float scale) {
  constexpr float kHuge = 1e15f;
  const float v = static_cast<float>(side) * scale;
  if (!(v > 0.0f)) return 0;
  return static_cast<std::int64_t>(std::min(v, kHuge));
}

// `target` shows the top-left part of the source enlarged to tw x th: each of its pixels takes
// the source pixel under its centre.
void reduceInto(const WorkImage& source, WorkImage& target, std::int64_t tw, std::int64_t th) {
  if (target.empty() || source.empty()) return;
  for (int y = 0; y < target.height(); ++y) {
    const int sy = static_cast<int>((2 * std::int64_t(y) + 1) * source.height() / (2 * th));
    const std::uint8_t* s = source.row(std::min(sy, source.height() - 1));
    std::uint8_t* d = target.row(y);
    for (int x = 0; x < target.width(); ++x, d += 3) {
      const int sx = static_cast<int>((2 * std::int64_t(x) + 1) * source.width() / (2 * tw));
      const std::uint8_t* p = s + 3 * std::size_t(std::min(sx, source.width() - 1));
      d[0] = p[0];
      d[1] = p[1];
      d[2] = p[2];
    }
  }
}

}  // namespace

void blankCaptionImage(WorkImage& image, Colour key) {
  image.fill(key);
  image.transparent = true;
  image.transparentColour = key;
  image.blendedInk.reset();
}

namespace {

// The caption's box as drawn at full size: the block, turned when it has an angle.
struct PreviewBox {
  int width = 0;
  int height = 0;
  TurnedPlacement turned;
};

PreviewBox previewBox(const CaptionBlock& block, int reducedAngle, float lineSpacing) {
  PreviewBox box{block.blockWidth, block.blockHeight, {}};
  if (reducedAngle != 0) {
    box.turned = placeTurnedBlock(block, reducedAngle, lineSpacing);
    box.width = box.turned.box.right - box.turned.box.left;
    box.height = box.turned.box.bottom - box.turned.box.top;
  }
  box.width = std::max(box.width, 0);
  box.height = std::max(box.height, 0);
  return box;
}

int previewSide(int side, float scale) {
  return static_cast<int>(std::min<std::int64_t>(reducedSide(side, scale), kMaxPlaneSize));
}

}  // namespace

int captionPreviewWidth(float scale, float lineSpacing, int angle, std::string_view text,
                        const FontHolder& font, bool vertical) {
  const int a = reduceCaptionAngle(angle);
  const Font f(captionLogicalFont(font, a));
  const CaptionBlock block = measureCaption(f, text, lineSpacing, vertical);
  return previewSide(previewBox(block, a, lineSpacing).width, scale);
}

void renderCaptionPreview(WorkImage& layer, WorkImage& captionImage, float scale, float lineSpacing,
                          int angle, std::string_view text, const FontHolder& font,
                          bool vertical) {
  const int a = reduceCaptionAngle(angle);
  const Font f(captionLogicalFont(font, a));
  const CaptionBlock block = measureCaption(f, text, lineSpacing, vertical);
  const PreviewBox pbox = previewBox(block, a, lineSpacing);
  const int bw = pbox.width, bh = pbox.height;
  const TurnedPlacement& turned = pbox.turned;

  // A box too large to hold is left out rather than ending the program.
  const bool drawable = std::int64_t(bw) * bh <= kMaxPicturePixels;
  layer.reset(drawable ? bw : 0, drawable ? bh : 0);
  // White is see-through, unless the caption itself is white: then black is.
  const Colour key = layerKeyFor(font.colour);
  blankCaptionImage(layer, key);
  if (drawable) {
    const TextRect box{0, 0, bw, bh};
    TextInk ink;
    if (block.vertical) {
      ink = captionInk(f, block, a, 0, 0, lineSpacing, box);
    } else if (a == 0) {
      int top = 0, bottom = block.lineHeight;
      for (std::string_view line : block.lines) {
        ink.add(f.drawText({0, top, bw, bottom}, line, kCentredLine, kTaLeftTop, box));
        top = nextLineTop(top, block.lineHeight, lineSpacing);
        bottom = nextLineTop(bottom, block.lineHeight, lineSpacing);
      }
    } else {
      Point ref = turned.first;
      for (std::string_view line : block.lines) {
        ink.add(f.textOut(ref.x, ref.y, line, kTaCenterTop, box));
        ref.x += turned.step.x;
        ref.y += turned.step.y;
      }
    }
    paintInk(layer, ink, font.colour);
  }

  // An image larger than any picture side shows only its top-left part.
  const std::int64_t fw = reducedSide(bw, scale), fh = reducedSide(bh, scale);
  captionImage.reset(previewSide(bw, scale), previewSide(bh, scale));
  blankCaptionImage(captionImage, key);
  if (!drawable) return;
  // Shrunk by area averaging, so that thin strokes and small text stay as paler ink instead of
  // falling between the pixels taken: the edges become the ink partly over the key.
  if (fw <= bw && fh <= bh && shrinkByArea(layer, captionImage, int(fw), int(fh))) {
    captionImage.blendedInk = font.colour;
  } else {
    reduceInto(layer, captionImage, fw, fh);
  }
}

}  // namespace kov
