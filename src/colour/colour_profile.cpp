// Colour conversions on LittleCMS. Matrix-shaper RGB profiles (nearly every camera's and
// phone's) get a conversion of our own from the profile's curves and colorants, about six
// times faster than LittleCMS's cmsDoTransform (bench/colour_bench.cpp), which would cost
// more than a tenth of an output's whole work. Everything else goes through LittleCMS.

#include "colour/colour_profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <lcms2.h>
#include <list>
#include <mutex>
#include <new>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace kov {

namespace {

constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
// No cache: the transforms are shared by every worker.
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;

// LittleCMS counts pixels in 32 bits.
constexpr std::size_t kPixelsPerCall = std::size_t(1) << 24;

void silenceLittleCms() {
  static std::once_flag once;
  std::call_once(once,
                 [] { cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {}); });
}

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
  void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

struct CurveFreer {
  void operator()(cmsToneCurve* c) const { cmsFreeToneCurve(c); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveFreer>;

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) m[r][c] += a[r][k] * b[k][c];
  return m;
}

bool invert(const Matrix& a, Matrix& inverse) {
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // the cofactor of (c, r), by cyclic indices
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inverse[r][c] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det;
    }
  return true;
}

// The profile's colorants as columns: linear R, G, B to PCS XYZ (D50).
bool colorantMatrix(cmsHPROFILE profile, Matrix& m) {
  const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                   cmsSigBlueColorantTag};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
    if (!xyz) return false;
    m[0][c] = xyz->X;
    m[1][c] = xyz->Y;
    m[2][c] = xyz->Z;
  }
  return true;
}

// Our own matrix-shaper conversion. Each input channel's table holds its linear value already
// multiplied into the three outputs (B, G, R), so a pixel costs three table rows added, a
// shift and clamp, and three lookups in the output curve.
constexpr int kOutputBits = 14;  // the output curve's index: linear light in 1/16384
constexpr int kOutputSize = (1 << kOutputBits) + 1;
constexpr int kExtraBits = 4;  // finer sums, rounded off before the lookup
constexpr double kSumScale = double(1 << (kOutputBits + kExtraBits));

struct alignas(16) Contribution {
  std::int32_t out[4];  // to B, G, R; the fourth is padding
};

// Linear sRGB light (in 1/16384) to sRGB's 8-bit values, and sRGB's colorants, from
// LittleCMS's own sRGB profile.
struct SrgbTarget {
  std::array<std::uint8_t, kOutputSize> encode{};
  Matrix fromXyz{};
  bool ok = false;
};

const SrgbTarget& srgbTarget() {
  static const SrgbTarget target = [] {
    SrgbTarget t;
    const Profile srgb(cmsCreate_sRGBProfile());
    if (!srgb) return t;
    Matrix toXyz;
    if (!colorantMatrix(srgb.get(), toXyz) || !invert(toXyz, t.fromXyz)) return t;
    const auto* trc = static_cast<const cmsToneCurve*>(cmsReadTag(srgb.get(), cmsSigRedTRCTag));
    if (!trc) return t;
    const Curve reverse(cmsReverseToneCurve(trc));
    if (!reverse) return t;
    for (int i = 0; i < kOutputSize; ++i) {
      const double v = cmsEvalToneCurveFloat(reverse.get(), float(i) / float(kOutputSize - 1));
      t.encode[std::size_t(i)] = std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
    t.ok = true;
    return t;
  }();
  return target;
}

class MatrixShaperConversion final : public ColourConversion {
 public:
  // Tables in B, G, R order of the input channels.
  std::array<std::array<Contribution, 256>, 3> tables{};

  void convertBgr(std::uint8_t* pixels, std::size_t count) const override {
    convertRun(tables, srgbTarget().encode.data(), pixels, count);
  }
  void convertCmyk(const std::uint8_t*, std::uint8_t*, std::size_t, bool) const override {}

 private:
  static void convertRun(const std::array<std::array<Contribution, 256>, 3>& t,
                         const std::uint8_t* encode, std::uint8_t* p, std::size_t count) {
    const Contribution* tb = t[0].data();
    const Contribution* tg = t[1].data();
    const Contribution* tr = t[2].data();
    std::size_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // Two pixels' sums in one register, packed into 16-bit values (saturated, so no sum wraps)
    // and clamped together; four pixels read before any is written.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi16(kOutputSize - 1);
    const auto row = [](const Contribution* table, std::uint8_t v) {
      return _mm_load_si128(reinterpret_cast<const __m128i*>(table + v));
    };
    const auto sums = [&](const std::uint8_t* q) {
      const __m128i a = _mm_add_epi32(_mm_add_epi32(row(tb, q[0]), row(tg, q[1])), row(tr, q[2]));
      const __m128i b = _mm_add_epi32(_mm_add_epi32(row(tb, q[3]), row(tg, q[4])), row(tr, q[5]));
      const __m128i w =
          _mm_packs_epi32(_mm_srai_epi32(a, kExtraBits), _mm_srai_epi32(b, kExtraBits));
      return _mm_min_epi16(_mm_max_epi16(w, zero), top);
    };
    const auto put = [encode](std::uint8_t* q, std::uint64_t words) {
      q[0] = encode[words & 0xFFFF];
      q[1] = encode[(words >> 16) & 0xFFFF];
      q[2] = encode[(words >> 32) & 0xFFFF];
    };
    for (; i + 4 <= count; i += 4, p += 12) {
      const __m128i first = sums(p);
      const __m128i second = sums(p + 6);
      put(p, std::uint64_t(_mm_cvtsi128_si64(first)));
      put(p + 3, std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(first, first))));
      put(p + 6, std::uint64_t(_mm_cvtsi128_si64(second)));
      put(p + 9, std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(second, second))));
    }
