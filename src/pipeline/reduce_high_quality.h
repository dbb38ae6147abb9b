#pragma once
// Shrinking by area averaging: every target pixel is the weighted mean of the
// source pixels it covers, coverage counted in hundredths of a source pixel,
// then the sharpening pass. Refuses what it is not made for, so that callers
// fall back to the plain stretch.

#include <cstdint>
#include <functional>
#include <memory>

#include "pipeline/reduction_work.h"
#include "pixels/work_image.h"

namespace kov {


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
// height first). Writes the reason of a refusal into work.refusal and
// empties it otherwise. Lets events run through work.host and stops with
// ReduceResult::Aborted when work.abortRequested is set: before the second pass the
// bitmap is unchanged, during it the bitmap has the target size, partly written.
// Every refusal leaves the bitmap unchanged. Sharpens when work.sharpen is on.
[[nodiscard]] ReduceResult reduceHighQuality(const ReductionWork& work, WorkImage& bitmap,
                                             int targetHeight, int targetWidth);

// The same reduction of `source` written into `target` (which may be `source`);
// on refusal or an abort in the first pass `target` is unchanged.
[[nodiscard]] ReduceResult reduceHighQuality(const ReductionWork& work, const WorkImage& source,
                                             WorkImage& target,
                                             int targetHeight, int targetWidth);

// Where the part of a photo that is reduced lies in the picture it is read from: a rectangle of
// that picture, possibly read turned or mirrored (a photo as stored in its file, read as its
// EXIF orientation and the quarter turn to the frame's orientation show it).
struct PartLayout {
  int left = 0;  // the rectangle, in the picture
  int top = 0;
  int width = 0;
  int height = 0;
  bool transposed = false;     // part pixel (x, y) is rectangle pixel (y, x) ...
  bool mirrorColumns = false;  // ... counting the rectangle's columns from the right
  bool mirrorRows = false;     // ... and its rows from the bottom
  int partWidth() const { return transposed ? height : width; }
  int partHeight() const { return transposed ? width : height; }
};

// The same reduction of a rectangle of `source`, read as it stands (no turn, no mirror),
// without cutting it out first.
[[nodiscard]] ReduceResult reduceHighQuality(const ReductionWork& work, const WorkImage& source,
                                             const PartLayout& part,
                                             WorkImage& target, int targetHeight, int targetWidth);

// The reduction of a part fed with its rectangle's rows from the top down, while they are
// decoded: only the rows that the target lines not yet made need are read.
class PartReduction {
 public:
  // Runs the checks for the part's size as seen, writing work.refusal.
  PartReduction(const ReductionWork& work, const PartLayout& part, int targetHeight,
                int targetWidth);
  ~PartReduction();
  PartReduction(const PartReduction&) = delete;
  PartReduction& operator=(const PartReduction&) = delete;

  // ReduceResult::Ok when the reduction goes ahead (or, with sameSize(), has nothing to do);
  // otherwise the refusal.
  ReduceResult checked() const;
  bool sameSize() const;
  // The most rectangle rows one target line covers.
  int rowsAtOnce() const;

  // Rows 0..lastRow of the rectangle (counted from its top) are readable: rowAt(row) points at
  // the row's first pixel in the rectangle. Makes every target line they complete; the rows
  // before the first one a line still to make needs are not read again. Aborted when
  // work.abortRequested is set.
  ReduceResult feed(int lastRow, const std::function<const std::uint8_t*(int)>& rowAt);
  // After the last row: the second pass, into `target` (made the target size).
  ReduceResult finish(WorkImage& target);
  // The same, writing target row y (the target width of pixels) at rowAt(y).
  ReduceResult finishInto(const std::function<std::uint8_t*(int)>& rowAt);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace kov
