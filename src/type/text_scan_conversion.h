#pragma once
// Glyph outlines to pixels for the text rasteriser: hard-edged (no antialiasing), a pixel
// wherever its centre is inside, kept as ink runs.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <type_traits>
#include <vector>

#include "type/text_rasteriser.h"

namespace kov {

// Newer FreeType versions changed the element types of an outline's arrays.
using OutlineContour = std::remove_pointer_t<decltype(FT_Outline::contours)>;
using OutlineTag = std::remove_pointer_t<decltype(FT_Outline::tags)>;

// Text space: x along the baseline from the reference point, y up, the line's top edge at 0.
struct Placement {
  FT_Matrix turn;  // the escapement
  FT_Pos originX;  // the reference point in device space, 1/64 pixels, y up
  FT_Pos originY;
};

// Moves an outline from text space to device space.
void placeOutline(FT_Outline& outline, const Placement& placement);

// Adds the part of the run inside `clip`.
void addClipped(TextInk& ink, InkRun run, const TextRect& clip);

// The pixels of an outline in device space (FreeType's y up: device row r is y from -r - 1 to
// -r); only what lies in `clip` is kept. `bitmap` is scratch memory kept between calls.
void fillOutline(FT_Library library, std::vector<unsigned char>& bitmap, FT_Outline& outline,
                 const TextRect& clip, TextInk& ink);

// A band along the line (underline, strike-out) from text-space x0 to x1, its top edge at
// height `top`, reaching `thickness` pixels down.
void fillBand(FT_Library library, std::vector<unsigned char>& bitmap, const Placement& placement,
              int x0, int x1, int top, int thickness, const TextRect& clip, TextInk& ink);

}  // namespace kov
