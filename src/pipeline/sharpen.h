#pragma once
// The second pass of the high-quality reduction: writes the averaged pixels
// back into the bitmap, correcting each inner pixel's brightness against a
// 3 x 3 blur of its neighbourhood (an unsharp step on the luminance while
// sharpening is on; otherwise only pixels of luminance 0 turn black).

#include <cstdint>
#include <functional>

#include "pipeline/reduction_work.h"
#include "pixels/work_image.h"

namespace kov {

enum class SharpenResult {
  Ok = 0,
  Aborted = -2,
};

// Reads `width` x `height` packed pixels 0x00RRGGBB from work.plane, row
// by row (pixel (x, y) at y * width + x), and writes them into `bitmap`, made
// width x height. Sharpens when work.sharpen is on. Stops with
// SharpenResult::Aborted when work.abortRequested is set: the rows before written,
// the rest white.
[[nodiscard]] SharpenResult sharpenPass(const ReductionWork& work, WorkImage& bitmap, int width,
                                        int height);
// The same pass writing row y of the result (width pixels) at rowAt(y): into a part of a
// larger picture.
[[nodiscard]] SharpenResult sharpenPassInto(const ReductionWork& work, int width, int height,
                                            const std::function<std::uint8_t*(int)>& rowAt);

// The luminance the pass works with: blue weighs most.
constexpr int sharpenLuminance(int r, int g, int b) { return (28 * r + 77 * g + 151 * b) / 255; }

}  // namespace kov
