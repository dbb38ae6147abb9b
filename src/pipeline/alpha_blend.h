#pragma once
// Lays a frame image over a picture with the frame's opacity.

#include "pixels/alpha_plane.h"
#include "pixels/work_image.h"

namespace kov {

enum class BlendResult {
  Ok = 0,
  WidthDiffers = -1,   // target and frame image differ in width
  HeightDiffers = -2,  // ... or in height
  BadSize = -3,        // w or h below 1
};

// Blends the top-left w x h pixels (lowered to the target's size) of `frame` over `target`:
// each byte becomes (frame * a + (255 - a) * target) / 255. The opacity a comes from `alpha`
// at the frame file's size frameWidth x frameHeight, scaled proportionally when the picture
// is smaller (the preview). Refusals leave `target` unchanged.
[[nodiscard]] BlendResult blendWithAlpha(int w, int h, const WorkImage& frame, WorkImage& target,
                                         const AlphaPlane& alpha, int frameWidth, int frameHeight);

}  // namespace kov
