#pragma once
// JPEG reading and writing on libjpeg-turbo. Every picture comes out as 24-bit BGR,
// whatever the file's colour space (grayscale, YCbCr, RGB, CMYK, YCCK).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/colour_profile.h"
#include "pixels/work_image.h"
#include "system/file_util.h"

namespace kov {

enum class JpegResult {
  Ok = 0,
  CannotOpen = -1,    // the file cannot be opened or read
  Damaged = -2,       // not a JPEG, or too damaged to decode
  TooLarge = -3,      // more pixels than allowed, or too large for JPEG
  OutOfMemory = -4,   // the picture cannot be held
  WriteFailed = -5,   // the file cannot be written (the old one stays)
  EmptyPicture = -6,  // nothing to encode
  Truncated = -7,     // the data ends before the picture does
  DiskFull = -8,      // the file cannot be written for want of space
  AlreadyThere = -9,  // a file of that name is there and was to be kept
};

// What a photo carries besides its pixels, as far as its output needs it.
struct PhotoMetadata {
  std::vector<std::uint8_t> exif;  // the EXIF APP1 marker's contents ("Exif\0\0" and TIFF), if any
  // What turns the decoded pixels into sRGB, still to be done (null: nothing, or done in the
  // decoding, as for CMYK).
  std::shared_ptr<const ColourConversion> colour;
  bool convertedToSrgb = false;  // the pixels were, or are to be, converted into sRGB
  bool profileIgnored = false;   // a colour profile was there but could not be used
  bool exifDamaged = false;      // an EXIF block was there but could not be read
};

struct JpegInfo {
  int orientation = 1;  // EXIF orientation 1..8, 1 when absent or invalid; not applied
  bool warned = false;  // the data was damaged but libjpeg could still decode it
  int width = 0;        // the size the header gives, also when decoding fails later
  int height = 0;
  int error = 0;        // the errno of CannotOpen and WriteFailed
  PhotoMetadata metadata;  // filled on success
};

// What an output carries besides its pixels.
struct JpegMarkers {
  std::vector<std::uint8_t> exif;  // the APP1 marker's contents; empty: none
  bool srgbProfile = false;        // the compact sRGB ICC profile in APP2
  std::string comment;             // a COM marker's text, at most 65533 bytes; empty: none
};

// The size a JPEG file's header gives, read without decoding; false when there is none.
bool readJpegSize(const std::string& path, int& width, int& height);
// The texts of the COM markers before a JPEG file's first scan, read without decoding; empty
// when there are none or the file has no JPEG header.
std::vector<std::string> readJpegComments(const std::string& path);

// On failure `out` is left empty. `info`, when given, is filled on success (and its size and
// error as far as they are known on failure). A picture that the machine's free memory cannot
// hold is refused with OutOfMemory before anything is allocated for it.
[[nodiscard]] JpegResult decodeJpegFile(const std::string& path, WorkImage& out,
                                        JpegInfo* info = nullptr,
                                        std::int64_t maxPixels = kMaxPicturePixels);
[[nodiscard]] JpegResult decodeJpegMemory(const std::uint8_t* data, std::size_t size,
                                          WorkImage& out, JpegInfo* info = nullptr,
                                          std::int64_t maxPixels = kMaxPicturePixels);

// Decoding a part of a photo straight into the reader's rows: rows above and below the part are
// skipped and only a band of columns around it is made (wider than the part, so that the part's
// pixels are exactly those of a whole decode). The rows after the part are still read through,
// so a damaged file fails or warns as it does when decoded whole.
class JpegRowReader {
 public:
  struct Region {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };
  virtual ~JpegRowReader() = default;
  // The stored size and EXIF orientation are known: the stored pixels wanted (clipped to the
  // picture; an empty region decodes nothing but is still read through).
  virtual Region region(int width, int height, int orientation) = 0;
  // The wanted rows come `decodedWidth` pixels wide, from stored column `decodedLeft`, which lies
  // at or left of the region's left.
  virtual void begin(int decodedLeft, int decodedWidth) = 0;
  // Where the wanted row `row` (a stored row number) goes; asked for at most 16 rows ahead of
  // the last one handed to rowsDone.
  virtual std::uint8_t* rowBuffer(int row) = 0;
  // Every wanted row up to `lastRow` is in its buffer.
  virtual void rowsDone(int lastRow) = 0;
};
// Rows at most this many ahead of the last one done are asked for.
constexpr int kJpegRowsAhead = 16;

// The same results as decodeJpegFile; the reader's calls may throw (std::bad_alloc), which
// leaves the decoding cleanly.
[[nodiscard]] JpegResult decodeJpegFile(const std::string& path, JpegRowReader& reader,
                                        JpegInfo* info = nullptr,
                                        std::int64_t maxPixels = kMaxPicturePixels);

// Baseline colour JPEG at 300 dots per inch, with the markers given after its JFIF marker. Quality is clamped to 1..100 (0 means 1).
// On failure `bytes` is left empty.
[[nodiscard]] JpegResult encodeJpeg(const WorkImage& image, int quality, std::string& bytes,
                                    const JpegMarkers& markers = {});
// Replaces `path` atomically, or puts it there only where no file of that name is (Keep): on
// failure an existing file is untouched and errno tells why. DiskFull when the file system has
// no room (or the file may grow no larger).
[[nodiscard]] JpegResult writeJpegFile(const std::string& path, const WorkImage& image,
                                       int quality, Existing existing = Existing::Replace,
                                       const JpegMarkers& markers = {});

}  // namespace kov