#endif
    // The rest, or everything without SSE2. A pixel is read whole before it is written: the
    // compiler must assume the pixel bytes may alias the tables.
    const auto encoded = [encode](std::int32_t sum) {
      return encode[std::clamp(sum >> kExtraBits, 0, kOutputSize - 1)];
    };
    for (; i < count; ++i, p += 3) {
      const Contribution& b = tb[p[0]];
      const Contribution& g = tg[p[1]];
      const Contribution& r = tr[p[2]];
      const std::int32_t s0 = b.out[0] + g.out[0] + r.out[0];
      const std::int32_t s1 = b.out[1] + g.out[1] + r.out[1];
      const std::int32_t s2 = b.out[2] + g.out[2] + r.out[2];
      const std::uint8_t o0 = encoded(s0), o1 = encoded(s1), o2 = encoded(s2);
      p[0] = o0;
      p[1] = o1;
      p[2] = o2;
    }
  }
};

// The conversion of a matrix-shaper RGB profile, or null when its tags do not make one (then
// LittleCMS's transform is used). Black-point compensation as LittleCMS does it: a scaling
// in XYZ that takes the profile's black point to sRGB's and keeps D50 white.
std::shared_ptr<const ColourConversion> matrixShaperConversion(cmsHPROFILE profile,
                                                               cmsHPROFILE srgb) {
  const SrgbTarget& target = srgbTarget();
  if (!target.ok) return nullptr;
  Matrix toXyz;
  if (!colorantMatrix(profile, toXyz)) return nullptr;
  const cmsTagSignature trcTags[3] = {cmsSigBlueTRCTag, cmsSigGreenTRCTag, cmsSigRedTRCTag};
  const cmsToneCurve* curves[3];
  for (int i = 0; i < 3; ++i) {
    curves[i] = static_cast<const cmsToneCurve*>(cmsReadTag(profile, trcTags[i]));
    if (!curves[i]) return nullptr;
  }

  cmsCIEXYZ blackIn{0, 0, 0}, blackOut{0, 0, 0};
  cmsDetectBlackPoint(&blackIn, profile, kIntent, 0);
  cmsDetectDestinationBlackPoint(&blackOut, srgb, kIntent, 0);
  const cmsCIEXYZ* white = cmsD50_XYZ();
  const double whites[3] = {white->X, white->Y, white->Z};
  const double inBlack[3] = {blackIn.X, blackIn.Y, blackIn.Z};
  const double outBlack[3] = {blackOut.X, blackOut.Y, blackOut.Z};
  double scale[3] = {1, 1, 1}, offset[3] = {0, 0, 0};
  if (blackIn.X != blackOut.X || blackIn.Y != blackOut.Y || blackIn.Z != blackOut.Z) {
    for (int i = 0; i < 3; ++i) {
      const double t = inBlack[i] - whites[i];
      if (!std::isfinite(t) || std::fabs(t) < 1e-6) return nullptr;
      scale[i] = (outBlack[i] - whites[i]) / t;
      offset[i] = -whites[i] * (outBlack[i] - inBlack[i]) / t;
    }
  }
  Matrix adjusted = toXyz;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) adjusted[r][c] *= scale[r];
  const Matrix rgb = multiply(target.fromXyz, adjusted);  // linear RGB in, linear sRGB out
  double rgbOffset[3] = {0, 0, 0};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) rgbOffset[r] += target.fromXyz[r][k] * offset[k];

  // Sums must stay far inside 32 bits: a profile with absurd colorants goes to LittleCMS.
  for (int r = 0; r < 3; ++r) {
    if (!std::isfinite(rgbOffset[r]) || std::fabs(rgbOffset[r]) > 16) return nullptr;
    for (int c = 0; c < 3; ++c)
      if (!std::isfinite(rgb[r][c]) || std::fabs(rgb[r][c]) > 16) return nullptr;
  }

  auto conversion = std::make_shared<MatrixShaperConversion>();
  for (int channel = 0; channel < 3; ++channel) {  // input B, G, R
    const int column = 2 - channel;                // the matrix's columns are R, G, B
    for (int v = 0; v < 256; ++v) {
      double linear = cmsEvalToneCurveFloat(curves[channel], float(v) / 255.0f);
      linear = std::isfinite(linear) ? std::clamp(linear, 0.0, 1.0) : 0.0;
      Contribution& entry = conversion->tables[std::size_t(channel)][std::size_t(v)];
      for (int out = 0; out < 3; ++out) {  // output B, G, R
        const int row = 2 - out;
        double value = rgb[std::size_t(row)][std::size_t(column)] * linear;
        // The offset and the rounding of the sum ride on the blue table.
        if (channel == 0) value += rgbOffset[row] + 0.5 / double(1 << kOutputBits);
        entry.out[out] = std::int32_t(std::lround(value * kSumScale));
      }
      entry.out[3] = 0;
    }
  }
  return conversion;
}

