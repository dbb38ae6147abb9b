// Any bytes as a photo's APP1 payload, through the colour facts and the output's EXIF under
// each policy: never a crash, and what is written is whole: one marker's worth, readable again
// without damage, the same bytes every time, and without a position unless it is kept.
// exiv2 is not built with the sanitizers here, so the payload ends right before a page that
// cannot be read: a read past its end faults.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "imagefiles/exif_metadata.h"

#include <exiv2/exiv2.hpp>

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// `size` bytes that end where an unreadable page begins.
class GuardedBytes {
 public:
  GuardedBytes(const std::uint8_t* data, std::size_t size) {
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t pages = (size + page - 1) / page;
    m_length = (pages + 1) * page;
    void* map = mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    check(map != MAP_FAILED);
    m_map = static_cast<std::uint8_t*>(map);
    check(mprotect(m_map + pages * page, page, PROT_NONE) == 0);
    m_bytes = m_map + pages * page - size;
    if (size) std::memcpy(m_bytes, data, size);
  }
  ~GuardedBytes() { munmap(m_map, m_length); }
  const std::uint8_t* bytes() const { return m_bytes; }

 private:
  std::uint8_t* m_map = nullptr;
  std::size_t m_length = 0;
  std::uint8_t* m_bytes = nullptr;
};

bool hasPosition(const std::vector<std::uint8_t>& app1) {
  Exiv2::ExifData data;
  Exiv2::ExifParser::decode(data, app1.data() + 6, std::uint32_t(app1.size() - 6));
  return std::any_of(data.begin(), data.end(),
                     [](const Exiv2::Exifdatum& d) { return d.groupName() == "GPSInfo"; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const GuardedBytes guarded(data, size);
  const std::uint8_t* app1 = guarded.bytes();

  const kov::ExifColourFacts facts = kov::exifColourFacts(app1, size);
  check(!(facts.adobeRgb && facts.damaged));

  for (const kov::MetadataPolicy policy :
       {kov::MetadataPolicy::KeepWithoutPosition, kov::MetadataPolicy::KeepWithPosition,
        kov::MetadataPolicy::DropAll}) {
    kov::OutputExifSettings settings;
    settings.width = 1 + int(size % 5000);
    settings.height = 1 + int(size % 3000);
    settings.convertedToSrgb = size > 0 && (app1[size - 1] & 1);
    settings.policy = policy;
    const kov::OutputExif out = kov::outputExif(app1, size, settings);
    if (policy == kov::MetadataPolicy::DropAll) {
      check(out.app1.empty() && !out.damaged);
      continue;
    }
    // A damaged block is damaged under every policy that reads it; a block exiv2 cannot write
    // is damaged for the output alone.
    check(out.damaged >= facts.damaged && !(out.damaged && !out.app1.empty()));
    if (out.app1.empty()) continue;
    check(out.app1.size() <= 65533 && std::memcmp(out.app1.data(), "Exif\0\0", 6) == 0);
    if (policy == kov::MetadataPolicy::KeepWithoutPosition) {
      check(!hasPosition(out.app1));
    } else {
      check(kov::outputExif(app1, size, settings).app1 == out.app1);
      const kov::OutputExif again = kov::outputExif(out.app1.data(), out.app1.size(), settings);
      check(!again.damaged && !again.app1.empty());
      check(!kov::exifColourFacts(out.app1.data(), out.app1.size()).damaged);
    }
  }
  return 0;
}
