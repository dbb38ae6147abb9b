#pragma once
// A deterministic photo-like picture for the benchmarks: smooth colour fields,
// hard-edged patches and fine grain, about 2 bits per pixel at JPEG quality 90.

#include "pixels/work_image.h"

namespace kov::bench {

WorkImage photoLikePicture(int width, int height);

}  // namespace kov::bench
