/*
 * Fits the frame into the preview area at its aspect ratio, then scales the photo size, margins
 * and caption anchors by that same ratio in 64-bit integers, truncating.
 */
#include "app/preview_geometry.h"

#include <algorithm>
#include <cstdint>

namespace kov {

namespace {

// The largest preview side, whatever the screen.
constexpr int kMaxPreviewSide = 1200;

}  // namespace

PreviewGeometry previewGeometryFor(const FrameGeometry& frame, int areaWidth, int areaHeight) {
  PreviewGeometry p;
  // A preview area smaller than its margins still gets a one-pixel preview.
  const std::int64_t aw = std::clamp(areaWidth - 20, 1, kMaxPreviewSide);
  const std::int64_t ah = std::clamp(areaHeight - 20, 1, kMaxPreviewSide);
  const std::int64_t fw = frame.width, fh = frame.height;
  std::int64_t num, den;
  // The smaller of aw/fw and ah/fh limits the fit, compared by cross-multiplying. For example, a
  // 781 x 541 area gives 761 x 521; a 3000 x 2000 frame gives 761*2000=1522000 < 521*3000=1563000,
  // so the size is 761 x 507 (2000*761/3000).
  if (aw * fh < ah * fw) {
    p.width = int(aw);
    p.height = int(fh * aw / fw);
    num = aw;
    den = fw;
  } else {
    p.width = int(fw * ah / fh);
    p.height = int(ah);
    num = ah;
    den = fh;
  }
  auto scale = [num, den](int v) { return int(std::int64_t(v) * num / den); };
  p.photoWidth = scale(frame.photoWidth);
  p.photoHeight = scale(frame.photoHeight);
  p.leftMargin = scale(frame.leftMargin);
  p.rightMargin = scale(frame.rightMargin);
  p.topMargin = scale(frame.topMargin);
  p.bottomMargin = scale(frame.bottomMargin);
  p.titleX = scale(frame.titleX);
  p.titleY = scale(frame.titleY);
  p.dateX = scale(frame.dateX);
  p.dateY = scale(frame.dateY);
  p.otherX = scale(frame.otherX);
  p.otherY = scale(frame.otherY);
  // Truncation can leave the scaled parts a pixel short of the whole. The photo size takes up the
  // difference, so margins plus photo equal the preview exactly.
  if (p.leftMargin + p.photoWidth + p.rightMargin != p.width)
    p.photoWidth = p.width - p.leftMargin - p.rightMargin;
  if (p.topMargin + p.photoHeight + p.bottomMargin != p.height)
    p.photoHeight = p.height - p.topMargin - p.bottomMargin;
  return p;
}

}  // namespace kov
