#pragma once
// Photos as cameras and phones tag them: a JPEG written by libjpeg with an EXIF block and an ICC
// profile in as many APP2 chunks as asked (in any order), colour profiles made with LittleCMS,
// and EXIF blocks made with exiv2.

#include <algorithm>
#include <cstdint>
#include <exiv2/exiv2.hpp>
#include <string>
#include <vector>

#include "pixels/work_image.h"
#include "support/colour_profiles.h"
#include "support/made_jpeg.h"

namespace kov::test {

// An APP2 ICC_PROFILE chunk: its header with `sequence` of `count`, then the bytes.
inline Bytes iccChunk(const Bytes& profile, std::size_t from, std::size_t size, int sequence,
                      int count) {
  Bytes chunk = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
  chunk.push_back(std::uint8_t(sequence));
  chunk.push_back(std::uint8_t(count));
  chunk.insert(chunk.end(), profile.begin() + long(from), profile.begin() + long(from + size));
  return chunk;
}

// `profile` in `parts` chunks of about equal size, numbered in order; by default in as few as
// its size allows (a marker holds 65533 bytes, 14 of them the chunk's header).
inline std::vector<Bytes> iccChunks(const Bytes& profile, int parts = 0) {
  if (parts <= 0) parts = int(profile.size() / 65519) + 1;
  std::vector<Bytes> chunks;
  const std::size_t step = (profile.size() + std::size_t(parts) - 1) / std::size_t(parts);
  for (int i = 0; i < parts; ++i) {
    const std::size_t from = std::size_t(i) * step;
    chunks.push_back(iccChunk(profile, from, std::min(step, profile.size() - from), i + 1, parts));
  }
  return chunks;
}

using Tags = JpegTags;

// `picture` at quality 100 without chroma subsampling, so flat patches keep their colour.
inline std::string taggedJpeg(const WorkImage& picture, const Tags& tags) {
  return madeJpeg(picture, {"tagged", JCS_YCbCr, 1, 1, false, false, false, 100}, tags);
}

// An EXIF block as an APP1 payload, from exiv2's own data.
inline Bytes exifBlock(const Exiv2::ExifData& data, Exiv2::ByteOrder order = Exiv2::littleEndian) {
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order, data);
  Bytes bytes(6 + blob.size(), 0);
  std::copy_n("Exif", 4, bytes.begin());
  std::copy(blob.begin(), blob.end(), bytes.begin() + 6);
  return bytes;
}

// The EXIF of a JPEG file's bytes, read back with exiv2; empty when it has none.
inline Exiv2::ExifData exifOf(const std::string& jpeg) {
  Exiv2::Image::AutoPtr image =
      Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.data()), long(jpeg.size()));
  image->readMetadata();
  return image->exifData();
}

}  // namespace kov::test
