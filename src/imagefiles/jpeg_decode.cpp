// Decoding with libjpeg. The library reports fatal errors through error_exit, which must not
// return; ours longjmps back to the setjmp of the step that called the library. Those steps
// hold nothing with a destructor, so the jump skips no C++ clean-up.

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>
#include <unistd.h>

#include "colour/colour_profile.h"
#include "imagefiles/exif_metadata.h"
#include "imagefiles/exif_orientation.h"
#include "imagefiles/jpeg_codec.h"
#include "system/file_util.h"
#include "system/memory_info.h"

namespace kov {

namespace {

// Rows handed to libjpeg per call: more than it ever produces at once (up to 4 with 4:2:0).
constexpr int kRowsPerCall = 16;
// Progressive files have around ten scans. Each scan costs a pass over the whole picture, so
// a small file of thousands of empty scans would keep the decoder busy for minutes.
constexpr int kMaxScans = 1000;

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so the library's pointer converts back
  std::jmp_buf jump;
  JpegResult result;
  bool warned;
  bool endOfData;    // the data ended before the end-of-image marker
  bool bitsMissing;  // the entropy decoder ran out of data at the end of the image
};

[[noreturn]] void onError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->result =
      err->pub.msg_code == JERR_OUT_OF_MEMORY ? JpegResult::OutOfMemory : JpegResult::Damaged;
  std::longjmp(err->jump, 1);
}

// The entropy decoder ran short of bits at the end of the image: the file was cut off inside a
// scan (the source then supplies an end marker of its own), or its header claims more picture
// than its data holds. A file that only lacks its end-of-image marker decodes whole: the
// decoder reads ahead into the missing marker but never needs its bits. Running short at a
// restart or scan marker is damage inside the data, which the decoder works around.
bool endedEarly(const ErrorManager& err) { return err.bitsMissing; }

// Level -1 is a warning about damaged data that the library worked around; higher levels are
// traces. Neither is printed. Running out of data is noted: the library then fills the rest of
// the picture with grey, which must not pass for a photo.
void onMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->warned = true;
  if (err->pub.msg_code == JWRN_JPEG_EOF) err->endOfData = true;
  if (err->pub.msg_code == JWRN_HIT_MARKER &&
      reinterpret_cast<j_decompress_ptr>(cinfo)->unread_marker == JPEG_EOI)
    err->bitsMissing = true;
  ++err->pub.num_warnings;
  // Nothing more can come: stop rather than decode the rest of the picture as grey.
  if (endedEarly(*err)) std::longjmp(err->jump, 1);
}

void onOutput(j_common_ptr) {}

void onProgress(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    ERREXIT(cinfo, JERR_BAD_SCAN_SCRIPT);
}

struct Decoder {
  Decoder() {
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.pub.output_message = onOutput;
    err.result = JpegResult::Damaged;
    err.warned = false;
    err.endOfData = false;
    err.bitsMissing = false;
    progress.progress_monitor = onProgress;
  }
  ~Decoder() { jpeg_destroy_decompress(&cinfo); }  // safe on a half-made object: mem is null
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  jpeg_decompress_struct cinfo{};
  ErrorManager err;
  jpeg_progress_mgr progress{};
  int orientation = 1;
  std::vector<std::uint8_t> exif;
  PhotoColour colour;
  bool exifDamaged = false;
  // The decoding itself turns CMYK into sRGB: the conversion then applies to no later step.
  bool colourInDecoding = false;
};

// A file's bytes handed to `decode`. The errno of a file that cannot be opened goes into `info`.
template <class Decode>
JpegResult decodeFileBytes(const std::string& path, JpegInfo* info, const Decode& decode) {
  std::optional<FileBytes> file;
  try {
    file = readFileBuffer(path);
  } catch (const std::bad_alloc&) {
    return JpegResult::OutOfMemory;
  }
  if (!file) {
    if (info) info->error = errno;
    return JpegResult::CannotOpen;
  }
  return decode(file->data.get(), file->size);
}

