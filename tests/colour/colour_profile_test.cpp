/*
 * Checks how embedded ICC data in a photo becomes a colour conversion to sRGB. It covers joining
 * ICC_PROFILE APP2 chunks into one profile and rejecting damaged chunk sets or profiles that
 * cannot serve the decoded pixel kind. It also checks that no work is done when the profile
 * already is sRGB, and that BGR and CMYK pixels are converted. LittleCMS is the reference
 * throughout: its transforms of the same profile give the expected bytes, and Lab with CIEDE2000
 * measures colour differences where exact bytes are not required. Conversions returned by
 * `colourFromProfile` are compared by pointer, so equal profile bytes must yield one shared
 * conversion.
 */
#include "colour/colour_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <memory>
#include <string>
#include <vector>

#include "support/colour_profiles.h"

namespace kov {
namespace {

using namespace test;

// Relative colorimetric with black-point compensation is the setting every reference transform
// here shares. Caching is off so each pixel passed to cmsDoTransform is worked out on its own.
constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;

// The temporary Profile holds LittleCMS's built-in sRGB handle only for the `saved` call, which
// turns it into bytes.
Bytes littleCmsSrgb() { return saved(Profile(cmsCreate_sRGBProfile()).get()); }

Bytes grayProfile(cmsToneCurve* curve) {
  // Takes ownership of `curve`: it is freed once the profile has been saved, so callers hand in a
  // curve built just for this call.
  const Bytes bytes = saved(Profile(cmsCreateGrayProfile(cmsD50_xyY(), curve)).get());
  cmsFreeToneCurve(curve);
  return bytes;
}

// Display P3 as a table, as many camera and scanner profiles are made.
const Bytes& lutRgb() {
  // Built once per test process. It samples the P3 to Lab transform at 33 points on each of three
  // input channels into a table-based input profile. `TableProfilesGoThroughLittleCms` sets this
  // against the matrix-shaper P3.
  static const Bytes bytes = [] {
    Profile lab(cmsCreateLab4Profile(nullptr));
    Transform toLab(cmsCreateTransform(displayP3Handle().get(), TYPE_RGB_16, lab.get(),
                                       TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_NOCACHE));
    return tableProfile(cmsSigInputClass, cmsSigRgbData,
                        sampledTable(3, 3, 33,
                                     [&](const cmsUInt16Number* in, cmsUInt16Number* out) {
                                       cmsDoTransform(toLab.get(), in, out, 1);
                                     }),
                        nullptr);
  }();
  return bytes;
}

// LittleCMS's own transform to sRGB as the conversion is meant to be.
Transform referenceTransform(const Bytes& icc, cmsUInt32Number inFormat) {
  // The output is BGR_8 so LittleCMS's result lines up byte for byte with what `convertBgr` writes
  // in place.
  Profile srgb(cmsCreate_sRGBProfile());
  return Transform(
      cmsCreateTransform(opened(icc).get(), inFormat, srgb.get(), TYPE_BGR_8, kIntent, kFlags));
}

// Every `step`th value on each channel (3: 86^3 colours), BGR; `step` divides 255.
Bytes colourGrid(int step = 3) {
  // Blue is the outer loop, so it varies slowest and red fastest. With step 3 the grid is 636056
  // pixels, 1908168 bytes; with step 5 it is 52 values per channel, 140608 pixels.
  Bytes grid;
  for (int b = 0; b <= 255; b += step)
    for (int g = 0; g <= 255; g += step)
      for (int r = 0; r <= 255; r += step)
        grid.insert(grid.end(), {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r)});
  return grid;
}

int largestDifference(const Bytes& a, const Bytes& b) {
  // The bytes promote to int before subtracting, so the difference is signed and abs gives the
  // true gap. `b` must be at least as long as `a`.
  int worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// ---- ICC_PROFILE markers -------------------------------------------------------------------

struct Chunk {
  // The 1-based position of this chunk among `count` chunks. Both are written as single bytes, so
  // values above 255 wrap.
  int sequence;
  int count;
  Bytes data;
};

Bytes iccMarker(const Chunk& c) {
  // The 12-byte signature, NUL included, marks an ICC_PROFILE APP2 payload. The sequence byte, the
  // count byte and the chunk data follow it.
  Bytes m = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
  m.push_back(std::uint8_t(c.sequence));
  m.push_back(std::uint8_t(c.count));
  m.insert(m.end(), c.data.begin(), c.data.end());
  return m;
}

// The markers laid one after another in one buffer with filler between, as in a file: a
// marker read past its size would take the filler.
struct MarkerFile {
  explicit MarkerFile(const std::vector<Bytes>& markers) {
    std::vector<std::size_t> offsets;
    for (const Bytes& m : markers) {
      // Offsets, not pointers, are kept while the buffer grows, because any insert may reallocate
      // it. The MarkerBytes views are made only once the buffer is complete.
      offsets.push_back(buffer.size());
      buffer.insert(buffer.end(), m.begin(), m.end());
      buffer.insert(buffer.end(), 7, std::uint8_t(0xEE));
    }
    for (std::size_t i = 0; i < markers.size(); ++i)
      app2.push_back({buffer.data() + offsets[i], markers[i].size()});
  }
  Bytes buffer;
  // Views into `buffer`: they stay valid only while this MarkerFile lives unchanged.
  std::vector<MarkerBytes> app2;
};

TEST(ColourProfileMarkers, JoinsChunksInSequenceOrder) {
  const Bytes& icc = displayP3Profile();
  // Splitting at byte 200 gives two chunks that reproduce `icc` only when joined in sequence
  // order.
  const Bytes first(icc.begin(), icc.begin() + 200);
  const Bytes second(icc.begin() + 200, icc.end());
  const Bytes other = {'M', 'P', 'F', 0, 1, 2, 3};  // another APP2 use, passed over
  // Shorter than the signature, so it must be passed over rather than read as a chunk.
  const Bytes tooShort = {'I', 'C', 'C'};
  for (bool reversed : {false, true}) {
    std::vector<Bytes> markers = {iccMarker({1, 2, first}), other, iccMarker({2, 2, second}),
                                  tooShort};
    // After the swap, chunk 2 comes first in file order, yet the result must still follow the
    // sequence numbers.
    if (reversed) std::swap(markers[0], markers[2]);
    const MarkerFile file(markers);
    const EmbeddedProfile p = embeddedProfile(file.app2);
    EXPECT_FALSE(p.damaged) << reversed;
    EXPECT_EQ(p.bytes, icc) << reversed;
  }
  // A single chunk numbered 1 of 1 gives the profile back unchanged.
  const MarkerFile single({iccMarker({1, 1, icc})});
  EXPECT_EQ(embeddedProfile(single.app2).bytes, icc);
}

TEST(ColourProfileMarkers, NoProfileIsNotDamage) {
  EXPECT_TRUE(embeddedProfile({}).bytes.empty());
  EXPECT_FALSE(embeddedProfile({}).damaged);
  // Neither a non-ICC APP2 payload nor an empty one counts as a profile: the result is empty and
  // not damaged.
  const MarkerFile others({{'M', 'P', 'F', 0}, {}});
  const EmbeddedProfile p = embeddedProfile(others.app2);
  EXPECT_TRUE(p.bytes.empty());
  EXPECT_FALSE(p.damaged);
}

TEST(ColourProfileMarkers, DamagedChunkSets) {
  const Bytes a = {1, 2, 3}, b = {4, 5};
  // Signature and sequence byte only, with no count byte: one byte short of a chunk header.
  const Bytes signatureOnly = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1};
  struct Case {
    const char* name;
    std::vector<Bytes> markers;
  };
  // Each set breaks one rule: the counts must agree, each sequence must lie in 1..count and appear
  // once, none may be missing, the chunks must hold some data and every header must be whole. Any
  // of these gives empty bytes with `damaged` set.
  const Case cases[] = {
      {"counts disagree", {iccMarker({1, 2, a}), iccMarker({2, 3, b})}},
      {"sequence 0", {iccMarker({0, 2, a}), iccMarker({2, 2, b})}},
      {"sequence above count", {iccMarker({1, 2, a}), iccMarker({3, 2, b})}},
      {"count 0", {iccMarker({0, 0, a})}},
      {"sequence twice", {iccMarker({1, 2, a}), iccMarker({1, 2, b})}},
      {"chunk missing", {iccMarker({1, 3, a}), iccMarker({3, 3, b})}},
      {"nothing in the chunks", {iccMarker({1, 2, {}}), iccMarker({2, 2, {}})}},
      {"header cut short", {iccMarker({1, 2, a}), signatureOnly}},
  };
  for (const Case& c : cases) {
    const MarkerFile file(c.markers);
    const EmbeddedProfile p = embeddedProfile(file.app2);
    EXPECT_TRUE(p.damaged) << c.name;
    EXPECT_TRUE(p.bytes.empty()) << c.name;
  }
}

// ---- Conversions ---------------------------------------------------------------------------

TEST(ColourProfileConversion, UnusableProfiles) {
  // 600 bytes of i * 37 + 11 cut to a byte, a fixed sequence that repeats on every run.
  Bytes garbage(600);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 37 + 11);
  // The first half of a valid profile.
  const Bytes truncated(displayP3Profile().begin(), displayP3Profile().begin() + displayP3Profile().size() / 2);
  cmsToneCurve* identity = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {identity, identity, identity};
  // An identity device link built from three gamma-1 curves: a well-formed profile of a class that
  // photo pixels cannot use.
  const Bytes link = saved(Profile(cmsCreateLinearizationDeviceLink(cmsSigRgbData, curves)).get());
  cmsFreeToneCurve(identity);
  const Bytes gray = grayProfile(cmsBuildGamma(nullptr, 2.2));
  // Without this, an empty buffer would make the "device link" case test the "empty" case again.
  ASSERT_FALSE(link.empty());
  struct Case {
    const char* name;
    Bytes icc;
    DecodedPixels pixels;
  };
  const Case cases[] = {
      {"garbage", garbage, DecodedPixels::Rgb},
      {"cut short", truncated, DecodedPixels::Rgb},
      {"empty", {}, DecodedPixels::Rgb},
      {"CMYK profile, RGB pixels", cmykPrinter(), DecodedPixels::Rgb},
      {"RGB profile, CMYK pixels", displayP3Profile(), DecodedPixels::Cmyk},
      {"RGB profile, gray pixels", displayP3Profile(), DecodedPixels::Gray},
      {"gray profile, RGB pixels", gray, DecodedPixels::Rgb},
      {"device link", link, DecodedPixels::Rgb},
  };
  // Every case must come back unusable with no conversion.
  for (const Case& c : cases) {
    const PhotoColour colour = colourFromProfile(c.icc, c.pixels);
    EXPECT_TRUE(colour.unusable) << c.name;
    EXPECT_EQ(colour.conversion, nullptr) << c.name;
  }
}

