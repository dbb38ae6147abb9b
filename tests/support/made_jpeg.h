#pragma once
// JPEG files written by libjpeg itself, in the forms our encoder never writes (other
// subsamplings, grayscale, CMYK, progressive), and an EXIF orientation put into any JPEG.

#include <cstdint>
#include <cstdlib>
#include <jpeglib.h>
#include <string>
#include <vector>

#include "pixels/work_image.h"

namespace kov::test {

struct JpegForm {
  const char* name;
  J_COLOR_SPACE stored = JCS_YCbCr;  // JCS_YCbCr, JCS_GRAYSCALE, JCS_CMYK or JCS_YCCK
  int h = 2, v = 2;                  // sampling of the first component (the others 1 x 1)
  bool progressive = false;
  bool arithmetic = false;  // arithmetic coding instead of Huffman
  // Progressive with its first scan (the DC values at half precision) alone: the decoder then
  // smooths each block with its neighbours, up to two blocks away.
  bool firstScanOnly = false;
  int quality = 90;
};

// Markers written after the start of a JPEG, as cameras and phones write them.
struct JpegTags {
  std::vector<std::uint8_t> exif;               // an APP1 payload ("Exif\0\0" + TIFF); empty: none
  std::vector<std::vector<std::uint8_t>> app2;  // APP2 payloads in file order
};

// `picture` written in `form`; for CMYK its red, green, blue and their mean become the inks.
// With `tags`, no JFIF segment when there is an EXIF block, then the tags' markers.
inline std::string madeJpeg(const WorkImage& picture, const JpegForm& form,
                            const JpegTags& tags = {}) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  const bool grey = form.stored == JCS_GRAYSCALE;
  const bool cmyk = form.stored == JCS_CMYK || form.stored == JCS_YCCK;
  cinfo.image_width = JDIMENSION(picture.width());
  cinfo.image_height = JDIMENSION(picture.height());
  cinfo.input_components = grey ? 1 : cmyk ? 4 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, form.stored);
  jpeg_set_quality(&cinfo, form.quality, TRUE);
  if (!grey) {
    cinfo.comp_info[0].h_samp_factor = form.h;
    cinfo.comp_info[0].v_samp_factor = form.v;
  }
  if (form.progressive || form.firstScanOnly) jpeg_simple_progression(&cinfo);
  if (form.firstScanOnly) cinfo.num_scans = 1;
  cinfo.arith_code = form.arithmetic;
  if (!tags.exif.empty()) cinfo.write_JFIF_header = FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  if (!tags.exif.empty())
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, tags.exif.data(), unsigned(tags.exif.size()));
  for (const std::vector<std::uint8_t>& chunk : tags.app2)
    jpeg_write_marker(&cinfo, JPEG_APP0 + 2, chunk.data(), unsigned(chunk.size()));
  std::vector<JSAMPLE> row;
  for (int y = 0; y < picture.height(); ++y) {
    row.clear();
    for (int x = 0; x < picture.width(); ++x) {
      const Colour c = picture.pixel(x, y);
      if (grey) {
        row.push_back(greenOf(c));
      } else {
        row.insert(row.end(), {redOf(c), greenOf(c), blueOf(c)});
        if (cmyk) row.push_back(JSAMPLE((redOf(c) + greenOf(c) + blueOf(c)) / 3));
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  jpeg_destroy_compress(&cinfo);
  return bytes;
}

// The JPEG with an EXIF block giving `orientation`, after its JFIF segment.
inline std::string withOrientation(std::string bytes, int orientation) {
  const std::string payload = std::string("Exif\0\0MM\0*\0\0\0\x08", 14) +
                              std::string("\0\x01\x01\x12\0\x03\0\0\0\x01\0", 11) +
                              char(orientation) + std::string("\0\0\0\0\0\0", 6);
  const std::size_t length = payload.size() + 2;
  std::string app1 = "\xFF\xE1";
  app1 += char(length >> 8);
  app1 += char(length & 0xFF);
  app1 += payload;
  std::size_t at = 2;
  if (std::uint8_t(bytes[2]) == 0xFF && std::uint8_t(bytes[3]) == 0xE0)
    at += 2 + (std::size_t(std::uint8_t(bytes[4])) << 8 | std::uint8_t(bytes[5]));
  bytes.insert(at, app1);
  return bytes;
}

}  // namespace kov::test
