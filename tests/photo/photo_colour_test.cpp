// A photo's colour profile and EXIF as its output takes them: converted to sRGB where a profile
// (or the EXIF's Adobe RGB) says the colours are others, the photo's EXIF carried over.

#include <array>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <string>
#include <vector>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "colour/colour_profile.h"
#include "photo/compose.h"
#include "system/file_util.h"

#include "support/framed_window.h"
#include "support/tagged_jpeg.h"

namespace kov {
namespace {

using test::Bytes;
using Fixture = test::FramedWindow;

// Six flat patches, two across and three down, of colours far from grey.
constexpr std::array<std::array<int, 3>, 6> kPatches = {{
    {230, 30, 40}, {40, 200, 60}, {30, 60, 220}, {240, 220, 40}, {128, 128, 128}, {200, 120, 180}}};

// Builds a 480 x 640 picture of the six patches. x / 240 picks the column (0 or 1) and y / 214 the
// row, held at 2 at most, so the last row covers y 428 to 639. For example, x 250 and y 300 give
// row 1, column 1, index 3, which is {240, 220, 40}.
WorkImage patches() {
  WorkImage picture(480, 640);
  for (int y = 0; y < 640; ++y)
    for (int x = 0; x < 480; ++x) {
      const auto& c = kPatches[std::size_t(std::min(y / 214, 2) * 2 + x / 240)];
      picture.setPixel(x, y, makeColour(c[0], c[1], c[2]));
    }
  return picture;
}

// Where each patch lies in the output: the photo's 480 x 600 part shrunk into the 400 x 500
// window at (100, 100), with room for any trimming.
constexpr std::array<std::array<int, 2>, 6> kPatchCentres = {
    {{200, 170}, {400, 170}, {200, 350}, {400, 350}, {200, 530}, {400, 530}}};

// Converts one pixel, in from's format, to CIE Lab through a temporary Lab v4 profile.
// cmsFLAGS_NOCACHE skips lcms's one-pixel cache, and the transform and profile are freed before
// returning.
cmsCIELab labOf(cmsHPROFILE from, cmsUInt32Number format, const void* pixel) {
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab = cmsCreateTransform(from, format, lab, TYPE_Lab_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  cmsCIELab result{};
  cmsDoTransform(toLab, pixel, &result, 1);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  return result;
}

// How far the output's patches are from what the patches mean in `profile`, brought into sRGB
// (out-of-gamut colours clipped there, as any conversion must).
double worstPatchError(const WorkImage& output, const Bytes& profile) {
  // Takes each patch's device values as the given profile means them and converts them to 16-bit
  // sRGB with relative colorimetric intent and black point compensation. Each result is compared
  // in CIEDE2000 with the output's 8-bit pixel at that patch's centre, and the largest difference
  // is returned.
  cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM intended = cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_16,
                                              INTENT_RELATIVE_COLORIMETRIC,
                                              cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
  double worst = 0;
  for (std::size_t i = 0; i < kPatches.size(); ++i) {
    const std::uint8_t device[3] = {std::uint8_t(kPatches[i][0]), std::uint8_t(kPatches[i][1]),
                                    std::uint8_t(kPatches[i][2])};
    // The expected colour is kept at 16 bits so its own rounding does not add to the measured
    // error.
    std::uint16_t meant[3];
    cmsDoTransform(intended, device, meant, 1);
    const Colour c = output.pixel(kPatchCentres[i][0], kPatchCentres[i][1]);
    const std::uint8_t got[3] = {redOf(c), greenOf(c), blueOf(c)};
    cmsCIELab a = labOf(srgb, TYPE_RGB_16, meant);
    cmsCIELab b = labOf(srgb, TYPE_RGB_8, got);
    // The 1, 1, 1 weights are CIEDE2000's standard parametric factors.
    worst = std::max(worst, cmsCIE2000DeltaE(&a, &b, 1, 1, 1));
  }
  cmsDeleteTransform(intended);
  cmsCloseProfile(srgb);
  cmsCloseProfile(source);
  return worst;
}

Exiv2::ExifData adobeRgbByExif() {
  Exiv2::ExifData data;
  // An uncalibrated ColorSpace (0xFFFF) together with the R03 interoperability index is the EXIF
  // (DCF) way of marking Adobe RGB without an embedded profile.
  data["Exif.Photo.ColorSpace"] = std::uint16_t(0xFFFF);
  data["Exif.Iop.InteroperabilityIndex"] = "R03";
  return data;
}

// The photo composed as a run makes it (straight from its file) and as "１枚実行" makes it
// (decoded whole and held): both must give the same picture.
WorkImage composedBothWays(Fixture& f, const std::string& path) {
  // Once runs first and its canvas is kept; Held must then give the same canvas pixel for pixel.
  EXPECT_EQ(composeOutput(f.session, path, PhotoUse::Once), ComposeResult::Ok);
  WorkImage once = f.state.pictures.composeBitmap;
  EXPECT_EQ(composeOutput(f.session, path, PhotoUse::Held), ComposeResult::Ok);
  EXPECT_TRUE(samePixels(f.state.pictures.composeBitmap, once)) << path;
  return once;
}

TEST(PhotoColour, TaggedPhotosComeOutAsTheirProfilesMeanThemInSrgb) {
  const Bytes p3 = test::displayP3Profile();
  const Bytes adobe = test::adobeRgbProfile();
  // Split into two APP2 chunks and stored in reverse order. ICC chunks carry their sequence
  // numbers, so reassembly must follow those numbers, not the order in the file.
  std::vector<Bytes> p3Reversed = test::iccChunks(p3, 2);
  std::swap(p3Reversed[0], p3Reversed[1]);
  const struct {
    const char* name;
    test::Tags tags;
    const Bytes& meaning;
  } cases[] = {
      {"p3.jpg", {{}, test::iccChunks(p3)}, p3},
      {"p3-in-two-chunks.jpg", {{}, test::iccChunks(p3, 2)}, p3},
      {"p3-chunks-reversed.jpg", {{}, p3Reversed}, p3},
      {"adobe.jpg", {{}, test::iccChunks(adobe)}, adobe},
      {"adobe-by-exif.jpg", {test::exifBlock(adobeRgbByExif()), {}}, adobe},
  };
  // One fixture serves every case, and each case writes its own file under photos/.
  Fixture f;
  const WorkImage picture = patches();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = f.dir.file(std::string("photos/") + c.name);
    f.dir.write(std::string("photos/") + c.name, test::taggedJpeg(picture, c.tags));
    const WorkImage output = composedBothWays(f, path);
    // Every patch must be within a CIEDE2000 difference of 1.0. The flags must report a
    // conversion, with the profile used rather than ignored.
    EXPECT_LE(worstPatchError(output, c.meaning), 1.0);
    EXPECT_TRUE(f.state.photos.metadata.convertedToSrgb);
    EXPECT_FALSE(f.state.photos.metadata.profileIgnored);
  }
}

// An sRGB profile, unreadable bytes, an incomplete or inconsistent chunk set, and an unrelated
// APP2 must all leave the pixels identical to an untagged photo. Only the unusable ICC data sets
// profileIgnored.
TEST(PhotoColour, UntaggedSrgbAndUnusableProfilesLeaveThePixelsAsDecoded) {
  Fixture f;
  const WorkImage picture = patches();
  f.dir.write("photos/plain.jpg", test::taggedJpeg(picture, {}));
  const WorkImage plain = composedBothWays(f, f.dir.file("photos/plain.jpg"));
  EXPECT_FALSE(f.state.photos.metadata.convertedToSrgb);

  const Bytes srgb = test::saved(test::Profile(cmsCreate_sRGBProfile()).get());
  const Bytes p3 = test::displayP3Profile();
  // 600 copies of one byte value, which does not form a usable profile.
  Bytes garbage(600, 0x5A);
  const struct {
    const char* name;
    std::vector<Bytes> app2;
    bool ignored;
  } cases[] = {
      {"srgb.jpg", test::iccChunks(srgb), false},
      {"garbage.jpg", test::iccChunks(garbage), true},
      {"half-of-two-chunks.jpg", {test::iccChunks(p3, 2)[0]}, true},
      {"chunk-counts-disagree.jpg",
       {test::iccChunk(p3, 0, 100, 1, 2), test::iccChunk(p3, 100, p3.size() - 100, 2, 3)},
       true},
      {"other-app2.jpg", {Bytes{'M', 'P', 'F', 0, 1, 2, 3}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.dir.write(std::string("photos/") + c.name, test::taggedJpeg(picture, {{}, c.app2}));
    const WorkImage output = composedBothWays(f, f.dir.file(std::string("photos/") + c.name));
    EXPECT_TRUE(samePixels(output, plain));
    EXPECT_FALSE(f.state.photos.metadata.convertedToSrgb);
    EXPECT_EQ(f.state.photos.metadata.profileIgnored, c.ignored);
  }
}

TEST(PhotoColour, ACmykPhotoIsConvertedThroughItsProfile) {
  Fixture f;
  const WorkImage picture = patches();
  // Each patch's red, green, blue and their mean become its inks.
  const test::JpegForm cmyk = {"cmyk", JCS_CMYK, 1, 1, false, false, false, 100};
  f.dir.write("photos/plain-cmyk.jpg", test::madeJpeg(picture, cmyk));
  f.dir.write("photos/cmyk.jpg",
              test::madeJpeg(picture, cmyk, {{}, test::iccChunks(test::cmykPrinter())}));
  // With no profile, the CMYK photo is decoded but not converted. With the printer profile,
  // convertedToSrgb is set and the pixels differ from the untagged result.
  const WorkImage plain = composedBothWays(f, f.dir.file("photos/plain-cmyk.jpg"));
  EXPECT_FALSE(f.state.photos.metadata.convertedToSrgb);
  const WorkImage output = composedBothWays(f, f.dir.file("photos/cmyk.jpg"));
  EXPECT_TRUE(f.state.photos.metadata.convertedToSrgb);
  EXPECT_FALSE(samePixels(output, plain));

  // libjpeg marks CMYK as Adobe writes it, so the stored inks are read inverted.
  const test::Profile printer = test::opened(test::cmykPrinter());
  const test::Profile srgb(cmsCreate_sRGBProfile());
  // TYPE_CMYK_8_REV reads the inks inverted, matching how they are stored. The expected sRGB comes
  // from the same inks, and each channel may differ by at most 2.
  const test::Transform meant(cmsCreateTransform(printer.get(), TYPE_CMYK_8_REV, srgb.get(),
                                                 TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                                 cmsFLAGS_BLACKPOINTCOMPENSATION));
  for (std::size_t i = 0; i < kPatches.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& c = kPatches[i];
    const std::uint8_t inks[4] = {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2]),
                                  std::uint8_t((c[0] + c[1] + c[2]) / 3)};
    std::uint8_t want[3];
    cmsDoTransform(meant.get(), inks, want, 1);
    const Colour got = output.pixel(kPatchCentres[i][0], kPatchCentres[i][1]);
    EXPECT_NEAR(redOf(got), want[0], 2);
    EXPECT_NEAR(greenOf(got), want[1], 2);
    EXPECT_NEAR(blueOf(got), want[2], 2);
  }
}

// The output file's markers before its picture data.
struct OutputMarkers {
  int app1 = 0;
  Bytes icc;
};
OutputMarkers markersOf(const std::string& jpeg) {
  OutputMarkers found;
  std::vector<MarkerBytes> app2;
  // Walks the segments from offset 2, just past SOI, while each starts with 0xFF. at + 4 <= size
  // makes sure the marker and length bytes are present before they are read.
  for (std::size_t at = 2; at + 4 <= jpeg.size() && std::uint8_t(jpeg[at]) == 0xFF;) {
    const int marker = std::uint8_t(jpeg[at + 1]);
    // SOS (0xDA) starts the picture data, so no later segment is a header marker.
    if (marker == 0xDA) break;
    // The big-endian length includes its own two bytes: 0x01 0x10 gives 272, so the payload is 270
    // bytes and the next marker lies 2 + 272 bytes further on.
    const std::size_t length = std::uint8_t(jpeg[at + 2]) * 256u + std::uint8_t(jpeg[at + 3]);
    const auto* payload = reinterpret_cast<const std::uint8_t*>(jpeg.data() + at + 4);
    if (marker == 0xE1) ++found.app1;
    if (marker == 0xE2) app2.push_back({payload, length - 2});
    at += 2 + length;
  }
  // APP1 segments (0xE1) are only counted, while APP2 payloads (0xE2) are handed to
  // embeddedProfile to be reassembled into one profile.
  found.icc = embeddedProfile(app2).bytes;
  return found;
}

TEST(PhotoColour, AConvertedPhotosOutputCarriesTheSrgbProfile) {
  Fixture f;
  f.dir.write("photos/p3.jpg", test::taggedJpeg(patches(), {{}, test::iccChunks(test::displayP3Profile())}));
  f.dir.write("photos/plain.jpg", test::taggedJpeg(patches(), {}));
  ASSERT_EQ(composePhoto(f.session, f.dir.file("photos/p3.jpg"), false, false, PhotoUse::Once),
            ComposeResult::Ok);
  ASSERT_EQ(composePhoto(f.session, f.dir.file("photos/plain.jpg"), false, false, PhotoUse::Once),
            ComposeResult::Ok);
  // The converted output must carry compactSrgbProfile. The untagged photo had no EXIF, so its
  // output has neither a profile nor an APP1 segment.
  EXPECT_EQ(markersOf(*readFileBytes(f.dir.file("out/p3.jpg"))).icc, compactSrgbProfile());
  const OutputMarkers plain = markersOf(*readFileBytes(f.dir.file("out/plain.jpg")));
  EXPECT_TRUE(plain.icc.empty());
  EXPECT_EQ(plain.app1, 0);
}

Exiv2::ExifData cameraExif() {
  Exiv2::ExifData data;
  data["Exif.Image.Make"] = "Kamera";
  data["Exif.Image.Model"] = "TestCam X";
  // Orientation 6 is a quarter turn. The output must read 1 (upright), with pixel dimensions equal
  // to the 600 x 800 canvas, not to the photo.
  data["Exif.Image.Orientation"] = std::uint16_t(6);
  data["Exif.Photo.DateTimeOriginal"] = "2025:03:14 10:20:30";
  data["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
  data["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  data["Exif.GPSInfo.GPSLatitude"] = "35/1 39/1 2904/100";
  return data;
}

TEST(PhotoColour, TheOutputKeepsThePhotosExifWithoutItsPositionUnlessAsked) {
  const struct {
    MetadataPolicy policy;
    bool exif;
    bool position;
  } cases[] = {
      {MetadataPolicy::KeepWithoutPosition, true, false},
      {MetadataPolicy::KeepWithPosition, true, true},
      {MetadataPolicy::DropAll, false, false},
  };
  // Each policy runs on a fresh fixture. DropAll writes no APP1, and the keep policies write
  // exactly one, carrying the camera fields over; GPS latitude appears only with KeepWithPosition.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.policy));
    Fixture f;
    f.dialogs.settings.setMetadataPolicy(c.policy);
    f.dir.write("photos/cam.jpg",
                test::taggedJpeg(patches(), {test::exifBlock(cameraExif()), {}}));
    ASSERT_EQ(composePhoto(f.session, f.dir.file("photos/cam.jpg"), false, false, PhotoUse::Once),
              ComposeResult::Ok);
    const std::string output = *readFileBytes(f.dir.file("out/cam.jpg"));
    EXPECT_EQ(markersOf(output).app1, c.exif ? 1 : 0);
    if (!c.exif) continue;
    const Exiv2::ExifData exif = test::exifOf(output);
    // A key that is missing reads as an empty string, so the GPS check tests only whether the key
    // is present.
    auto text = [&](const char* key) {
      const auto it = exif.findKey(Exiv2::ExifKey(key));
      return it == exif.end() ? std::string() : it->toString();
    };
    EXPECT_EQ(text("Exif.Photo.DateTimeOriginal"), "2025:03:14 10:20:30");
    EXPECT_EQ(text("Exif.Image.Model"), "TestCam X");
    EXPECT_EQ(text("Exif.Image.Orientation"), "1");
    EXPECT_EQ(text("Exif.Photo.PixelXDimension"), "600");
    EXPECT_EQ(text("Exif.Photo.PixelYDimension"), "800");
    EXPECT_EQ(!text("Exif.GPSInfo.GPSLatitude").empty(), c.position);
  }
}

}  // namespace
}  // namespace kov
