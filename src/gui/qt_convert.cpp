#include "gui/qt_convert.h"

#include <cstring>

#include "platform/font_faces.h"
#include "platform/work_image.h"

namespace kov::gui {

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
