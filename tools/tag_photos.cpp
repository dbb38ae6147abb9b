// Writes copies of JPEG photos tagged as cameras and phones tag them, to time and try the
// colour conversion on: a Display P3 or Adobe RGB (1998) ICC profile in an APP2 marker right
// after the start of the file, or Adobe RGB named by an EXIF block alone.
//
//   tag_photos p3|adobe|adobe-exif TARGET_FOLDER PHOTO...

#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <lcms2.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

Bytes savedProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

Bytes rgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  const Bytes bytes = savedProfile(cmsCreateRGBProfile(&d65, &primaries, curves));
  cmsFreeToneCurve(curve);
  return bytes;
}

// A marker of `kind` holding `payload`.
Bytes marker(unsigned char kind, const Bytes& payload) {
  const std::size_t length = payload.size() + 2;
  return Bytes{'\xFF', char(kind), char(length >> 8), char(length & 0xFF)} + payload;
}

Bytes tagOf(const std::string& kind) {
  if (kind == "p3") {
    const double srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return marker(0xE2, Bytes("ICC_PROFILE\0\1\1", 14) +
                            rgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                                       cmsBuildParametricToneCurve(nullptr, 4, srgbCurve)));
  }
  if (kind == "adobe")
    return marker(0xE2, Bytes("ICC_PROFILE\0\1\1", 14) +
                            rgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                                       cmsBuildGamma(nullptr, 563.0 / 256.0)));
  if (kind == "adobe-exif") {
    Exiv2::ExifData data;
    data["Exif.Photo.ColorSpace"] = std::uint16_t(0xFFFF);
    data["Exif.Iop.InteroperabilityIndex"] = "R03";
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
    return marker(0xE1, Bytes("Exif\0\0", 6) + Bytes(blob.begin(), blob.end()));
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: tag_photos p3|adobe|adobe-exif TARGET_FOLDER PHOTO...\n");
    return 2;
  }
  const Bytes tag = tagOf(argv[1]);
  if (tag.empty()) {
    std::fprintf(stderr, "unknown tag: %s\n", argv[1]);
    return 2;
  }
  std::filesystem::create_directories(argv[2]);
  for (int i = 3; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const Bytes photo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (photo.size() < 2 || photo.compare(0, 2, "\xFF\xD8") != 0) {
      std::fprintf(stderr, "not a JPEG: %s\n", argv[i]);
      return 1;
    }
    const std::filesystem::path target =
        std::filesystem::path(argv[2]) / std::filesystem::path(argv[i]).filename();
    std::ofstream out(target, std::ios::binary);
    out << photo.substr(0, 2) << tag << photo.substr(2);
    if (!out) return 1;
  }
  return 0;
}