// RGB profiles that are not matrix-shapers: LittleCMS in place.
class TransformConversion final : public ColourConversion {
 public:
  explicit TransformConversion(Transform t) : m_transform(std::move(t)) {}

  void convertBgr(std::uint8_t* pixels, std::size_t count) const override {
    while (count > 0) {
      const std::size_t n = std::min(count, kPixelsPerCall);
      cmsDoTransform(m_transform.get(), pixels, pixels, cmsUInt32Number(n));
      pixels += 3 * n;
      count -= n;
    }
  }
  void convertCmyk(const std::uint8_t*, std::uint8_t*, std::size_t, bool) const override {}

 private:
  Transform m_transform;
};

// Gray profiles: the 256 grays tabulated once, looked up by the middle channel (the three are
// equal in a decoded grayscale photo).
class GrayConversion final : public ColourConversion {
 public:
  std::array<std::array<std::uint8_t, 3>, 256> bgr{};

  void convertBgr(std::uint8_t* p, std::size_t count) const override {
    for (std::size_t i = 0; i < count; ++i, p += 3) {
      const std::array<std::uint8_t, 3>& v = bgr[p[1]];
      p[0] = v[0];
      p[1] = v[1];
      p[2] = v[2];
    }
  }
  void convertCmyk(const std::uint8_t*, std::uint8_t*, std::size_t, bool) const override {}
};

// CMYK profiles. Inverted (Adobe) storage is turned back in small runs before the transform,
// which gives what TYPE_CMYK_8_REV would without a second transform to build.
class CmykConversion final : public ColourConversion {
 public:
  explicit CmykConversion(Transform t) : m_transform(std::move(t)) {}

  void convertBgr(std::uint8_t*, std::size_t) const override {}
  void convertCmyk(const std::uint8_t* cmyk, std::uint8_t* bgr, std::size_t count,
                   bool inverted) const override {
    constexpr std::size_t kRun = 1024;
    std::uint8_t flipped[4 * kRun];
    while (count > 0) {
      const std::size_t n = std::min(count, inverted ? kRun : kPixelsPerCall);
      const std::uint8_t* in = cmyk;
      if (inverted) {
        for (std::size_t i = 0; i < 4 * n; ++i) flipped[i] = std::uint8_t(~cmyk[i]);
        in = flipped;
      }
      cmsDoTransform(m_transform.get(), in, bgr, cmsUInt32Number(n));
      cmyk += 4 * n;
      bgr += 3 * n;
      count -= n;
    }
  }

 private:
  Transform m_transform;
};

