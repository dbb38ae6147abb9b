#pragma once
// A photo's EXIF block, read for what the colour step needs and rewritten for its output, on
// exiv2.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "system/calendar_date.h"

namespace kov {

// `app1` below is the contents of an APP1 marker after its length field: "Exif\0\0" (or
// "Exif\0\xFF", as some writers put it) and a TIFF header follow. Anything else is not EXIF
// (an XMP APP1, say) and gives nothing, not damage. Nothing is ever read outside the bytes
// given, nothing is thrown, and any number of threads may call these at once.
//
// A block is damaged when its own directories (IFD0, Exif, GPS, interoperability, IFD1) are
// not whole: the TIFF header or a directory outside the block, a directory read twice (a
// loop), a value outside the block, more entries than exiv2 reads, or nothing exiv2 can read.
// A maker note exiv2 cannot read is no damage: it alone is left out.

struct ExifColourFacts {
  // ColorSpace 0xFFFF (uncalibrated) with the interoperability index "R03": Adobe RGB (1998)
  bool adobeRgb = false;
  bool damaged = false;  // an EXIF block that cannot be read
};
ExifColourFacts exifColourFacts(const std::uint8_t* app1, std::size_t size);

// The day the photo was taken: DateTimeOriginal, else (absent or not a date) the IFD0 DateTime.
// Their form is "YYYY:MM:DD HH:MM:SS"; '-' or '/' between the date's numbers and a missing time
// are taken too. Nullopt when neither is a valid date, when the block is damaged or not EXIF.
std::optional<CalendarDate> exifDateTaken(const std::uint8_t* app1, std::size_t size);

enum class MetadataPolicy {
  KeepWithoutPosition,  // the photo's EXIF without its GPS position (the default)
  KeepWithPosition,     // with it
  DropAll,              // no EXIF at all
};

struct OutputExifSettings {
  int width = 0;  // the output's pixels
  int height = 0;
  bool convertedToSrgb = false;  // its photo's colours were converted to sRGB
  MetadataPolicy policy = MetadataPolicy::KeepWithoutPosition;
};

struct OutputExif {
  std::vector<std::uint8_t> app1;  // what the output's APP1 holds; empty: no APP1
  bool damaged = false;            // the photo's EXIF could not be read and is left out
};

// The output's EXIF from its photo's: everything kept (date taken, camera, lens, exposure, maker
// notes, ...) but the orientation set to 1, the pixel size the output's, ColorSpace sRGB (and
// the interoperability index "R98") when converted, the resolution 300 dpi as the output's JFIF
// says, no thumbnail, and no GPS position unless kept; in the photo's byte order, the same
// bytes for the same photo. The maker note is left out when exiv2 cannot read it whole or
// cannot read back what it wrote of it, or when the block would not fit one APP1 marker with
// it. Empty when the photo has none, the policy drops all, the block is damaged (or exiv2
// cannot write it), or the result would not fit one APP1 marker even so.
OutputExif outputExif(const std::uint8_t* app1, std::size_t size, const OutputExifSettings& settings);

}  // namespace kov