bool isExif(const jpeg_marker_struct& m) {
  return m.marker == JPEG_APP0 + 1 && m.data_length >= 6 && std::equal(m.data, m.data + 6, "Exif\0");
}

int orientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (isExif(*m)) return exifOrientation(m->data, m->data_length);
  return 1;
}

DecodedPixels decodedPixels(const jpeg_decompress_struct& cinfo) {
  if (cinfo.out_color_space == JCS_CMYK) return DecodedPixels::Cmyk;
  return cinfo.jpeg_color_space == JCS_GRAYSCALE ? DecodedPixels::Gray : DecodedPixels::Rgb;
}

// The photo's EXIF and what its colours are: the embedded ICC profile, else Adobe RGB where the
// EXIF alone names it. Without either the pixels are taken as sRGB, as they always were.
void readMetadata(Decoder& d) {
  try {
    std::vector<MarkerBytes> app2;
    for (jpeg_saved_marker_ptr m = d.cinfo.marker_list; m; m = m->next) {
      if (isExif(*m) && d.exif.empty()) d.exif.assign(m->data, m->data + m->data_length);
      if (m->marker == JPEG_APP0 + 2) app2.push_back({m->data, m->data_length});
    }
    const DecodedPixels pixels = decodedPixels(d.cinfo);
    ExifColourFacts facts;
    if (!d.exif.empty()) facts = exifColourFacts(d.exif.data(), d.exif.size());
    d.exifDamaged = facts.damaged;
    const EmbeddedProfile profile = embeddedProfile(app2);
    if (!profile.bytes.empty())
      d.colour = colourFromProfile(profile.bytes, pixels);
    else if (profile.damaged)
      d.colour.unusable = true;
    else if (facts.adobeRgb)
      d.colour = adobeRgbColour(pixels);
    d.colourInDecoding = pixels == DecodedPixels::Cmyk && d.colour.conversion;
  } catch (const std::bad_alloc&) {
    // Without its metadata the photo is still a photo.
    d.exif.clear();
    d.colour = {};
    d.colourInDecoding = false;
  }
}

JpegResult readHeader(Decoder& d, const std::uint8_t* data, std::size_t size) {
  if (setjmp(d.err.jump)) return d.err.endOfData ? JpegResult::Truncated : d.err.result;
  jpeg_create_decompress(&d.cinfo);
  d.cinfo.progress = &d.progress;
  jpeg_mem_src(&d.cinfo, data, static_cast<unsigned long>(size));
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&d.cinfo, TRUE);
  // The saved markers are freed when decoding finishes; markers after the header are not wanted.
  d.orientation = orientationOf(d.cinfo);
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0);
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0);
  // libjpeg has no CMYK to RGB conversion: take CMYK (YCCK comes out as CMYK) and convert here.
  // Other colour spaces go straight to BGR; one the library cannot convert fails to start.
  const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  d.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_calc_output_dimensions(&d.cinfo);
  readMetadata(d);
  return JpegResult::Ok;
}

// The header read and the picture's size checked, for a decode of the whole or of a part; the
// size goes into `info` even when it is too large.
JpegResult startDecode(Decoder& d, const std::uint8_t* data, std::size_t size, JpegInfo* info,
                       std::int64_t maxPixels) {
  if (!data || size == 0) return JpegResult::Damaged;
  const JpegResult result = readHeader(d, data, size);
  if (result != JpegResult::Ok) return result;
  if (info) {
    info->width = int(d.cinfo.output_width);
    info->height = int(d.cinfo.output_height);
  }
  if (std::int64_t(d.cinfo.output_width) * d.cinfo.output_height > maxPixels)
    return JpegResult::TooLarge;
  return JpegResult::Ok;
}

