#pragma once
// Reading the numbers of a TIFF structure (an EXIF block's body) in its byte order. Offsets come
// from the file, so they are 64-bit here and checked against the size before every read.

#include <cstddef>
#include <cstdint>

namespace kov {

class TiffReader {
 public:
  TiffReader(const std::uint8_t* data, std::size_t size, bool bigEndian)
      : m_data(data), m_size(size), m_bigEndian(bigEndian) {}

  std::size_t size() const { return m_size; }

  bool u16(std::uint64_t offset, std::uint32_t& value) const {
    if (offset > m_size || m_size - offset < 2) return false;
    const std::uint8_t* p = m_data + offset;
    value = m_bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
    return true;
  }

  bool u32(std::uint64_t offset, std::uint32_t& value) const {
    std::uint32_t first = 0, second = 0;
    if (!u16(offset, first) || !u16(offset + 2, second)) return false;
    value = m_bigEndian ? (first << 16) | second : (second << 16) | first;
    return true;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  bool m_bigEndian;
};

}  // namespace kov
