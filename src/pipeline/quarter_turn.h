#pragma once
// Quarter turns and the eight EXIF orientations, copied row by row.

#include "pixels/work_image.h"

namespace kov {

// A quarter turn counter-clockwise: the source's top edge becomes the target's
// left edge. The caller sizes `target` to the turned size (sh x sw); pixels of
// a differently sized target that have no source pixel become black. Any size:
// the pictures are not the reduction's planes.
void turnQuarter(const WorkImage& source, WorkImage& target);

// Turns and mirrors a picture as stored in a JPEG into the way it is meant to
// be seen, for EXIF orientation 1 to 8 (anything else counts as 1). `upright`
// is resized.
void applyExifOrientation(const WorkImage& stored, WorkImage& upright, int orientation);

// Whether an orientation swaps width and height (5 to 8).
constexpr bool orientationSwapsSides(int orientation) {
  return orientation >= 5 && orientation <= 8;
}

// The same orientations pixel by pixel, for readers that take a photo as stored without
// turning it first: where pixel (x, y) of the upright photo lies as stored, with w x h the
// stored size. Agrees with applyExifOrientation (both live here, and a test holds them together).
struct StoredPixel {
  int column = 0;
  int row = 0;
  bool operator==(const StoredPixel&) const = default;
};
StoredPixel storedOfUpright(int x, int y, int w, int h, int orientation);

}  // namespace kov
