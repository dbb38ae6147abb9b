#include "photo_like.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace kov::bench {

namespace {

std::uint8_t clampByte(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

// Smooth colour fields (sky, light falloff, large shapes), hard-edged patches, and fine grain
// whose strength varies over the picture, like smooth and textured areas of a photo. About 2
// bits per pixel at quality 90, like camera photos of this size. Deterministic.
WorkImage photoLikePicture(int width, int height) {
  WorkImage image(width, height);
  std::vector<double> colWave(width), colSlow(width), rowWave(height), rowSlow(height);
  for (int x = 0; x < width; ++x) {
    colWave[x] = std::sin(x / 97.0) + 0.5 * std::sin(x / 23.0);
    colSlow[x] = std::sin(x / 1300.0);
  }
  for (int y = 0; y < height; ++y) {
    rowWave[y] = std::cos(y / 131.0) + 0.5 * std::cos(y / 31.0);
    rowSlow[y] = std::cos(y / 900.0);
  }
  std::uint32_t state = 0x9E3779B9u;
  auto next = [&state] {  // xorshift32
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = image.row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      const double slow = colSlow[x] * rowSlow[y];
      const double shapes = colWave[x] * rowWave[y];
      const int grainStrength = int(4 + 6 * (1 + slow));  // 4..16
      const std::uint32_t r = next();
      const int grain = int(r % (2 * grainStrength + 1)) - grainStrength;
      const int tint = int((r >> 16) % 5) - 2;
      const int edge = shapes > 0.9 ? 45 : shapes < -1.1 ? -35 : 0;
      const int base = int(110 + 50 * slow + 25 * shapes) + edge + grain;
      p[0] = clampByte(base + int(40 * rowSlow[y]) + tint);  // blue: more at the top
      p[1] = clampByte(base + int(15 * colSlow[x]));         // green
      p[2] = clampByte(base + int(30 * shapes) - tint);      // red
    }
  }
  return image;
}

}  // namespace kov::bench
