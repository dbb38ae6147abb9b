// A part of any bytes decoded from a file, as kovanta-batch decodes its photos, against the
// whole decode the desktop program makes of the same bytes: the same result, the same warning,
// and the part's pixels equal to the whole picture's. The first four bytes choose the part.
// KOVANTA_FUZZ_MAX_PIXELS raises the pixel limit, up to the program's own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "imagefiles/jpeg_codec.h"

namespace {

std::int64_t maxPixels() {
  const char* limit = std::getenv("KOVANTA_FUZZ_MAX_PIXELS");
  return limit ? std::clamp<std::int64_t>(std::atoll(limit), 1, kov::kMaxPicturePixels) : 4'000'000;
}
const std::int64_t kFuzzMaxPixels = maxPixels();

// The bytes go into a file without a name, reached through its descriptor's path.
struct MemoryFile {
  MemoryFile() : fd(memfd_create("jpeg_region_fuzz", MFD_CLOEXEC)) {
    if (fd < 0) std::abort();
    path = "/proc/self/fd/" + std::to_string(fd);
  }
  void write(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
  }
  int fd;
  std::string path;
};

// Keeps every wanted row of the band the decoder makes.
class BandReader : public kov::JpegRowReader {
 public:
  explicit BandReader(const std::uint8_t choice[4]) { std::memcpy(m_choice, choice, 4); }
  Region region(int width, int height, int) override {
    m_wanted.left = int(std::int64_t(m_choice[0]) * width / 256);
    m_wanted.top = int(std::int64_t(m_choice[1]) * height / 256);
    m_wanted.width = 1 + int(std::int64_t(m_choice[2]) * width / 255);
    m_wanted.height = 1 + int(std::int64_t(m_choice[3]) * height / 255);
    return m_wanted;
  }
  void begin(int decodedLeft, int decodedWidth) override {
    m_left = decodedLeft;
    m_width = decodedWidth;
    m_done = m_wanted.top - 1;
    m_rows.assign(std::size_t(m_wanted.height),
                  std::vector<std::uint8_t>(std::size_t(decodedWidth) * 3));
  }
  std::uint8_t* rowBuffer(int row) override {
    if (row <= m_done || row >= m_wanted.top + m_wanted.height ||
        row > m_done + kov::kJpegRowsAhead)
      __builtin_trap();
    return m_rows[std::size_t(row - m_wanted.top)].data();
  }
  void rowsDone(int lastRow) override {
    if (lastRow <= m_done) __builtin_trap();
    m_done = lastRow;
  }

  // The wanted part as clipped to a picture of that size, and whether its rows equal it.
  bool matches(const kov::WorkImage& whole) const {
    const int left = std::clamp(m_wanted.left, 0, whole.width());
    const int top = std::clamp(m_wanted.top, 0, whole.height());
    const int width = std::clamp(m_wanted.width, 0, whole.width() - left);
    const int height = std::clamp(m_wanted.height, 0, whole.height() - top);
    if (width == 0 || height == 0) return true;
    if (m_left > left || m_left + m_width < left + width || m_done != top + height - 1)
      return false;
    for (int y = top; y < top + height; ++y)
      if (std::memcmp(m_rows[std::size_t(y - top)].data() + std::size_t(left - m_left) * 3,
                      whole.row(y) + std::size_t(left) * 3, std::size_t(width) * 3) != 0)
        return false;
    return true;
  }

 private:
  std::uint8_t m_choice[4];
  Region m_wanted;
  int m_left = 0;
  int m_width = 0;
  int m_done = -1;
  std::vector<std::vector<std::uint8_t>> m_rows;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static MemoryFile file;
  file.write(data + 4, size - 4);

  kov::WorkImage whole;
  kov::JpegInfo wholeInfo;
  const kov::JpegResult wholeResult =
      kov::decodeJpegMemory(data + 4, size - 4, whole, &wholeInfo, kFuzzMaxPixels);
  BandReader part(data);
  kov::JpegInfo partInfo;
  const kov::JpegResult partResult =
      kov::decodeJpegFile(file.path, part, &partInfo, kFuzzMaxPixels);

  if (partResult != wholeResult) __builtin_trap();
  if (wholeResult != kov::JpegResult::Ok) return 0;
  if (partInfo.warned != wholeInfo.warned || partInfo.orientation != wholeInfo.orientation)
    __builtin_trap();
  if (!part.matches(whole)) __builtin_trap();
  return 0;
}