TEST(ColourProfileConversion, SrgbInEffectLeavesThePixels) {
  // sRGB rebuilt from its primaries and curve has different bytes from LittleCMS's sRGB but the
  // same colours. The case therefore requires sRGB to be recognised by its colours, not by
  // comparing bytes.
  const Bytes fromPrimaries =
      saved(rgbProfile({{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}}, srgbCurve()).get());
  struct Case {
    const char* name;
    Bytes icc;
    DecodedPixels pixels;
  };
  const Case cases[] = {
      {"LittleCMS's sRGB", littleCmsSrgb(), DecodedPixels::Rgb},
      {"our output's sRGB", compactSrgbProfile(), DecodedPixels::Rgb},
      {"sRGB from its primaries", fromPrimaries, DecodedPixels::Rgb},
      {"gray on sRGB's curve", grayProfile(srgbCurve()), DecodedPixels::Gray},
  };
  // Usable, with no conversion: pixels already in sRGB are left as they are.
  for (const Case& c : cases) {
    const PhotoColour colour = colourFromProfile(c.icc, c.pixels);
    EXPECT_FALSE(colour.unusable) << c.name;
    EXPECT_EQ(colour.conversion, nullptr) << c.name;
  }
}

// Our own matrix-shaper conversion against LittleCMS's transform of the same profile.
TEST(ColourProfileConversion, MatrixShapersAgreeWithLittleCms) {
  for (const Bytes* icc : {&displayP3Profile(), &adobeRgbProfile()}) {
    const PhotoColour colour = colourFromProfile(*icc, DecodedPixels::Rgb);
    ASSERT_NE(colour.conversion, nullptr);
    EXPECT_FALSE(colour.unusable);
    const Bytes grid = colourGrid();
    // `ours` is converted in place while `theirs` is filled by LittleCMS from the untouched grid.
    // The 636056 pixels in runs of 7 leave 636056 - 7 * 90865 = 1 pixel for the last run, which
    // min() trims.
    Bytes ours = grid, theirs(grid.size());
    // In runs of 7 pixels: whole blocks of four and the rest one by one.
    for (std::size_t at = 0; at < ours.size(); at += 3 * 7)
      colour.conversion->convertBgr(&ours[at], std::min<std::size_t>(7, (ours.size() - at) / 3));
    cmsDoTransform(referenceTransform(*icc, TYPE_BGR_8).get(), grid.data(), theirs.data(),
                   cmsUInt32Number(grid.size() / 3));
    // At most one step per channel from LittleCMS anywhere on the grid.
    EXPECT_LE(largestDifference(ours, theirs), 1) << (icc == &adobeRgbProfile() ? "Adobe RGB" : "P3");
  }
}

