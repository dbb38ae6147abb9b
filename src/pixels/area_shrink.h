#pragma once
// The smooth shrink of what is shown on screen: every target pixel the mean of the source
// pixels it covers, so that a thin line or small text shrunk to a preview stays as a paler
// line instead of vanishing between the pixels a plain stretch picks.

#include "pixels/work_image.h"

namespace kov {

// Shrinks `source` over a width x height rectangle at the top-left corner of `target` by area
// averaging, each axis at its own scale (coverage in hundredths of a source pixel, as the
// high-quality reduction counts it, without its sharpening). The part of the rectangle outside
// `target` is dropped; the rest of `target` is untouched. Draws nothing and returns false
// unless the rectangle is non-empty and no larger than the source on either axis: enlarging is
// left to a stretch.
[[nodiscard]] bool shrinkByArea(const WorkImage& source, WorkImage& target, int width, int height);

}  // namespace kov
