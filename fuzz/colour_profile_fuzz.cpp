// ICC profiles from anywhere, as JPEG APP2 markers carry them, through to a few pixels
// converted: never a crash, chunks are joined back whole in sequence order whatever order
// the file holds them in, the same profile gives the same conversion, and a conversion treats
// each pixel on its own (four at a time or one), reads a gray pixel's middle channel alone,
// takes Adobe's inverted CMYK as its inverse, and leaves pixels of another kind alone.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "colour/colour_profile.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr std::size_t kPixels = 5;  // four go together through the fast path, one alone
constexpr std::size_t kPixelBytes = 4 * kPixels;
constexpr std::string_view kSignature("ICC_PROFILE\0", 12);

// The profile cut into `count` ICC_PROFILE chunks, given in the file rotated by `rotation`,
// with another APP2 marker among them when `foreign`. Each marker is an allocation of its
// own, so that reading past one is caught.
std::vector<std::vector<std::uint8_t>> markersOf(const std::uint8_t* profile, std::size_t size,
                                                 std::size_t count, std::size_t rotation,
                                                 bool foreign) {
  std::vector<std::vector<std::uint8_t>> markers;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = size * i / count, to = size * (i + 1) / count;
    std::vector<std::uint8_t> marker(kSignature.begin(), kSignature.end());
    marker.push_back(std::uint8_t(i + 1));
    marker.push_back(std::uint8_t(count));
    marker.insert(marker.end(), profile + from, profile + to);
    markers.push_back(std::move(marker));
  }
  std::rotate(markers.begin(), markers.begin() + std::ptrdiff_t(rotation % count), markers.end());
  if (foreign)
    markers.insert(markers.begin() + std::ptrdiff_t(rotation % (count + 1)),
                   {'M', 'P', 'F', '\0', 'I', 'I', '*', '\0'});
  return markers;
}

// APP2 markers as a file holds them: a two-byte length that counts itself, then the contents;
// the last takes what is left.
std::vector<kov::MarkerBytes> markersIn(const std::uint8_t* bytes, std::size_t size) {
  std::vector<kov::MarkerBytes> markers;
  while (size >= 2) {
    const std::size_t length = std::size_t(bytes[0]) << 8 | bytes[1];
    const std::size_t contents = std::min(length < 2 ? 0 : length - 2, size - 2);
    markers.push_back({bytes + 2, contents});
    bytes += 2 + contents;
    size -= 2 + contents;
  }
  return markers;
}

void convert(const kov::ColourConversion& conversion, kov::DecodedPixels kind, bool inverted,
             const std::uint8_t* in, std::uint8_t* bgr, std::size_t count) {
  if (kind == kov::DecodedPixels::Cmyk) {
    conversion.convertCmyk(in, bgr, count, inverted);
  } else {
    std::memcpy(bgr, in, 3 * count);
    conversion.convertBgr(bgr, count);
  }
}

