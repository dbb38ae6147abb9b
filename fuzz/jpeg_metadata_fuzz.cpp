// A JPEG's markers as a photo's decoding reads them: its ICC profile (chunks in any order,
// damaged ones), its EXIF and the Adobe RGB it may name, the colour conversion, and the EXIF its
// output would carry with each setting. Nothing may crash, hang or read outside the input.

#include <cstddef>
#include <cstdint>

#include "imagefiles/exif_metadata.h"
#include "imagefiles/jpeg_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kov::WorkImage image;
  kov::JpegInfo info;
  // The markers come before the picture: a small one is enough.
  if (kov::decodeJpegMemory(data, size, image, &info, 65536) != kov::JpegResult::Ok) return 0;
  const kov::PhotoMetadata& metadata = info.metadata;
  if (metadata.colour) {
    if (!metadata.convertedToSrgb) __builtin_trap();
    for (int y = 0; y < image.height(); ++y)
      metadata.colour->convertBgr(image.row(y), std::size_t(image.width()));
  }
  for (const kov::MetadataPolicy policy :
       {kov::MetadataPolicy::KeepWithoutPosition, kov::MetadataPolicy::KeepWithPosition,
        kov::MetadataPolicy::DropAll}) {
    const kov::OutputExif exif = kov::outputExif(
        metadata.exif.data(), metadata.exif.size(),
        {image.width(), image.height(), metadata.convertedToSrgb, policy});
    if (exif.app1.size() > 65533) __builtin_trap();
    if (policy == kov::MetadataPolicy::DropAll && !exif.app1.empty()) __builtin_trap();
  }
  return 0;
}