// True when the conversion moves no value of a 17-step grid and of the gray ramp by more
// than one: the photo is left exactly as decoded.
bool changesNothing(const ColourConversion& conversion) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(3 * (17 * 17 * 17 + 256));
  const auto step = [](int i) { return std::uint8_t((i * 255 + 8) / 16); };
  for (int b = 0; b < 17; ++b)
    for (int g = 0; g < 17; ++g)
      for (int r = 0; r < 17; ++r) pixels.insert(pixels.end(), {step(b), step(g), step(r)});
  for (int v = 0; v < 256; ++v) pixels.insert(pixels.end(), 3, std::uint8_t(v));
  std::vector<std::uint8_t> converted = pixels;
  conversion.convertBgr(converted.data(), converted.size() / 3);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if (std::abs(int(converted[i]) - int(pixels[i])) > 1) return false;
  return true;
}

// Device links, abstract and named-colour profiles describe no photo's colours. Whether the
// profile holds what a transform from it needs is left to LittleCMS making the transform:
// cmsIsIntentSupported would refuse the many table profiles with AToB0 alone, which LittleCMS
// uses for every intent.
bool usableAsSource(cmsHPROFILE profile) {
  switch (cmsGetDeviceClass(profile)) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
    case cmsSigOutputClass:  // CMYK photos carry printer profiles
    case cmsSigColorSpaceClass:
      return true;
    default:
      return false;
  }
}

// LittleCMS prefers a profile's tables to its matrix and curves when it has both.
bool hasTables(cmsHPROFILE profile) {
  for (cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigDToB0Tag, cmsSigDToB1Tag})
    if (cmsIsTag(profile, tag)) return true;
  return false;
}

PhotoColour unusableColour() {
  PhotoColour colour;
  colour.unusable = true;
  return colour;
}

PhotoColour makeColour(cmsHPROFILE profile, DecodedPixels pixels) {
  if (!profile) return unusableColour();
  const cmsColorSpaceSignature wanted = pixels == DecodedPixels::Rgb    ? cmsSigRgbData
                                        : pixels == DecodedPixels::Gray ? cmsSigGrayData
                                                                        : cmsSigCmykData;
  if (cmsGetColorSpace(profile) != wanted || !usableAsSource(profile)) return unusableColour();
  const Profile srgb(cmsCreate_sRGBProfile());
  if (!srgb) return unusableColour();

  PhotoColour colour;
  switch (pixels) {
    case DecodedPixels::Rgb: {
      if (cmsIsMatrixShaper(profile) && !hasTables(profile))
        colour.conversion = matrixShaperConversion(profile, srgb.get());
      if (!colour.conversion) {
        Transform t(
            cmsCreateTransform(profile, TYPE_BGR_8, srgb.get(), TYPE_BGR_8, kIntent, kFlags));
        if (!t) return unusableColour();
        colour.conversion = std::make_shared<TransformConversion>(std::move(t));
      }
      if (changesNothing(*colour.conversion)) colour.conversion.reset();
      return colour;
    }
    case DecodedPixels::Gray: {
      const Transform t(
          cmsCreateTransform(profile, TYPE_GRAY_8, srgb.get(), TYPE_BGR_8, kIntent, kFlags));
      if (!t) return unusableColour();
      auto gray = std::make_shared<GrayConversion>();
      std::uint8_t ramp[256];
      for (int v = 0; v < 256; ++v) ramp[v] = std::uint8_t(v);
      cmsDoTransform(t.get(), ramp, gray->bgr.data(), 256);
      bool same = true;
      for (int v = 0; v < 256; ++v)
        for (std::uint8_t c : gray->bgr[std::size_t(v)]) same = same && std::abs(int(c) - v) <= 1;
      if (!same) colour.conversion = std::move(gray);
      return colour;
    }
    case DecodedPixels::Cmyk: {
      Transform t(
          cmsCreateTransform(profile, TYPE_CMYK_8, srgb.get(), TYPE_BGR_8, kIntent, kFlags));
      if (!t) return unusableColour();
      colour.conversion = std::make_shared<CmykConversion>(std::move(t));
      return colour;
    }
  }
  return unusableColour();
}

struct CacheEntry {
  std::vector<std::uint8_t> bytes;
  DecodedPixels pixels;
  PhotoColour colour;
};

constexpr std::size_t kCacheSize = 8;

}  // namespace