void checkConversion(const kov::ColourConversion& conversion, kov::DecodedPixels kind,
                     bool inverted, const std::uint8_t* pixels) {
  std::array<std::uint8_t, kPixelBytes> in;
  std::memcpy(in.data(), pixels, in.size());
  if (kind == kov::DecodedPixels::Gray)
    for (std::size_t i = 0; i < kPixels; ++i) in[3 * i + 2] = std::uint8_t(~in[3 * i + 2]);

  std::array<std::uint8_t, 3 * kPixels> together{}, alone{};
  convert(conversion, kind, inverted, in.data(), together.data(), kPixels);
  const std::size_t inSize = kind == kov::DecodedPixels::Cmyk ? 4 : 3;
  for (std::size_t i = 0; i < kPixels; ++i)
    convert(conversion, kind, inverted, in.data() + inSize * i, alone.data() + 3 * i, 1);
  check(together == alone);

  if (kind == kov::DecodedPixels::Gray) {
    std::array<std::uint8_t, 3 * kPixels> grays, fromGrays;
    for (std::size_t i = 0; i < kPixels; ++i) grays[3 * i] = grays[3 * i + 2] = in[3 * i + 1];
    for (std::size_t i = 0; i < kPixels; ++i) grays[3 * i + 1] = in[3 * i + 1];
    convert(conversion, kind, inverted, grays.data(), fromGrays.data(), kPixels);
    check(fromGrays == together);
  }
  if (kind == kov::DecodedPixels::Cmyk) {
    std::array<std::uint8_t, kPixelBytes> flipped;
    for (std::size_t i = 0; i < kPixelBytes; ++i) flipped[i] = std::uint8_t(~in[i]);
    std::array<std::uint8_t, 3 * kPixels> fromFlipped{};
    convert(conversion, kind, !inverted, flipped.data(), fromFlipped.data(), kPixels);
    check(fromFlipped == together);
    // A CMYK conversion has no BGR pixels to convert, and the others no CMYK ones.
    std::array<std::uint8_t, 3 * kPixels> untouched = together;
    conversion.convertBgr(untouched.data(), kPixels);
    check(untouched == together);
  } else {
    std::array<std::uint8_t, 3 * kPixels> untouched = together;
    conversion.convertCmyk(in.data(), untouched.data(), 1, inverted);
    check(untouched == together);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Byte 0: bits 0-1 the kind of pixels (gray, RGB, CMYK; 3 is gray too), bit 2 CMYK stored
  // inverted, bit 3 the rest is APP2 markers as a file holds them; otherwise it is a profile
  // cut into 1 + (bits 4-7) chunks. Byte 1: bit 7 another APP2 marker among them, the rest
  // how the chunks are rotated in the file. Then the pixels, then the rest.
  constexpr std::size_t kHead = 2 + kPixelBytes;
  if (size < kHead) return 0;
  const kov::DecodedPixels kind = (data[0] & 3) == 1   ? kov::DecodedPixels::Rgb
                                  : (data[0] & 3) == 2 ? kov::DecodedPixels::Cmyk
                                                       : kov::DecodedPixels::Gray;
  const bool inverted = data[0] & 4;
  const std::uint8_t* pixels = data + 2;
  const std::uint8_t* rest = data + kHead;
  const std::size_t restSize = size - kHead;

  kov::EmbeddedProfile embedded;
  if (data[0] & 8) {
    const std::vector<kov::MarkerBytes> markers = markersIn(rest, restSize);
    embedded = kov::embeddedProfile(markers);
    const bool any = std::any_of(markers.begin(), markers.end(), [](const kov::MarkerBytes& m) {
      return std::string_view(reinterpret_cast<const char*>(m.data), m.size)
          .starts_with(kSignature);
    });
    check(any ? embedded.bytes.empty() == embedded.damaged
              : embedded.bytes.empty() && !embedded.damaged);
  } else {
    const std::vector<std::vector<std::uint8_t>> chunks =
        markersOf(rest, restSize, 1 + (data[0] >> 4), data[1] & 127, data[1] & 128);
    std::vector<kov::MarkerBytes> markers;
    for (const std::vector<std::uint8_t>& chunk : chunks)
      markers.push_back({chunk.data(), chunk.size()});
    embedded = kov::embeddedProfile(markers);
    if (restSize == 0)
      check(embedded.damaged && embedded.bytes.empty());
    else
      check(!embedded.damaged &&
            std::equal(embedded.bytes.begin(), embedded.bytes.end(), rest, rest + restSize));
  }

  const kov::PhotoColour colour = kov::colourFromProfile(embedded.bytes, kind);
  check(!(colour.unusable && colour.conversion));
  check(!embedded.bytes.empty() || colour.unusable);
  const kov::PhotoColour again = kov::colourFromProfile(embedded.bytes, kind);
  check(again.conversion == colour.conversion && again.unusable == colour.unusable);
  if (colour.conversion) checkConversion(*colour.conversion, kind, inverted, pixels);
  return 0;
}
