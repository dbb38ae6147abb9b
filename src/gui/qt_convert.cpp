#include "gui/qt_convert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pixels/work_image.h"
#include "type/font_faces.h"

namespace kov::gui {

namespace {

// A caption shrunk onto its see-through colour: each pixel is the ink as opaque as it lies
// near the ink, measured on the channel where ink and key differ most.
QImage inkOverKey(const WorkImage& picture, Colour ink, Colour key) {
  const int channels[3][2] = {
      {redOf(ink), redOf(key)}, {greenOf(ink), greenOf(key)}, {blueOf(ink), blueOf(key)}};
  int widest = 0;
  for (int c = 1; c < 3; ++c)
    if (std::abs(channels[c][0] - channels[c][1]) >
        std::abs(channels[widest][0] - channels[widest][1]))
      widest = c;
  const int inkValue = channels[widest][0], keyValue = channels[widest][1];
  const int span = inkValue - keyValue;
  const int byteOf[3] = {2, 1, 0};  // red, green and blue in our blue-green-red pixels
  QImage image(picture.width(), picture.height(), QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint8_t* s = picture.row(y);
    auto* d = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.width(); ++x, s += 3) {
      const int covered = span == 0 ? 0 : (int(s[byteOf[widest]]) - keyValue) * 255 / span;
      d[x] = qRgba(redOf(ink), greenOf(ink), blueOf(ink), std::clamp(covered, 0, 255));
    }
  }
  return image;
}

}  // namespace

QImage toQImage(const WorkImage& picture) {
  if (picture.empty()) return QImage();
  const int w = picture.width(), h = picture.height();
  if (!picture.transparent) {
    // Our rows are already laid out as Qt's BGR888.
    QImage image(w, h, QImage::Format_BGR888);
    for (int y = 0; y < h; ++y) std::memcpy(image.scanLine(y), picture.row(y), picture.stride());
    return image;
  }
  const Colour key = picture.transparentColour;
  if (picture.blendedInk) return inkOverKey(picture, *picture.blendedInk, key);
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* s = picture.row(y);
    auto* d = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x, s += 3) {
      const Colour c = makeColour(s[2], s[1], s[0]);
      d[x] = c == key ? qRgba(0, 0, 0, 0) : qRgb(s[2], s[1], s[0]);
    }
  }
  return image;
}

QString fontFamily(std::string_view faceName) {
  const std::string_view family = aliasedFamily(faceName);
  return toQString(family.empty() ? faceName : family);
}

}  // namespace kov::gui
