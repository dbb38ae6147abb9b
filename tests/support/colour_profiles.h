#pragma once
// Colour profiles made with LittleCMS for the tests: Display P3 and Adobe RGB (1998) from their
// primaries, tables sampled from any function, and a CMYK printer whose black is no sRGB black.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <lcms2.h>
#include <memory>
#include <vector>

namespace kov::test {

using Bytes = std::vector<std::uint8_t>;

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
struct TransformDeleter {
  void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

inline Bytes saved(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size)) return {};
  Bytes out(size);
  if (!cmsSaveProfileToMem(profile, out.data(), &size)) return {};
  out.resize(size);
  return out;
}

inline Profile opened(const Bytes& bytes) {
  return Profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
}

inline Profile rgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  Profile p(cmsCreateRGBProfile(&d65, &primaries, curves));
  cmsFreeToneCurve(curve);
  return p;
}

inline cmsToneCurve* srgbCurve() {
  const cmsFloat64Number params[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return cmsBuildParametricToneCurve(nullptr, 4, params);
}

inline Profile displayP3Handle() {
  return rgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, srgbCurve());
}

inline Profile adobeRgbHandle() {
  return rgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                    cmsBuildGamma(nullptr, 563.0 / 256.0));
}

// The two profiles' bytes, as a photo embeds them.
inline const Bytes& displayP3Profile() {
  static const Bytes bytes = saved(displayP3Handle().get());
  return bytes;
}

inline const Bytes& adobeRgbProfile() {
  static const Bytes bytes = saved(adobeRgbHandle().get());
  return bytes;
}

// A table sampled from `sample` (16-bit values in and out) between identity curves, which
// LittleCMS needs to save it.
template <typename Sample>
inline cmsPipeline* sampledTable(int inputs, int outputs, int gridPoints, Sample sample) {
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, cmsUInt32Number(inputs), cmsUInt32Number(outputs));
  cmsStage* clut =
      cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(gridPoints), cmsUInt32Number(inputs),
                             cmsUInt32Number(outputs), nullptr);
  cmsStageSampleCLut16bit(
      clut,
      [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
        (*static_cast<Sample*>(cargo))(in, out);
        return 1;
      },
      &sample, 0);
  cmsPipelineInsertStage(lut, cmsAT_BEGIN, clut);
  cmsPipelineInsertStage(lut, cmsAT_BEGIN,
                         cmsStageAllocToneCurves(nullptr, cmsUInt32Number(inputs), nullptr));
  cmsPipelineInsertStage(lut, cmsAT_END,
                         cmsStageAllocToneCurves(nullptr, cmsUInt32Number(outputs), nullptr));
  return lut;
}

// A v4 profile with Lab as its connection space and the given tables.
inline Bytes tableProfile(cmsProfileClassSignature cls, cmsColorSpaceSignature space, cmsPipeline* toLab,
                   cmsPipeline* fromLab) {
  Profile p(cmsCreateProfilePlaceholder(nullptr));
  cmsSetProfileVersion(p.get(), 4.3);
  cmsSetDeviceClass(p.get(), cls);
  cmsSetColorSpace(p.get(), space);
  cmsSetPCS(p.get(), cmsSigLabData);
  cmsWriteTag(p.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsWriteTag(p.get(), cmsSigAToB0Tag, toLab);
  cmsPipelineFree(toLab);
  if (fromLab) {
    cmsWriteTag(p.get(), cmsSigBToA0Tag, fromLab);
    cmsPipelineFree(fromLab);
  }
  return saved(p.get());
}

// A printer: each ink takes away its share of one sRGB channel, black of all three, down to a
// darkest black that is no sRGB black, which black-point compensation must bring down. Its
// way back from Lab (which LittleCMS's black-point detection needs) uses no black ink.
inline const Bytes& cmykPrinter() {
  static const Bytes bytes = [] {
    constexpr double kDarkest = 0.08;
    Profile lab(cmsCreateLab4Profile(nullptr));
    Profile srgb(cmsCreate_sRGBProfile());
    Transform toLab(cmsCreateTransform(srgb.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL,
                                       INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    Transform fromLab(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, srgb.get(), TYPE_RGB_DBL,
                                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    cmsPipeline* forward =
        sampledTable(4, 3, 9, [&](const cmsUInt16Number* in, cmsUInt16Number* out) {
          double rgb[3];
          for (int i = 0; i < 3; ++i)
            rgb[i] = kDarkest + (1 - kDarkest) * (1 - in[i] / 65535.0) * (1 - in[3] / 65535.0);
          cmsCIELab l;
          cmsDoTransform(toLab.get(), rgb, &l, 1);
          cmsFloat2LabEncoded(out, &l);
        });
    cmsPipeline* back =
        sampledTable(3, 4, 17, [&](const cmsUInt16Number* in, cmsUInt16Number* out) {
          cmsCIELab l;
          cmsLabEncoded2Float(&l, in);
          double rgb[3];
          cmsDoTransform(fromLab.get(), &l, rgb, 1);
          for (int i = 0; i < 3; ++i) {
            const double ink = 1 - (rgb[i] - kDarkest) / (1 - kDarkest);
            out[i] = cmsUInt16Number(std::lround(std::clamp(ink, 0.0, 1.0) * 65535));
          }
          out[3] = 0;
        });
    return tableProfile(cmsSigOutputClass, cmsSigCmykData, forward, back);
  }();
  return bytes;
}

}  // namespace kov::test