// Colours inside sRGB, stored as P3 or Adobe RGB, come out as LittleCMS's floating-point
// transform sees them.
TEST(ColourProfileConversion, PatchesKeepTheirColour) {
  const std::uint8_t patches[][3] = {
      {115, 82, 68},   {194, 150, 130}, {98, 122, 157}, {87, 108, 67},   {133, 128, 177},
      {103, 189, 170}, {214, 126, 44},  {80, 91, 166},  {193, 90, 99},   {94, 60, 108},
      {157, 188, 64},  {224, 163, 46},  {56, 61, 150},  {70, 148, 73},   {175, 54, 60},
      {231, 199, 31},  {187, 86, 149},  {8, 133, 161},  {243, 243, 242}, {200, 200, 200},
      {160, 160, 160}, {122, 122, 121}, {85, 85, 85},   {52, 52, 52},    {20, 10, 5}};
  Profile srgb(cmsCreate_sRGBProfile());
  Profile lab(cmsCreateLab4Profile(nullptr));
  // Every Lab value in the loop comes from a double-precision transform, so only the 8-bit steps
  // lose precision.
  Transform srgbToLab(cmsCreateTransform(srgb.get(), TYPE_RGB_8, lab.get(), TYPE_Lab_DBL, kIntent,
                                         cmsFLAGS_NOCACHE));
  for (const Bytes* icc : {&displayP3Profile(), &adobeRgbProfile()}) {
    // Opened once per profile; `fromSrgb` gives what a photo stored in this space would hold, and
    // `wideToLab` measures that stored colour.
    const Profile wide = opened(*icc);
    Transform fromSrgb(cmsCreateTransform(srgb.get(), TYPE_RGB_DBL, wide.get(), TYPE_RGB_DBL,
                                          kIntent, cmsFLAGS_NOCACHE));
    Transform wideToLab(cmsCreateTransform(wide.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL,
                                           kIntent, cmsFLAGS_NOCACHE));
    const PhotoColour colour = colourFromProfile(*icc, DecodedPixels::Rgb);
    ASSERT_NE(colour.conversion, nullptr);
    for (const auto& patch : patches) {
      const double rgb[3] = {patch[0] / 255.0, patch[1] / 255.0, patch[2] / 255.0};
      double stored[3];
      cmsDoTransform(fromSrgb.get(), rgb, stored, 1);
      std::uint8_t bgr[3];
      // Quantizes to 8 bits in BGR order (bgr[2] holds red), then writes the quantized value back
      // into `stored`. The expected Lab thus comes from exactly the bytes the conversion under
      // test sees.
      for (int i = 0; i < 3; ++i) {
        bgr[2 - i] = std::uint8_t(std::lround(std::clamp(stored[i], 0.0, 1.0) * 255));
        stored[i] = bgr[2 - i] / 255.0;
      }
      cmsCIELab expected, got;
      cmsDoTransform(wideToLab.get(), stored, &expected, 1);
      // The conversion turns the wide-space bytes into sRGB in place; `out` puts them back into
      // RGB order for `srgbToLab`.
      colour.conversion->convertBgr(bgr, 1);
      const std::uint8_t out[3] = {bgr[2], bgr[1], bgr[0]};
      cmsDoTransform(srgbToLab.get(), out, &got, 1);
      // Each patch must stay within a CIEDE2000 difference of 1.
      EXPECT_LE(cmsCIE2000DeltaE(&expected, &got, 1, 1, 1), 1.0)
          << int(patch[0]) << "," << int(patch[1]) << "," << int(patch[2]);
    }
  }
}