EmbeddedProfile embeddedProfile(const std::vector<MarkerBytes>& app2) {
  static constexpr char kSignature[12] = {'I', 'C', 'C', '_', 'P', 'R',
                                          'O', 'F', 'I', 'L', 'E', '\0'};
  constexpr std::size_t kHeader = sizeof kSignature + 2;
  EmbeddedProfile result;
  // The chunks by sequence number; a marker's bytes stay where the caller holds them.
  std::vector<MarkerBytes> chunks;
  int count = -1;
  bool any = false;
  const auto damaged = [&result] {
    result.bytes.clear();
    result.damaged = true;
    return result;
  };
  try {
    for (const MarkerBytes& marker : app2) {
      if (!marker.data || marker.size < sizeof kSignature ||
          std::memcmp(marker.data, kSignature, sizeof kSignature) != 0)
        continue;
      any = true;
      if (marker.size < kHeader) return damaged();
      const int sequence = marker.data[12];
      const int markerCount = marker.data[13];
      if (count < 0) {
        count = markerCount;
        chunks.assign(std::size_t(count), MarkerBytes{});
      }
      if (markerCount != count || sequence < 1 || sequence > count) return damaged();
      MarkerBytes& chunk = chunks[std::size_t(sequence - 1)];
      if (chunk.data) return damaged();
      chunk = {marker.data + kHeader, marker.size - kHeader};
    }
    if (!any) return result;
    std::size_t total = 0;
    for (const MarkerBytes& chunk : chunks) {
      if (!chunk.data) return damaged();
      total += chunk.size;
    }
    if (total == 0) return damaged();
    result.bytes.reserve(total);
    for (const MarkerBytes& chunk : chunks)
      result.bytes.insert(result.bytes.end(), chunk.data, chunk.data + chunk.size);
    return result;
  } catch (const std::bad_alloc&) {
    return damaged();
  }
}

PhotoColour colourFromProfile(const std::vector<std::uint8_t>& icc, DecodedPixels pixels) {
  silenceLittleCms();
  static std::mutex mutex;
  static std::list<CacheEntry> cache;  // the most recently used first
  try {
    // Held while a conversion is made: workers starting on photos of one camera then wait
    // for the first one's conversion instead of each making its own.
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->pixels == pixels && it->bytes == icc) {
        cache.splice(cache.begin(), cache, it);
        return it->colour;
      }
    }
    PhotoColour colour = unusableColour();
    if (!icc.empty() && icc.size() <= UINT32_MAX) {
      const Profile profile(cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())));
      colour = makeColour(profile.get(), pixels);
    }
    cache.push_front(CacheEntry{icc, pixels, colour});
    if (cache.size() > kCacheSize) cache.pop_back();
    return colour;
  } catch (const std::exception&) {
    return unusableColour();
  }
}

PhotoColour adobeRgbColour(DecodedPixels pixels) {
  if (pixels != DecodedPixels::Rgb) return {};
  silenceLittleCms();
  static const PhotoColour colour = []() -> PhotoColour {
    try {
      const cmsCIExyY white{0.3127, 0.3290, 1.0};
      const cmsCIExyYTRIPLE primaries{
          {0.6400, 0.3300, 1.0}, {0.2100, 0.7100, 1.0}, {0.1500, 0.0600, 1.0}};
      const Curve gamma(cmsBuildGamma(nullptr, 563.0 / 256.0));
      if (!gamma) return unusableColour();
      cmsToneCurve* curves[3] = {gamma.get(), gamma.get(), gamma.get()};
      const Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
      return makeColour(profile.get(), DecodedPixels::Rgb);
    } catch (const std::exception&) {
      return unusableColour();
    }
  }();
  return colour;
}

const std::vector<std::uint8_t>& compactSrgbProfile() {
  static const std::vector<std::uint8_t> bytes = []() -> std::vector<std::uint8_t> {
    silenceLittleCms();
    std::vector<std::uint8_t> out;
    const Profile srgb(cmsCreate_sRGBProfile());
    cmsUInt32Number size = 0;
    if (!srgb || !cmsSaveProfileToMem(srgb.get(), nullptr, &size) || size < 128) return out;
    out.resize(size);
    if (!cmsSaveProfileToMem(srgb.get(), out.data(), &size)) return std::vector<std::uint8_t>{};
    out.resize(size);
    // LittleCMS stamps the hour it made the profile (bytes 24 to 35); ours always says
    // 2000-01-01 00:00:00, so that every run writes the same bytes. The profile ID (84 to
    // 99) is left zero by LittleCMS, which means none was computed.
    static constexpr std::uint8_t kDate[12] = {0x07, 0xD0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    std::memcpy(out.data() + 24, kDate, sizeof kDate);
    std::fill(out.begin() + 84, out.begin() + 100, std::uint8_t(0));
    if (!Profile(cmsOpenProfileFromMem(out.data(), cmsUInt32Number(out.size())))) return {};
    return out;
  }();
  return bytes;
}

}  // namespace kov
