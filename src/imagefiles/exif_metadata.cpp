#include "imagefiles/exif_metadata.h"

#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <exiv2/exiv2.hpp>

#include "imagefiles/tiff_reader.h"

namespace kov {

namespace {

constexpr std::size_t kExifHeaderSize = 6;           // "Exif\0\0"
constexpr std::size_t kMaxApp1Payload = 65533;       // a marker's length field counts itself
constexpr std::uint32_t kMaxDirectoryEntries = 256;  // exiv2 reads no directory longer

// exiv2 tells through its log of what it could not read, and of tags it left out of a block
// that came out larger than one APP1 marker holds. Counted per thread: every worker reads its
// own photo.
thread_local int t_exiv2Errors = 0;
thread_local int t_exiv2LeftOut = 0;

void countExiv2Message(int level, const char* message) {
  if (level >= Exiv2::LogMsg::error)
    ++t_exiv2Errors;
  else if (message && std::strstr(message, "not encoded"))  // "Exif tag KEY not encoded"
    ++t_exiv2LeftOut;
}

// exiv2's log level and handler are process-wide: set once, before any thread reads a block.
// Nothing else in the program may change them, or the faults above go unseen.
void setUpExiv2() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setHandler(countExiv2Message);
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
  });
}

// The sixth header byte should be zero; some writers put 0xFF there, as exifOrientation allows.
bool isExif(const std::uint8_t* app1, std::size_t size) {
  return app1 && size >= kExifHeaderSize && std::memcmp(app1, "Exif\0", 5) == 0 &&
         (app1[5] == 0 || app1[5] == 0xFF);
}

