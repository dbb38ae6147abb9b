#pragma once
// Placing a photo used once straight from its file: only the stored rows and columns that the
// window shows are decoded, and they are reduced while they are decoded, read through the
// photo's EXIF orientation and the quarter turn to the frame's orientation. No whole-photo
// picture is made; the window-sized result is what a load and a placement give.

#include <string>

#include "pixels/work_image.h"

namespace kov {

struct Session;

// Where a placed photo may go instead of scratchBitmap: straight into a picture that holds the
// whole window at (left, top), such as the composition, so that it is written only once.
struct PlaceInto {
  WorkImage* picture = nullptr;
  int left = 0;
  int top = 0;
  bool placed = false;  // the photo went there; scratchBitmap does not hold it
};

enum class DirectResult {
  Placed,        // scratchBitmap (or `into`) holds the placed photo; no photo is held afterwards
  Aborted,       // the reduction was stopped; scratchBitmap is window-sized and white
  DecodeFailed,  // as loadPhoto's LoadResult::DecodeFailed
  Loaded,        // a photo the direct way does not suit (too small, refused by the
                 // high-quality reduction, ...): decoded whole and held as loadPhoto holds it
};

[[nodiscard]] DirectResult placeFromFile(Session& session, const std::string& path,
                                         PlaceInto* into = nullptr);

}  // namespace kov
