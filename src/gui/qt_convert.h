#pragma once
// The one place where the core's types become Qt's: pictures and texts.

#include <QImage>
#include <QString>
#include <string>
#include <string_view>

namespace kov {
class WorkImage;
}

namespace kov::gui {

// A copy of the picture; with its see-through colour on, pixels of that colour
// become fully transparent, and in a picture with blended ink every pixel is the ink, as
// opaque as it covers the see-through colour.
QImage toQImage(const WorkImage& picture);

inline QString toQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
inline std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// The installed family a caption's face name stands for (the name itself when none does).
QString fontFamily(std::string_view faceName);

}  // namespace kov::gui