// The TIFF structure's own directories (IFD0, Exif, GPS, interoperability, IFD1) checked
// before exiv2 reads them: each inside the block, read once (no loops), no longer than exiv2
// reads, and every value they point to inside the block. exiv2 passes over such faults with
// an error in its log, which would also come from a maker note; a maker note's own faults
// cost only the maker note, these cost the block.
class TiffStructure {
 public:
  TiffStructure(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  bool sound() {
    if (m_size < 8) return false;
    bool bigEndian = false;
    if (m_data[0] == 'M' && m_data[1] == 'M')
      bigEndian = true;
    else if (m_data[0] != 'I' || m_data[1] != 'I')
      return false;
    m_reader = TiffReader(m_data, m_size, bigEndian);
    std::uint32_t magic = 0, ifd0 = 0;
    return u16(2, magic) && magic == 42 && u32(4, ifd0) && directory(ifd0, Ifd::Zero);
  }

 private:
  enum class Ifd { Zero, One, Exif, Gps, Interop };

  bool u16(std::uint64_t offset, std::uint32_t& value) const { return m_reader.u16(offset, value); }
  bool u32(std::uint64_t offset, std::uint32_t& value) const { return m_reader.u32(offset, value); }

  // Bytes per value of a TIFF type (BYTE ... IFD); exiv2 takes unknown types as one byte.
  static std::uint64_t typeSize(std::uint32_t type) {
    constexpr std::uint8_t kSizes[] = {1, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < std::size(kSizes) ? kSizes[type] : 1;
  }

  bool directory(std::uint32_t offset, Ifd ifd) {
    for (int i = 0; i < m_seenCount; ++i)
      if (m_seen[i] == offset) return false;
    if (m_seenCount == kMaxDirectories) return false;
    m_seen[m_seenCount++] = offset;

    std::uint32_t entries = 0;
    if (!u16(offset, entries) || entries > kMaxDirectoryEntries) return false;
    const std::uint64_t tableEnd = std::uint64_t(offset) + 2 + 12 * std::uint64_t(entries);
    if (tableEnd > m_size) return false;
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint64_t entry = std::uint64_t(offset) + 2 + 12 * std::uint64_t(i);
      std::uint32_t tag = 0, type = 0, count = 0, value = 0;
      u16(entry, tag);
      u16(entry + 2, type);
      u32(entry + 4, count);
      u32(entry + 8, value);
      const std::uint64_t bytes = typeSize(type) * count;
      if (bytes > 4 && (value > m_size || m_size - value < bytes)) return false;
      const Ifd sub = ifd == Ifd::Zero && tag == 0x8769   ? Ifd::Exif
                      : ifd == Ifd::Zero && tag == 0x8825 ? Ifd::Gps
                      : ifd == Ifd::Exif && tag == 0xA005 ? Ifd::Interop
                                                          : ifd;
      if (sub != ifd) {
        if (count == 0 || bytes > 4) return false;
        if (type == 3) u16(entry + 8, value);  // a SHORT pointer sits in the field's first bytes
        if (!directory(value, sub)) return false;
      }
    }
    // IFD0's successor holds the thumbnail; later ones are not read.
    std::uint32_t next = 0;
    if (ifd == Ifd::Zero && u32(tableEnd, next) && next != 0) return directory(next, Ifd::One);
    return true;
  }

  static constexpr int kMaxDirectories = 5;
  const std::uint8_t* m_data;
  std::size_t m_size;
  TiffReader m_reader{nullptr, 0, false};
  std::uint32_t m_seen[kMaxDirectories] = {};
  int m_seenCount = 0;
};

struct ReadBlock {
  Exiv2::ExifData data;
  Exiv2::ByteOrder byteOrder = Exiv2::invalidByteOrder;
  bool makerNoteFaulty = false;  // exiv2 reported faults, all of them in the maker note
};

// False when the block is damaged. May throw (exiv2's errors, memory).
bool readBlock(const std::uint8_t* app1, std::size_t size, ReadBlock& block) {
  const std::uint8_t* tiff = app1 + kExifHeaderSize;
  const std::size_t tiffSize = size - kExifHeaderSize;
  if (tiffSize > std::numeric_limits<std::uint32_t>::max() ||
      !TiffStructure(tiff, tiffSize).sound())
    return false;
  t_exiv2Errors = 0;
  block.byteOrder =
      Exiv2::ExifParser::decode(block.data, tiff, static_cast<std::uint32_t>(tiffSize));
  block.makerNoteFaulty = t_exiv2Errors != 0;
  return block.byteOrder != Exiv2::invalidByteOrder && !block.data.empty();
}

// A text tag's characters without the closing NULs, whether stored as ASCII or UNDEFINED.
std::string textOf(const Exiv2::Exifdatum& datum) {
  std::string text(datum.size(), '\0');
  if (!text.empty()) datum.copy(reinterpret_cast<Exiv2::byte*>(text.data()), Exiv2::littleEndian);
  text.erase(text.find_last_not_of(std::string_view("\0 ", 2)) + 1);
  return text;
}

Exiv2::ExifData::iterator find(Exiv2::ExifData& data, const char* key) {
  return data.findKey(Exiv2::ExifKey(key));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The date of "YYYY:MM:DD HH:MM:SS", or of "YYYY-MM-DD", "YYYY/M/D"... as some programs write
// it; the time is not needed and not read. Cameras without a clock write zeros or blanks.
std::optional<CalendarDate> parseExifDate(std::string_view text) {
  std::size_t at = 0;
  const auto number = [&](std::size_t minDigits, std::size_t maxDigits) -> std::optional<int> {
    int value = 0;
    std::size_t digits = 0;
    while (at < text.size() && isDigit(text[at]) && digits < maxDigits) {
      value = value * 10 + (text[at++] - '0');
      ++digits;
    }
    if (digits < minDigits) return std::nullopt;
    return value;
  };
  const std::optional<int> year = number(4, 4);
  if (!year || at == text.size()) return std::nullopt;
  const char separator = text[at++];
  if (separator != ':' && separator != '-' && separator != '/') return std::nullopt;
  const std::optional<int> month = number(1, 2);
  if (!month || at == text.size() || text[at++] != separator) return std::nullopt;
  const std::optional<int> day = number(1, 2);
  if (!day || (at < text.size() && text[at] != ' ' && text[at] != 'T')) return std::nullopt;
  const CalendarDate date{*year, *month, *day};
  if (!isValidDate(date)) return std::nullopt;
  return date;
}

// Replaces the value where the tag is there, with the type the standard gives it.
template <typename T>
void setIfPresent(Exiv2::ExifData& data, const char* key, const T& value) {
  const auto it = find(data, key);
  if (it != data.end()) *it = value;
}

void eraseIf(Exiv2::ExifData& data, auto condition) {
  for (auto it = data.begin(); it != data.end();) it = condition(*it) ? data.erase(it) : ++it;
}

// The maker note and what exiv2 made of it; false when there was none.
bool dropMakerNote(Exiv2::ExifData& data) {
  const long before = data.count();
  eraseIf(data, [](const Exiv2::Exifdatum& datum) {
    return Exiv2::ExifTags::isMakerGroup(datum.groupName()) ||
           datum.key() == "Exif.Photo.MakerNote";
  });
  return data.count() != before;
}

void fitToOutput(Exiv2::ExifData& data, const OutputExifSettings& settings) {
  // The pixels are turned upright before they are written.
  setIfPresent(data, "Exif.Image.Orientation", std::uint16_t(1));
  if (settings.width > 0 && settings.height > 0) {
    data["Exif.Photo.PixelXDimension"] = std::uint32_t(settings.width);
    data["Exif.Photo.PixelYDimension"] = std::uint32_t(settings.height);
    setIfPresent(data, "Exif.Image.ImageWidth", std::uint32_t(settings.width));
    setIfPresent(data, "Exif.Image.ImageLength", std::uint32_t(settings.height));
  }
  // As the output's JFIF segment says.
  setIfPresent(data, "Exif.Image.XResolution", Exiv2::URational(300, 1));
  setIfPresent(data, "Exif.Image.YResolution", Exiv2::URational(300, 1));
  setIfPresent(data, "Exif.Image.ResolutionUnit", std::uint16_t(2));
  if (settings.convertedToSrgb) {
    data["Exif.Photo.ColorSpace"] = std::uint16_t(1);
    const auto interop = find(data, "Exif.Iop.InteroperabilityIndex");
    if (interop != data.end()) {
      const Exiv2::AsciiValue r98("R98");
      interop->setValue(&r98);
    }
  }
  Exiv2::ExifThumb(data).erase();
  eraseIf(data, [](const Exiv2::Exifdatum& datum) { return datum.groupName() == "Thumbnail"; });
  if (settings.policy != MetadataPolicy::KeepWithPosition)
    eraseIf(data, [](const Exiv2::Exifdatum& datum) {
      return datum.groupName() == "GPSInfo" || datum.key() == "Exif.Image.GPSTag";
    });
}

enum class Encoded { Ok, TooLarge, Failed };

// The APP1 payload of `data`, read back once to be sure exiv2 can read what it wrote (it
// rewrites maker notes it knows, not always readably).
Encoded encode(const Exiv2::ExifData& data, Exiv2::ByteOrder byteOrder,
               std::vector<std::uint8_t>& app1) {
  try {
    Exiv2::Blob blob;
    t_exiv2Errors = t_exiv2LeftOut = 0;
    Exiv2::ExifParser::encode(blob, byteOrder, data);
    if (t_exiv2Errors != 0) return Encoded::Failed;
    // exiv2 drops large tags of its own choice to make a block fit; the maker note goes first.
    if (t_exiv2LeftOut != 0 || blob.size() > kMaxApp1Payload - kExifHeaderSize)
      return Encoded::TooLarge;
    if (blob.empty()) {  // nothing exiv2 writes into a JPEG was left
      app1.clear();
      return Encoded::Ok;
    }
    Exiv2::ExifData reread;
    Exiv2::ExifParser::decode(reread, blob.data(), static_cast<std::uint32_t>(blob.size()));
    if (t_exiv2Errors != 0 || reread.empty()) return Encoded::Failed;
    app1.assign({'E', 'x', 'i', 'f', 0, 0});
    app1.insert(app1.end(), blob.begin(), blob.end());
    return Encoded::Ok;
  } catch (...) {
    return Encoded::Failed;
  }
}

}  // namespace

ExifColourFacts exifColourFacts(const std::uint8_t* app1, std::size_t size) {
  ExifColourFacts facts;
  if (!isExif(app1, size)) return facts;
  setUpExiv2();
  try {
    ReadBlock block;
    if (!readBlock(app1, size, block)) {
      facts.damaged = true;
      return facts;
    }
    const auto colourSpace = find(block.data, "Exif.Photo.ColorSpace");
    const auto interop = find(block.data, "Exif.Iop.InteroperabilityIndex");
    facts.adobeRgb = colourSpace != block.data.end() && colourSpace->count() > 0 &&
                     colourSpace->toLong(0) == 0xFFFF && interop != block.data.end() &&
                     textOf(*interop) == "R03";
  } catch (...) {
    facts = ExifColourFacts{};
    facts.damaged = true;
  }
  return facts;
}

std::optional<CalendarDate> exifDateTaken(const std::uint8_t* app1, std::size_t size) {
  if (!isExif(app1, size)) return std::nullopt;
  setUpExiv2();
  try {
    ReadBlock block;
    if (!readBlock(app1, size, block)) return std::nullopt;
    for (const char* key : {"Exif.Photo.DateTimeOriginal", "Exif.Image.DateTime"}) {
      const auto it = find(block.data, key);
      if (it == block.data.end()) continue;
      if (const std::optional<CalendarDate> date = parseExifDate(textOf(*it))) return date;
    }
  } catch (...) {
  }
  return std::nullopt;
}

OutputExif outputExif(const std::uint8_t* app1, std::size_t size,
                      const OutputExifSettings& settings) {
  OutputExif out;
  if (!isExif(app1, size) || settings.policy == MetadataPolicy::DropAll) return out;
  setUpExiv2();
  try {
    ReadBlock block;
    if (!readBlock(app1, size, block)) {
      out.damaged = true;
      return out;
    }
    fitToOutput(block.data, settings);
    // A maker note exiv2 read only in part is left out rather than written half.
    const bool makerNoteDropped = block.makerNoteFaulty && dropMakerNote(block.data);
    if (block.data.empty()) return out;
    Encoded result = encode(block.data, block.byteOrder, out.app1);
    if (result != Encoded::Ok && !makerNoteDropped && dropMakerNote(block.data))
      result = encode(block.data, block.byteOrder, out.app1);
    if (result != Encoded::Ok) {
      out.app1.clear();
      out.damaged = result == Encoded::Failed;
    }
  } catch (...) {
    out = OutputExif{};
    out.damaged = true;
  }
  return out;
}

}  // namespace kov