// What a decode that ended well tells beyond its pixels.
void finishInfo(Decoder& d, JpegInfo* info) {
  if (!info) return;
  info->orientation = d.orientation;
  info->warned = d.err.warned;
  PhotoMetadata& metadata = info->metadata;
  metadata.exif = std::move(d.exif);
  metadata.exifDamaged = d.exifDamaged;
  metadata.profileIgnored = d.colour.unusable;
  metadata.convertedToSrgb = d.colour.conversion != nullptr;
  if (!d.colourInDecoding) metadata.colour = std::move(d.colour.conversion);
}

// round(a * b / 255) for bytes, without a division.
inline std::uint8_t mulDiv255(unsigned a, unsigned b) {
  const unsigned t = a * b + 128;
  return std::uint8_t((t + (t >> 8)) >> 8);
}

// Photoshop (which writes the Adobe marker) stores CMYK inverted: 255 means no ink. The light
// left in each channel is then the stored value times the stored black, both out of 255.
void plainCmykToBgr(const JSAMPLE* in, std::uint8_t* out, int width, bool inverted) {
  const unsigned flip = inverted ? 0 : 255;
  for (int x = 0; x < width; ++x, in += 4, out += 3) {
    const unsigned k = in[3] ^ flip;
    out[0] = mulDiv255(in[2] ^ flip, k);
    out[1] = mulDiv255(in[1] ^ flip, k);
    out[2] = mulDiv255(in[0] ^ flip, k);
  }
}

// What a decode that the library ended amounts to. Once every row is out, a failure while
// reading past the picture data loses nothing.
// Through the photo's CMYK profile where it has one.
void cmykToBgr(const Decoder& d, const JSAMPLE* in, std::uint8_t* out, int width, bool inverted) {
  if (d.colourInDecoding)
    d.colour.conversion->convertCmyk(in, out, std::size_t(width), inverted);
  else
    plainCmykToBgr(in, out, width, inverted);
}

JpegResult resultOfFailedDecode(Decoder& d) {
  const bool complete =
      d.cinfo.output_height > 0 && d.cinfo.output_scanline >= d.cinfo.output_height;
  if (complete && d.err.result == JpegResult::Damaged && !endedEarly(d.err)) {
    d.err.warned = true;
    return JpegResult::Ok;
  }
  return endedEarly(d.err) ? JpegResult::Truncated : d.err.result;
}

JpegResult readPixels(Decoder& d, WorkImage& out) {
  if (setjmp(d.err.jump)) return resultOfFailedDecode(d);
  j_decompress_ptr cinfo = &d.cinfo;
  jpeg_start_decompress(cinfo);
  const bool cmyk = cinfo->out_color_space == JCS_CMYK;
  JSAMPARRAY cmykRows = nullptr;
  if (cmyk)
    cmykRows = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                           cinfo->output_width * 4, kRowsPerCall);
  const bool inverted = cinfo->saw_Adobe_marker;
  JSAMPROW rows[kRowsPerCall];
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION first = cinfo->output_scanline;
    const JDIMENSION wanted = std::min<JDIMENSION>(kRowsPerCall, cinfo->output_height - first);
    for (JDIMENSION i = 0; i < wanted; ++i) rows[i] = out.row(int(first + i));
    const JDIMENSION got = jpeg_read_scanlines(cinfo, cmyk ? cmykRows : rows, wanted);
    if (got == 0) ERREXIT(cinfo, JERR_INPUT_EOF);  // cannot happen with a memory source
    if (cmyk)
      for (JDIMENSION i = 0; i < got; ++i)
        cmykToBgr(d, cmykRows[i], rows[i], int(cinfo->output_width), inverted);
  }
  jpeg_finish_decompress(cinfo);
  return endedEarly(d.err) ? JpegResult::Truncated : JpegResult::Ok;
}

// Columns and rows decoded beyond a wanted region on every side. Smooth upsampling treats the
// edges of a partial row as the picture's edges, the first rows after a skip may lack the rows
// above them, and the block smoothing of a progressive file that lacks scans takes the first
// block of a band for its left neighbours, which it reads up to two blocks away: two blocks of
// the widest component at the largest sampling (4 x 8 pixels) reach all of them.
constexpr int kRegionMargin = 64;

