/*
 * Turns outlines into hard-edged ink. placeOutline moves a text-space outline into device space.
 * fillOutline scan-converts it into a one-bit bitmap sized to its pixel box, then reads the set
 * bits back as clipped runs. fillBand builds a four-point rectangle outline and sends it through
 * the same two steps. The caller's bitmap vector is scratch and is overwritten on each fill.
 */
#include "type/text_scan_conversion.h"

#include FT_OUTLINE_H

#include <algorithm>

namespace kov {

namespace {

// Floor and ceiling of a 1/64 value in whole pixels, rounding toward minus and plus infinity: -1
// gives -1 and 0.
long floorPixel(FT_Pos v) { return static_cast<long>(v >= 0 ? v / 64 : -((-v + 63) / 64)); }
long ceilPixel(FT_Pos v) { return -floorPixel(-v); }

}  // namespace

void placeOutline(FT_Outline& outline, const Placement& placement) {
  // Turned first, about the text-space origin, so that the move to the reference point is not
  // turned as well.
  FT_Outline_Transform(&outline, &placement.turn);
  FT_Outline_Translate(&outline, placement.originX, placement.originY);
}

void addClipped(TextInk& ink, InkRun run, const TextRect& clip) {
  if (run.y < clip.top || run.y >= clip.bottom) return;
  run.x0 = std::max(run.x0, clip.left);
  run.x1 = std::min(run.x1, clip.right);
  ink.add(run);
}

// The whole outline is always filled, so that a glyph comes out the same wherever it is cut off.
void fillOutline(FT_Library library, std::vector<unsigned char>& bitmap, FT_Outline& outline,
                 const TextRect& clip, TextInk& ink) {
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  const long left = floorPixel(box.xMin);
  const long right = ceilPixel(box.xMax);
  // Rows count downward: a box from y -128 to 640 (1/64) gives rows -10 to 2, twelve rows.
  const long top = -ceilPixel(box.yMax);
  const long bottom = -floorPixel(box.yMin);
  if (right <= left || bottom <= top || right <= clip.left || left >= clip.right ||
      bottom <= clip.top || top >= clip.bottom)
    return;
  const unsigned width = static_cast<unsigned>(right - left);
  const unsigned rows = static_cast<unsigned>(bottom - top);
  const unsigned pitch = (width + 7) / 8;
  bitmap.assign(std::size_t(rows) * pitch, 0);
  // The bitmap's lower left corner is the outline's origin.
  FT_Outline_Translate(&outline, -left * 64, bottom * 64);
  FT_Bitmap bm{};
  bm.rows = rows;
  bm.width = width;
  bm.pitch = static_cast<int>(pitch);
  bm.buffer = bitmap.data();
  bm.num_grays = 2;
  bm.pixel_mode = FT_PIXEL_MODE_MONO;
  if (FT_Outline_Get_Bitmap(library, &outline, &bm) != 0) return;
  for (unsigned r = 0; r < rows; ++r) {
    const unsigned char* row = bitmap.data() + std::size_t(r) * pitch;
    const int y = static_cast<int>(top) + static_cast<int>(r);
    if (y < clip.top || y >= clip.bottom) continue;
    int x = 0;
    const int w = static_cast<int>(width);
    while (x < w) {
      // A whole clear byte at a byte boundary is skipped at once; bits are read from the high bit,
      // leftmost pixel first.
      if ((x & 7) == 0 && row[x >> 3] == 0) {
        x += 8;
        continue;
      }
      if (!(row[x >> 3] & (0x80 >> (x & 7)))) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && (row[x >> 3] & (0x80 >> (x & 7)))) ++x;
      addClipped(ink, InkRun{y, static_cast<int>(left) + start, static_cast<int>(left) + x}, clip);
    }
  }
}

void fillBand(FT_Library library, std::vector<unsigned char>& bitmap, const Placement& placement,
              int x0, int x1, int top, int thickness, const TextRect& clip, TextInk& ink) {
  if (x1 <= x0 || thickness <= 0) return;
  FT_Vector points[4] = {{FT_Pos(x0) * 64, FT_Pos(top) * 64},
                         {FT_Pos(x0) * 64, FT_Pos(top - thickness) * 64},
                         {FT_Pos(x1) * 64, FT_Pos(top - thickness) * 64},
                         {FT_Pos(x1) * 64, FT_Pos(top) * 64}};
  OutlineTag tags[4] = {FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON};
  // The index of the contour's last point, closing the four corners.
  OutlineContour contours[1] = {3};
  FT_Outline outline{};
  outline.n_contours = 1;
  outline.n_points = 4;
  outline.points = points;
  outline.tags = tags;
  outline.contours = contours;
  placeOutline(outline, placement);
  fillOutline(library, bitmap, outline, clip, ink);
}

}  // namespace kov
