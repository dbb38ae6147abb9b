#pragma once
// Preparing a photo for the composition: loading it (or taking the one held),
// skipping photos that are too small, and placing it into the frame's photo
// window: the largest part with the window's proportions, cut by the trimming
// reference and scaled to the window.

#include <string>

#include "app/dialog_values.h"
#include "photo/photo_direct.h"
#include "pixels/work_image.h"

namespace kov {

class Host;
struct Session;
struct MainWindowState;

enum class PrepareResult {
  Ok = 0,            // the placed photo is in scratchBitmap
  Stop = -1,         // the reduction was aborted
  Skip = -2,         // too small: skip this photo
  NothingHeld = -3,  // an empty path and no photo to reuse
  Failed = -4,       // missing or unreadable: state.photos.failure says which and why
};

// What becomes of a photo once it is placed.
enum class PhotoUse {
  Held,  // it stays the photo held, for redrawing and reuse (the desktop program)
  Once,  // used for this one output: only the part the window shows is decoded, and
         // afterwards nothing is held (a run from the terminal)
};

// With a path, loads that photo (a missing or unreadable one is Failed, never asked about);
// with an empty path, reuses the photo held. Then places it at
// preview size (preview) or full size. A photo used once that is placed straight from its
// file may go to `into` instead of scratchBitmap (`into->placed` says so).
[[nodiscard]] PrepareResult preparePhoto(Session& session, const std::string& path, bool preview,
                                         PhotoUse use = PhotoUse::Held, PlaceInto* into = nullptr);

enum class PlaceResult {
  Ok = 0,
  Aborted = -1,
};

// The part of a sw x sh photo that is cut out for a tw x th window.
struct PhotoPart {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PhotoPart&) const = default;
};
PhotoPart photoPart(int sw, int sh, int tw, int th, TrimmingReference reference);

// Photos of 320 x 240 or less (either way round) are skipped.
constexpr bool tooSmallToPlace(int w, int h) {
  return (w <= 320 && h <= 240) || (w <= 240 && h <= 320);
}

// Cuts the part out of scratchBitmap (which holds the same picture as `source`,
// whose size alone is read) and leaves it scaled to the window in scratchBitmap:
// the high-quality reduction when the high-quality reduction is on and it accepts, else the plain
// stretch. PlaceResult::Aborted when the reduction was stopped.
[[nodiscard]] PlaceResult placePhoto(Session& session, const WorkImage& source, bool preview);

}  // namespace kov