// Out of sRGB's gamut, colours are clipped, not wrapped.
TEST(ColourProfileConversion, WideColoursAreClipped) {
  const PhotoColour colour = colourFromProfile(displayP3Profile(), DecodedPixels::Rgb);
  ASSERT_NE(colour.conversion, nullptr);
  // Pure blue, green and red in BGR order, then white and black, all in P3. The primaries lie
  // outside sRGB and must land on 0 or 255 on every channel, within one step.
  std::uint8_t pixels[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0};
  colour.conversion->convertBgr(pixels, 5);
  const std::uint8_t expected[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0};
  for (int i = 0; i < 15; ++i) EXPECT_NEAR(pixels[i], expected[i], 1) << i;
}

TEST(ColourProfileConversion, TableProfilesGoThroughLittleCms) {
  const PhotoColour table = colourFromProfile(lutRgb(), DecodedPixels::Rgb);
  const PhotoColour matrix = colourFromProfile(displayP3Profile(), DecodedPixels::Rgb);
  ASSERT_NE(table.conversion, nullptr);
  ASSERT_NE(matrix.conversion, nullptr);
  const Bytes grid = colourGrid(5);
  Bytes a = grid, b = grid;
  // Both conversions run on copies of the same step-5 grid.
  table.conversion->convertBgr(a.data(), a.size() / 3);
  matrix.conversion->convertBgr(b.data(), b.size() / 3);
  // The same colours, apart from what the table's interpolation costs: up to ΔE 1.3 at
  // the gamut's edge, which bends the table's colours.
  Profile srgb(cmsCreate_sRGBProfile());
  Profile lab(cmsCreateLab4Profile(nullptr));
  // One 8-bit BGR to Lab transform measures both results, so any difference comes from the two
  // conversions alone.
  Transform toLab(cmsCreateTransform(srgb.get(), TYPE_BGR_8, lab.get(), TYPE_Lab_DBL, kIntent,
                                     cmsFLAGS_NOCACHE));
  const std::size_t n = grid.size() / 3;
  std::vector<cmsCIELab> labA(n), labB(n);
  cmsDoTransform(toLab.get(), a.data(), labA.data(), cmsUInt32Number(n));
  cmsDoTransform(toLab.get(), b.data(), labB.data(), cmsUInt32Number(n));
  double worst = 0;
  for (std::size_t i = 0; i < n; ++i)
    worst = std::max(worst, cmsCIE2000DeltaE(&labA[i], &labB[i], 1, 1, 1));
  // The bound of 2.0 allows headroom over the largest difference seen.
  EXPECT_LE(worst, 2.0);
}

