#pragma once
// Shrinking by area averaging: every target pixel is the weighted mean of the
// source pixels it covers, coverage counted in hundredths of a source pixel,
// then the sharpening pass. Refuses what it is not made for, so that callers
// fall back to the plain stretch.

#include "platform/work_image.h"

namespace kov {

class Host;
struct MainWindowState;

enum class ReduceResult {
  Ok = 0,  // reduced, or already the target size (nothing changed)
  Aborted = -2,
  RatioDiffers = -10,
  SourceTooLarge = -12,  // a side above kMaxPlaneSize
  TargetTooLarge = -13,
  BeyondHundredth = -14,
  NotSmaller = -15,  // not smaller in both directions
  Empty = -16,       // a side of the source or the target below 1
};

// Reduces `bitmap` in place to targetWidth x targetHeight (note the order:
// height first). Writes the reason of a refusal into state.reductionMessage and
// empties it otherwise. Lets events run through `host` and stops with
// ReduceResult::Aborted when state.abortRequested is set: before the second pass the
// bitmap is unchanged, during it the bitmap has the target size, partly written.
// Every refusal leaves the bitmap unchanged. Sharpens when state.controls.sharpen is on.
[[nodiscard]] ReduceResult reduceHighQuality(MainWindowState& state, Host& host, WorkImage& bitmap,
                                             int targetHeight, int targetWidth);

// The same reduction of `source` written into `target` (which may be `source`);
// on refusal or an abort in the first pass `target` is unchanged.
[[nodiscard]] ReduceResult reduceHighQuality(MainWindowState& state, Host& host,
                                             const WorkImage& source, WorkImage& target,
                                             int targetHeight, int targetWidth);

}  // namespace kov