// Fails, warns and ends early exactly where readPixels does.
JpegResult readRegion(Decoder& d, JpegRowReader& reader, const JpegRowReader::Region& wanted) {
  if (setjmp(d.err.jump)) return resultOfFailedDecode(d);
  j_decompress_ptr cinfo = &d.cinfo;
  jpeg_start_decompress(cinfo);
  const JDIMENSION height = cinfo->output_height;
  const bool any = wanted.width > 0 && wanted.height > 0;
  JDIMENSION left = 0;
  if (any) {
    left = JDIMENSION(std::max(0, wanted.left - kRegionMargin));
    const JDIMENSION right = std::min<JDIMENSION>(
        cinfo->output_width, JDIMENSION(wanted.left + wanted.width + kRegionMargin));
    JDIMENSION width = right - left;
    if (width < cinfo->output_width) jpeg_crop_scanline(cinfo, &left, &width);
  }
  const bool cmyk = cinfo->out_color_space == JCS_CMYK;
  const bool inverted = cinfo->saw_Adobe_marker;
  // Rows made only to be thrown away, and CMYK rows before their conversion.
  JSAMPARRAY spare = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 cinfo->output_width * 4, kRowsPerCall);
  auto throwAway = [&](JDIMENSION until) {
    while (cinfo->output_scanline < until)
      if (jpeg_read_scanlines(cinfo, spare,
                              std::min<JDIMENSION>(kRowsPerCall, until - cinfo->output_scanline)) ==
          0)
        ERREXIT(cinfo, JERR_INPUT_EOF);
  };
  const JDIMENSION first = any ? JDIMENSION(wanted.top) : height;
  const JDIMENSION end = any ? JDIMENSION(wanted.top + wanted.height) : height;
  const JDIMENSION skipped = first > JDIMENSION(kRegionMargin) ? first - kRegionMargin : 0;
  if (skipped > 0) jpeg_skip_scanlines(cinfo, skipped);
  throwAway(first);
  if (any) reader.begin(int(left), int(cinfo->output_width));
  JSAMPROW rows[kRowsPerCall];
  while (cinfo->output_scanline < end) {
    const JDIMENSION row = cinfo->output_scanline;
    const JDIMENSION wantedRows = std::min<JDIMENSION>(kRowsPerCall, end - row);
    for (JDIMENSION i = 0; i < wantedRows; ++i) rows[i] = reader.rowBuffer(int(row + i));
    const JDIMENSION got = jpeg_read_scanlines(cinfo, cmyk ? spare : rows, wantedRows);
    if (got == 0) ERREXIT(cinfo, JERR_INPUT_EOF);
    if (cmyk)
      for (JDIMENSION i = 0; i < got; ++i)
        cmykToBgr(d, spare[i], rows[i], int(cinfo->output_width), inverted);
    reader.rowsDone(int(row + got - 1));
  }
  // The rows below are read through: their data is decoded (a skip of whole blocks still
  // decodes them), only no pixels are made of it.
  const JDIMENSION rest = height - cinfo->output_scanline;
  if (rest > 1) jpeg_skip_scanlines(cinfo, rest - 1);
  throwAway(height);
  jpeg_finish_decompress(cinfo);
  return endedEarly(d.err) ? JpegResult::Truncated : JpegResult::Ok;
}

