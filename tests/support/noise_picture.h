#pragma once
// A picture of random bytes, the same for the same seed.

#include <cstdint>
#include <random>

#include "pixels/work_image.h"

namespace kov::test {

// The next bytes of `rng`, for tests that draw several pictures from one sequence.
inline WorkImage noise(int w, int h, std::mt19937& rng) {
  WorkImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (std::size_t i = 0; i < image.stride(); ++i) image.row(y)[i] = std::uint8_t(rng());
  return image;
}

inline WorkImage noise(int w, int h, std::uint32_t seed) {
  std::mt19937 rng(seed);
  return noise(w, h, rng);
}

}  // namespace kov::test
