#pragma once
// A photo's colours as its colour profile means them, turned into sRGB on LittleCMS: the ICC
// profile a JPEG carries in its APP2 "ICC_PROFILE" markers (or Adobe RGB (1998), which cameras
// often name in their EXIF alone), a conversion made once per profile and shared by every
// worker, and the small sRGB profile an output carries once its photo was converted.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kov {

// A marker's contents after its length field, as the file holds it.
struct MarkerBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

struct EmbeddedProfile {
  std::vector<std::uint8_t> bytes;  // the whole profile, its chunks joined in sequence order
  bool damaged = false;             // ICC_PROFILE markers are there but make no whole profile
};

// The profile of a JPEG's APP2 markers (all of them, in file order; others than ICC_PROFILE
// are passed over). Empty and not damaged when there is none.
EmbeddedProfile embeddedProfile(const std::vector<MarkerBytes>& app2);

// What the decoder hands over: a grayscale JPEG comes out as BGR with three equal channels,
// a CMYK or YCCK one as CMYK.
enum class DecodedPixels { Gray, Rgb, Cmyk };

// Turns pixels into sRGB: relative colorimetric intent with black-point compensation. Made
// once, never changed, used by any number of threads at once.
class ColourConversion {
 public:
  virtual ~ColourConversion() = default;
  // `count` BGR pixels, in place (conversions of gray and RGB profiles; a gray one reads
  // the middle channel). Does nothing on a CMYK profile's conversion.
  virtual void convertBgr(std::uint8_t* pixels, std::size_t count) const = 0;
  // `count` CMYK pixels (4 bytes each; 255 means no ink when `inverted`, as Adobe stores it)
  // into `count` BGR pixels (conversions of CMYK profiles). Does nothing on others.
  virtual void convertCmyk(const std::uint8_t* cmyk, std::uint8_t* bgr, std::size_t count,
                           bool inverted) const = 0;
};

struct PhotoColour {
  // null: the pixels are sRGB as they are (no profile, or an sRGB one), nothing to do
  std::shared_ptr<const ColourConversion> conversion;
  // a profile was there but cannot be used (damaged, not for these pixels): the photo is
  // taken as sRGB
  bool unusable = false;
};

// The conversion of a profile's bytes for pixels of that kind. Unusable: no bytes, bytes
// LittleCMS cannot open, a colour space other than the pixels' (RGB, gray, CMYK), a device
// link, abstract or named-colour profile, or no transform to be made. An RGB or gray profile
// that moves no value by more than one (sRGB in effect) gives no conversion. The last eight
// profiles and kinds asked for are remembered and not made again.
PhotoColour colourFromProfile(const std::vector<std::uint8_t>& icc, DecodedPixels pixels);

// Adobe RGB (1998), made from its primaries, white point and gamma (no profile file), for
// RGB pixels; nothing for others.
PhotoColour adobeRgbColour(DecodedPixels pixels);

// The ICC profile an output carries when its photo was converted: LittleCMS's own sRGB
// (588 bytes with LittleCMS 2.14), the same bytes on every run and in every program (its
// header's date is always 2000-01-01). Empty only if LittleCMS failed to make it.
const std::vector<std::uint8_t>& compactSrgbProfile();

}  // namespace kov
