#pragma once
// 32-bit true-colour TGA frame images, uncompressed or run-length encoded: colour into a
// WorkImage, opacity into an AlphaPlane sized to the image.

#include <cstddef>
#include <cstdint>
#include <string>

#include "pixels/alpha_plane.h"
#include "pixels/work_image.h"

namespace kov {

enum class TgaResult {
  Ok = 0,
  ColourMapped = -1,   // colour map type is not 0
  NotTrueColour = -2,  // image type is neither 2 nor 10 (or the header is short)
  Truncated = -3,      // the pixel data ends before the last pixel
  TooLarge = -4,       // a side above kMaxPlaneSize
  Not32Bit = -5,       // pixel depth is not 32
  CannotOpen = -6,     // no ".tga" name, no such file, or it cannot be read
  OutOfMemory = -7,
};

// On every failure `target` and `alpha` are left as they were.
[[nodiscard]] TgaResult readTgaImage(const std::string& path, WorkImage& target, AlphaPlane& alpha);
[[nodiscard]] TgaResult readTgaMemory(const std::uint8_t* data, std::size_t size, WorkImage& target,
                                      AlphaPlane& alpha);

}  // namespace kov
