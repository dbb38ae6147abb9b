// Converting a photo's window part (2200 x 2600, what a 24-megapixel photo leaves in an
// output's window) to sRGB: our own conversion of matrix-shaper profiles (Display P3, Adobe
// RGB), and LittleCMS's cmsDoTransform of the same P3 profile for comparison. The whole
// tagged photo may cost at most a tenth more than an untagged one: about 10 ms here.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <lcms2.h>
#include <vector>

#include "colour/colour_profile.h"
#include "photo_like.h"
#include "pixels/area_shrink.h"

namespace {

using kov::WorkImage;

constexpr int kWidth = 2200;
constexpr int kHeight = 2600;

const WorkImage& picture() {
  static const WorkImage image = kov::bench::photoLikePicture(kWidth, kHeight);
  return image;
}

std::vector<std::uint8_t> savedProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsFreeToneCurve(curve);
  std::vector<std::uint8_t> bytes;
  cmsUInt32Number size = 0;
  if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
    bytes.resize(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
  }
  if (profile) cmsCloseProfile(profile);
  return bytes;
}

std::vector<std::uint8_t> displayP3() {
  const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return savedProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                      cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

std::vector<std::uint8_t> adobeRgb() {
  return savedProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                      cmsBuildGamma(nullptr, 563.0 / 256.0));
}

// Each round converts a fresh copy of the picture; the copy is not timed.
template <typename Convert>
void convertRounds(benchmark::State& state, Convert convert) {
  WorkImage work;
  for (auto _ : state) {
    state.PauseTiming();
    work = picture();
    state.ResumeTiming();
    convert(work.data(), std::size_t(kWidth) * kHeight);
    benchmark::DoNotOptimize(work.data());
  }
  // 1000 / (MP/s) is the time per pixel in nanoseconds.
  state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ColourConversion(benchmark::State& state) {
  const bool p3 = state.range(0) == 0;
  const kov::PhotoColour colour =
      kov::colourFromProfile(p3 ? displayP3() : adobeRgb(), kov::DecodedPixels::Rgb);
  if (!colour.conversion) {
    state.SkipWithError("no conversion");
    return;
  }
  state.SetLabel(p3 ? "Display P3" : "Adobe RGB (1998)");
  convertRounds(state, [&](std::uint8_t* pixels, std::size_t count) {
    colour.conversion->convertBgr(pixels, count);
  });
}
BENCHMARK(BM_ColourConversion)->ArgName("profile")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// LittleCMS's own transform of Display P3, with the same intent and flags.
void BM_LittleCmsTransform(benchmark::State& state) {
  const std::vector<std::uint8_t> icc = displayP3();
  cmsHPROFILE p3 = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform =
      cmsCreateTransform(p3, TYPE_BGR_8, srgb, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
  cmsCloseProfile(p3);
  cmsCloseProfile(srgb);
  if (!transform) {
    state.SkipWithError("no transform");
    return;
  }
  state.SetLabel("Display P3");
  convertRounds(state, [&](std::uint8_t* pixels, std::size_t count) {
    cmsDoTransform(transform, pixels, pixels, cmsUInt32Number(count));
  });
  cmsDeleteTransform(transform);
}
BENCHMARK(BM_LittleCmsTransform)->Unit(benchmark::kMillisecond);

// Where the conversion goes: on the whole decoded photo (6000 x 4000) before its reduction to the
// window (2200 x 2600), or on the window after it. The reduction is the smooth shrink, the same
// area averaging without sharpening. The counters give the largest and the mean colour difference
// (CIEDE2000) between the two orders' results, measured once.
struct Orders {
  WorkImage before;  // converted, then shrunk
  WorkImage after;   // shrunk, then converted
};

WorkImage shrunk(const WorkImage& source) {
  WorkImage target(kWidth, kHeight);
  if (!kov::shrinkByArea(source, target, kWidth, kHeight)) target = WorkImage();
  return target;
}

const WorkImage& wholePhoto() {
  static const WorkImage image = kov::bench::photoLikePicture(6000, 4000);
  return image;
}

Orders bothOrders(const kov::ColourConversion& conversion) {
  Orders orders;
  WorkImage photo = wholePhoto();
  conversion.convertBgr(photo.data(), std::size_t(photo.width()) * photo.height());
  orders.before = shrunk(photo);
  orders.after = shrunk(wholePhoto());
  conversion.convertBgr(orders.after.data(), std::size_t(kWidth) * kHeight);
  return orders;
}

void differences(const Orders& orders, double& largest, double& mean) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_BGR_8, lab, TYPE_Lab_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  const std::size_t count = std::size_t(kWidth) * kHeight;
  std::vector<cmsCIELab> a(count), b(count);
  cmsDoTransform(toLab, orders.before.data(), a.data(), cmsUInt32Number(count));
  cmsDoTransform(toLab, orders.after.data(), b.data(), cmsUInt32Number(count));
  largest = 0;
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double d = cmsCIE2000DeltaE(&a[i], &b[i], 1, 1, 1);
    largest = std::max(largest, d);
    sum += d;
  }
  mean = sum / double(count);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
}

void BM_ConversionBeforeOrAfterReduction(benchmark::State& state) {
  const bool before = state.range(0) == 0;
  const kov::PhotoColour colour = kov::colourFromProfile(displayP3(), kov::DecodedPixels::Rgb);
  if (!colour.conversion || wholePhoto().data() == nullptr) {
    state.SkipWithError("no conversion");
    return;
  }
  double largest = 0;
  double mean = 0;
  differences(bothOrders(*colour.conversion), largest, mean);
  state.SetLabel(before ? "converted, then reduced" : "reduced, then converted");
  WorkImage work;
  for (auto _ : state) {
    state.PauseTiming();
    work = before ? wholePhoto() : shrunk(wholePhoto());
    state.ResumeTiming();
    colour.conversion->convertBgr(work.data(), std::size_t(work.width()) * work.height());
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["dE2000 max"] = largest;
  state.counters["dE2000 mean"] = mean;
}
BENCHMARK(BM_ConversionBeforeOrAfterReduction)
    ->ArgName("order")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
