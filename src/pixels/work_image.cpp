/*
 * Holds WorkImage's pixels in a buffer owned by a unique_ptr, whose capacity may exceed width ×
 * height × 3. reset reuses that buffer when it is large enough and leaves the contents as they
 * are. resize always builds a fresh zeroed buffer and copies the overlapping rows into it. Copies
 * duplicate the pixels and the transparency fields, while moves hand over the buffer and leave the
 * source 0 x 0.
 */
#include "pixels/work_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "system/huge_pages.h"

namespace kov {

namespace {

std::size_t byteCount(int width, int height) {
  // Negative sizes throw before the multiplication.
  if (width < 0 || height < 0) throw std::invalid_argument("negative picture size");
  return std::size_t(width) * std::size_t(height) * WorkImage::kBytesPerPixel;
}

}  // namespace

// The new object starts at 0 x 0, so resize allocates and zeroes the buffer, giving black
// contents.
WorkImage::WorkImage(int width, int height) { resize(width, height); }

WorkImage::WorkImage(const WorkImage& other)
    : transparent(other.transparent),
      transparentColour(other.transparentColour),
      blendedInk(other.blendedInk) {
  // The copy's buffer is sized to the other picture's pixels, not to its capacity.
  reset(other.m_width, other.m_height);
  if (!other.empty()) std::memcpy(data(), other.data(), byteCount(m_width, m_height));
}

WorkImage& WorkImage::operator=(const WorkImage& other) {
  if (this == &other) return *this;
  reset(other.m_width, other.m_height);
  if (!other.empty()) std::memcpy(data(), other.data(), byteCount(m_width, m_height));
  transparent = other.transparent;
  transparentColour = other.transparentColour;
  blendedInk = other.blendedInk;
  return *this;
}

// The members start at their defaults, so the move assignment takes over the other picture's whole
// state.
WorkImage::WorkImage(WorkImage&& other) noexcept { *this = std::move(other); }

// A moved-from picture is empty and owns nothing, so reusing it allocates afresh.
WorkImage& WorkImage::operator=(WorkImage&& other) noexcept {
  if (this == &other) return *this;
  m_pixels = std::move(other.m_pixels);
  m_width = std::exchange(other.m_width, 0);
  m_height = std::exchange(other.m_height, 0);
  // The capacity moves with the buffer. The moved-from picture is left at 0 x 0 with capacity 0,
  // so its next reset allocates.
  m_capacity = std::exchange(other.m_capacity, 0);
  transparent = other.transparent;
  transparentColour = other.transparentColour;
  blendedInk = other.blendedInk;
  return *this;
}

void WorkImage::reset(int width, int height) {
  const std::size_t bytes = byteCount(width, height);
  if (bytes > m_capacity) {
    // When the buffer grows, the new bytes are left uninitialised. When a smaller size is
    // requested, the larger buffer and its capacity are kept.
    m_pixels = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    m_capacity = bytes;
    preferHugePages(m_pixels.get(), bytes);
  }
  m_width = width;
  m_height = height;
}

void WorkImage::resize(int width, int height) {
  // At the same size the pixels are not touched, and nothing is blackened.
  if (width == m_width && height == m_height) return;
  WorkImage next;
  next.reset(width, height);
  if (!next.empty()) std::memset(next.data(), 0, byteCount(width, height));
  const int keepW = std::min(width, m_width);
  const int keepH = std::min(height, m_height);
  // The rows are copied before m_width changes, because row(y) on the old buffer needs the old
  // stride.
  if (keepW > 0)
    for (int y = 0; y < keepH; ++y)
      std::memcpy(next.row(y), row(y), std::size_t(keepW) * kBytesPerPixel);
  m_pixels = std::move(next.m_pixels);
  // The capacity becomes exactly the new size, so any spare room from an earlier reset is dropped.
  m_capacity = next.m_capacity;
  m_width = width;
  m_height = height;
}

void WorkImage::fill(Colour c) {
  if (empty()) return;
  const std::uint8_t b = blueOf(c), g = greenOf(c), r = redOf(c);
  // A grey colour has equal bytes, so the whole buffer is filled by one memset.
  if (b == g && g == r) {
    std::memset(data(), b, byteCount(m_width, m_height));
    return;
  }
  std::uint8_t* first = row(0);
  for (int x = 0; x < m_width; ++x) {
    first[3 * x] = b;
    first[3 * x + 1] = g;
    first[3 * x + 2] = r;
  }
  // The first row is built once, and every later row is copied from it.
  for (int y = 1; y < m_height; ++y) std::memcpy(row(y), first, stride());
}

Colour WorkImage::pixel(int x, int y) const {
  const std::uint8_t* p = row(y) + 3 * std::size_t(x);
  // Bytes are stored blue, green, red, while Colour keeps red in its low byte. Callers keep x and
  // y inside the picture.
  return makeColour(p[2], p[1], p[0]);
}

void WorkImage::setPixel(int x, int y, Colour c) {
  std::uint8_t* p = row(y) + 3 * std::size_t(x);
  p[0] = blueOf(c);
  p[1] = greenOf(c);
  p[2] = redOf(c);
}

bool samePixels(const WorkImage& a, const WorkImage& b) {
  // Only the size and the pixel bytes are compared, not the transparency fields.
  if (a.m_width != b.m_width || a.m_height != b.m_height) return false;
  if (a.empty()) return true;
  return std::memcmp(a.data(), b.data(), byteCount(a.m_width, a.m_height)) == 0;
}

}  // namespace kov