TEST(ColourProfileConversion, GrayThroughItsTable) {
  // With gamma 1.8 the gray conversion cannot be an identity on sRGB.
  const Bytes icc = grayProfile(cmsBuildGamma(nullptr, 1.8));
  const PhotoColour colour = colourFromProfile(icc, DecodedPixels::Gray);
  ASSERT_NE(colour.conversion, nullptr);
  Bytes ramp(256), pixels, expected(3 * 256);
  for (int v = 0; v < 256; ++v) {
    ramp[std::size_t(v)] = std::uint8_t(v);
    // Each gray level goes in as a B = G = R triple, the form `convertBgr` takes, while LittleCMS
    // reads the single-channel ramp.
    pixels.insert(pixels.end(), 3, std::uint8_t(v));
  }
  cmsDoTransform(referenceTransform(icc, TYPE_GRAY_8).get(), ramp.data(), expected.data(), 256);
  colour.conversion->convertBgr(pixels.data(), 256);
  // An exact match with LittleCMS on all 256 levels.
  EXPECT_EQ(pixels, expected);
  // Byte 3 * 64 is the first channel of gray level 64.
  EXPECT_GT(pixels[3 * 64], 64 + 10);  // gamma 1.8 shows lighter mid-tones on sRGB
}

TEST(ColourProfileConversion, CmykStoredEitherWay) {
  const PhotoColour colour = colourFromProfile(cmykPrinter(), DecodedPixels::Cmyk);
  ASSERT_FALSE(colour.unusable);
  ASSERT_NE(colour.conversion, nullptr);
  // Four CMYK pixels: no ink, all four inks full, cyan only, and black alone at 128.
  const Bytes inks = {0, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 128};
  Bytes inverted = inks;
  for (std::uint8_t& v : inverted) v = std::uint8_t(~v);
  // `adobe` starts filled with 0x55, so any byte the conversion leaves unwritten shows up as a
  // mismatch.
  Bytes plain(3 * 4), adobe(3 * 4, 0x55), reference(3 * 4);
  colour.conversion->convertCmyk(inks.data(), plain.data(), 4, false);
  // With the flag set, the inverted inks must give the same sRGB as the plain inks give without
  // it.
  colour.conversion->convertCmyk(inverted.data(), adobe.data(), 4, true);
  cmsDoTransform(referenceTransform(cmykPrinter(), TYPE_CMYK_8).get(), inks.data(),
                 reference.data(), 4);
  EXPECT_EQ(plain, reference);
  // The inverted form with its flag matches the plain form byte for byte.
  EXPECT_EQ(adobe, plain);
  for (int c = 0; c < 3; ++c) {
    EXPECT_GE(plain[std::size_t(c)], 254) << "paper";
    EXPECT_LE(plain[std::size_t(3 + c)], 2) << "all inks, black-point compensated";
  }
  // Bytes 6..8 are the cyan pixel's B, G, R, so byte 8 is its red.
  EXPECT_LT(plain[8], 60);         // cyan takes red away...
  EXPECT_GT(plain[7], 200);        // ...and leaves green
  // Bytes 9..11 are the half-black pixel.
  EXPECT_EQ(plain[9], plain[10]);  // half black is neutral
  EXPECT_EQ(plain[10], plain[11]);

  // A CMYK conversion has nothing to do for BGR pixels.
  Bytes untouched = {1, 2, 3};
  // A CMYK conversion given BGR pixels leaves them as they were.
  colour.conversion->convertBgr(untouched.data(), 1);
  EXPECT_EQ(untouched, (Bytes{1, 2, 3}));
}

