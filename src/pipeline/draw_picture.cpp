/*
 * Copies 24-bit pictures onto a target, clipped to its bounds: plainly, with key-coloured pixels
 * left out, or as a whole composition filled row by row from background, photo and keyed frame.
 * clip works out the overlapping span once, in 64-bit arithmetic so that far-off positions or
 * large sizes cannot overflow, and each drawing routine copies rows through it.
 */
#include "pipeline/draw_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kov {

namespace {

// Where the overlap starts in the source (sx, sy) and in the target (dx, dy), and its size; all
// zero when nothing overlaps, so row loops run zero times.
struct Span {
  int sx, sy, dx, dy, width, height;
};

// The part of `source` at (left, top) that lands on `target`.
Span clip(const WorkImage& source, const WorkImage& target, int left, int top) {
  // A 100-wide source at left -30 on a 50-wide target gives x0 0 and x1 min(50, 70) = 50, so sx
  // 30, dx 0 and width 50.
  const long long x0 = std::max<long long>(0, left), y0 = std::max<long long>(0, top);
  const long long x1 = std::min<long long>(target.width(), 0LL + left + source.width());
  const long long y1 = std::min<long long>(target.height(), 0LL + top + source.height());
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0, 0, 0};
  return {int(x0 - left), int(y0 - top), int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

}  // namespace

void drawPicture(const WorkImage& source, WorkImage& target, int left, int top) {
  const Span s = clip(source, target, left, top);
  for (int y = 0; y < s.height; ++y)
    std::memcpy(target.row(s.dy + y) + 3 * s.dx, source.row(s.sy + y) + 3 * s.sx,
                std::size_t(s.width) * 3);
}

namespace {

// Pixels are stored blue, green, red; a pixel is copied only when a byte differs from the key, so
// key-coloured pixels let the target show through.
void keyedRow(const std::uint8_t* from, std::uint8_t* to, int width, Colour key) {
  const std::uint8_t kb = blueOf(key), kg = greenOf(key), kr = redOf(key);
  for (int x = 0; x < width; ++x, from += 3, to += 3)
    if (from[0] != kb || from[1] != kg || from[2] != kr) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
}

}  // namespace

void drawPictureKeyed(const WorkImage& source, WorkImage& target, int left, int top, Colour key) {
  const Span s = clip(source, target, left, top);
  for (int y = 0; y < s.height; ++y)
    keyedRow(source.row(s.sy + y) + 3 * s.sx, target.row(s.dy + y) + 3 * s.dx, s.width, key);
}

namespace {

// One row of the background, for copying.
std::vector<std::uint8_t> backgroundRow(const WorkImage& target, Colour background) {
  // A full stride long, so one memcpy clears a whole target row.
  std::vector<std::uint8_t> row(target.stride());
  for (std::size_t i = 0; i < row.size(); i += 3) {
    row[i] = blueOf(background);
    row[i + 1] = greenOf(background);
    row[i + 2] = redOf(background);
  }
  return row;
}

}  // namespace

// Each row gets the background, then the photo's clipped part, then the frame with its key colour
// transparent, so the frame covers the photo where both meet. The frame is always placed at the
// target's top left.
void drawFramedPhoto(WorkImage& target, Colour background, const WorkImage& photo, int left,
                     int top, const WorkImage& frame, Colour key) {
  if (target.empty()) return;
  const std::vector<std::uint8_t> fill = backgroundRow(target, background);
  const Span p = clip(photo, target, left, top);
  const Span f = clip(frame, target, 0, 0);
  for (int y = 0; y < target.height(); ++y) {
    std::uint8_t* row = target.row(y);
    std::memcpy(row, fill.data(), target.stride());
    if (y >= p.dy && y < p.dy + p.height)
      std::memcpy(row + 3 * p.dx, photo.row(p.sy + y - p.dy) + 3 * p.sx, std::size_t(p.width) * 3);
    if (y >= f.dy && y < f.dy + f.height)
      keyedRow(frame.row(f.sy + y - f.dy) + 3 * f.sx, row + 3 * f.dx, f.width, key);
  }
}

// Inside the photo rows only the margins left and right of the window get background, so the
// window keeps what the target already holds; left and left + width must lie within the row for
// both copies.
void drawFrameAroundPhoto(WorkImage& target, Colour background, int left, int top, int width,
                          int height, const WorkImage& frame, Colour key) {
  if (target.empty()) return;
  const std::vector<std::uint8_t> fill = backgroundRow(target, background);
  const Span f = clip(frame, target, 0, 0);
  for (int y = 0; y < target.height(); ++y) {
    std::uint8_t* row = target.row(y);
    // A width of zero or less fills the whole row instead.
    if (y >= top && y < top + height && width > 0) {
      std::memcpy(row, fill.data(), 3 * std::size_t(left));
      const std::size_t right = 3 * (std::size_t(left) + std::size_t(width));
      std::memcpy(row + right, fill.data(), target.stride() - right);
    } else {
      std::memcpy(row, fill.data(), target.stride());
    }
    if (y >= f.dy && y < f.dy + f.height)
      keyedRow(frame.row(f.sy + y - f.dy) + 3 * f.sx, row + 3 * f.dx, f.width, key);
  }
}

}  // namespace kov
