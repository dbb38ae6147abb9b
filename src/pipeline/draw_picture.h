#pragma once
// Drawing one picture onto another at an offset, clipped to the target.

#include "pixels/work_image.h"

namespace kov {

// Every pixel of `source` replaces the target pixel below it.
void drawPicture(const WorkImage& source, WorkImage& target, int left, int top);
// Pixels of exactly the colour `key` are left out, so the target shows through.
void drawPictureKeyed(const WorkImage& source, WorkImage& target, int left, int top, Colour key);

// A frame over a photo on a background: `target` filled with `background`, `photo` drawn at
// (left, top), then `frame` drawn at (0, 0) with `key` left out. The same pixels as those
// three steps one after another, made a row at a time so that each row is written once.
void drawFramedPhoto(WorkImage& target, Colour background, const WorkImage& photo, int left,
                     int top, const WorkImage& frame, Colour key);

// The same where the photo is already in `target`: its width x height pixels at (left, top),
// which lie inside `target`, are kept; the background goes around them.
void drawFrameAroundPhoto(WorkImage& target, Colour background, int left, int top, int width,
                          int height, const WorkImage& frame, Colour key);

}  // namespace kov