TEST(ColourProfileConversion, SameProfileIsMadeOnce) {
  // A separate buffer with equal bytes must get the same conversion object as the original.
  const Bytes copy = displayP3Profile();
  const PhotoColour first = colourFromProfile(displayP3Profile(), DecodedPixels::Rgb);
  EXPECT_EQ(colourFromProfile(copy, DecodedPixels::Rgb).conversion, first.conversion);
  // The same bytes requested for gray pixels are unusable, and that request leaves the shared RGB
  // conversion in place.
  EXPECT_TRUE(colourFromProfile(copy, DecodedPixels::Gray).unusable);
  EXPECT_EQ(colourFromProfile(copy, DecodedPixels::Rgb).conversion, first.conversion);
}

TEST(ColourProfileConversion, AdobeRgbWithoutProfile) {
  const PhotoColour colour = adobeRgbColour(DecodedPixels::Rgb);
  ASSERT_NE(colour.conversion, nullptr);
  EXPECT_FALSE(colour.unusable);
  // A second call hands back the same shared conversion.
  EXPECT_EQ(adobeRgbColour(DecodedPixels::Rgb).conversion, colour.conversion);
  const PhotoColour fromProfile = colourFromProfile(adobeRgbProfile(), DecodedPixels::Rgb);
  ASSERT_NE(fromProfile.conversion, nullptr);
  const Bytes grid = colourGrid();
  Bytes a = grid, b = grid;
  colour.conversion->convertBgr(a.data(), a.size() / 3);
  fromProfile.conversion->convertBgr(b.data(), b.size() / 3);
  // The built-in conversion matches the one made from the profile to within one step per channel.
  EXPECT_LE(largestDifference(a, b), 1);

  // For gray or CMYK pixels this gives no conversion, yet the result is not marked unusable.
  for (DecodedPixels other : {DecodedPixels::Gray, DecodedPixels::Cmyk}) {
    EXPECT_EQ(adobeRgbColour(other).conversion, nullptr);
    EXPECT_FALSE(adobeRgbColour(other).unusable);
  }
}