JpegResult decodeRegion(const std::uint8_t* data, std::size_t size, JpegRowReader& reader,
                        JpegInfo* info, std::int64_t maxPixels) {
  Decoder d;
  JpegResult result = startDecode(d, data, size, info, maxPixels);
  if (result != JpegResult::Ok) return result;
  const int width = int(d.cinfo.output_width);
  const int height = int(d.cinfo.output_height);
  JpegRowReader::Region wanted = reader.region(width, height, d.orientation);
  wanted.left = std::clamp(wanted.left, 0, width);
  wanted.top = std::clamp(wanted.top, 0, height);
  wanted.width = std::clamp(wanted.width, 0, width - wanted.left);
  wanted.height = std::clamp(wanted.height, 0, height - wanted.top);
  // The most the reader keeps is the region itself.
  if (std::int64_t(wanted.width) * wanted.height * 3 > availableMemoryBytes())
    return JpegResult::OutOfMemory;
  result = readRegion(d, reader, wanted);
  if (result != JpegResult::Ok) return result;
  finishInfo(d, info);
  return JpegResult::Ok;
}

}  // namespace

JpegResult decodeJpegFile(const std::string& path, JpegRowReader& reader, JpegInfo* info,
                          std::int64_t maxPixels) {
  if (info) *info = JpegInfo{};
  return decodeFileBytes(path, info, [&](const std::uint8_t* data, std::size_t size) {
    return decodeRegion(data, size, reader, info, maxPixels);
  });
}

JpegResult decodeJpegMemory(const std::uint8_t* data, std::size_t size, WorkImage& out,
                            JpegInfo* info, std::int64_t maxPixels) {
  out.reset(0, 0);
  if (info) *info = JpegInfo{};
  Decoder d;
  JpegResult result = startDecode(d, data, size, info, maxPixels);
  if (result != JpegResult::Ok) return result;
  const int width = int(d.cinfo.output_width);
  const int height = int(d.cinfo.output_height);
  // Linux hands out more than it has and ends the process when it is touched.
  if (std::int64_t(width) * height * 3 > availableMemoryBytes()) return JpegResult::OutOfMemory;
  try {
    out.reset(width, height);
  } catch (const std::bad_alloc&) {
    return JpegResult::OutOfMemory;
  }
  result = readPixels(d, out);
  if (result != JpegResult::Ok) {
    out.reset(0, 0);
    return result;
  }
  finishInfo(d, info);
  return JpegResult::Ok;
}

JpegResult decodeJpegFile(const std::string& path, WorkImage& out, JpegInfo* info,
                          std::int64_t maxPixels) {
  out.reset(0, 0);
  if (info) *info = JpegInfo{};
  return decodeFileBytes(path, info, [&](const std::uint8_t* data, std::size_t size) {
    return decodeJpegMemory(data, size, out, info, maxPixels);
  });
}

namespace {

// A JPEG file's header read up to its first scan, without decoding: `keep` may ask libjpeg to
// save markers, `take` reads what the header gave. False when there is no header to read.
template <typename Keep, typename Take>
bool readHeader(const std::string& path, Keep keep, Take take) {
  // Without blocking: a pipe named *.jpg would wait for a writer forever.
  struct stat st {};
  const int fd = openRegularFile(path, st);
  if (fd < 0) return false;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
  if (!file) {
    ::close(fd);
    return false;
  }
  Decoder d;
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  jpeg_stdio_src(&d.cinfo, file.get());
  keep(d.cinfo);
  jpeg_read_header(&d.cinfo, TRUE);
  take(d.cinfo);
  return true;
}

}  // namespace

bool readJpegSize(const std::string& path, int& width, int& height) {
  width = height = 0;
  return readHeader(
      path, [](jpeg_decompress_struct&) {},
      [&](const jpeg_decompress_struct& cinfo) {
        width = int(cinfo.image_width);
        height = int(cinfo.image_height);
      });
}

std::vector<std::string> readJpegComments(const std::string& path) {
  std::vector<std::string> comments;
  (void)readHeader(
      path, [](jpeg_decompress_struct& cinfo) { jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF); },
      [&](const jpeg_decompress_struct& cinfo) {
        for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
          if (m->marker == JPEG_COM)
            comments.emplace_back(reinterpret_cast<const char*>(m->data), m->data_length);
      });
  return comments;
}

}  // namespace kov