// ---- The output's profile ------------------------------------------------------------------

TEST(ColourProfileOutput, CompactSrgbIsFixedAndSmall) {
  const Bytes& icc = compactSrgbProfile();
  // 128 bytes is the ICC header, so the header reads below stay in range.
  ASSERT_GE(icc.size(), 128u);
  // Repeated calls return the same buffer.
  EXPECT_EQ(&compactSrgbProfile(), &icc);
  EXPECT_LT(icc.size(), 1024u);
  // The header's date and the profile ID never change between runs.
  const Bytes date = {0x07, 0xD0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
  // Bytes 24..35 hold the header's date field, and bytes 84..99 the profile ID, which must be all
  // zeros.
  EXPECT_EQ(Bytes(icc.begin() + 24, icc.begin() + 36), date);
  EXPECT_EQ(Bytes(icc.begin() + 84, icc.begin() + 100), Bytes(16, 0));
  // The header's own size field agrees.
  EXPECT_EQ((std::size_t(icc[0]) << 24) | (std::size_t(icc[1]) << 16) | (std::size_t(icc[2]) << 8) |
                icc[3],
            icc.size());

  // It must open in LittleCMS as an RGB display profile built from a matrix and curves.
  const Profile p = opened(icc);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(cmsGetColorSpace(p.get()), cmsSigRgbData);
  EXPECT_EQ(cmsGetDeviceClass(p.get()), cmsSigDisplayClass);
  EXPECT_TRUE(cmsIsMatrixShaper(p.get()));
}

}  // namespace
}  // namespace kov
