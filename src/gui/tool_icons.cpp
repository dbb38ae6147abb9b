#include "gui/tool_icons.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace kov::gui {

namespace {

// One palette for all buttons: a flat fill and a darker line of the same hue.
namespace colour {
constexpr QRgb kPaper = 0xfbfbf8;
constexpr QRgb kPaperFold = 0xd5dae1;
constexpr QRgb kPaperLine = 0x59606b;
constexpr QRgb kGreen = 0x43a047;
constexpr QRgb kGreenLine = 0x1f5f24;
constexpr QRgb kBlue = 0x2f86de;
constexpr QRgb kBlueLine = 0x124a8c;
constexpr QRgb kRed = 0xe2463d;
constexpr QRgb kRedLine = 0x8c1d17;
constexpr QRgb kFolderBack = 0xe5a21a;
constexpr QRgb kFolderFront = 0xfcc945;
constexpr QRgb kFolderLine = 0x855700;
constexpr QRgb kWood = 0xa8692f;
constexpr QRgb kWoodLight = 0xc88a4d;
constexpr QRgb kWoodLine = 0x4d2a0c;
constexpr QRgb kSky = 0x86cbf4;
constexpr QRgb kSun = 0xffd54f;
constexpr QRgb kHill = 0x5cb85c;
constexpr QRgb kHillFar = 0x3f9443;
constexpr QRgb kSteel = 0x9ca4ae;
constexpr QRgb kSteelLine = 0x3b4149;
constexpr QRgb kDaylight = 0xfff3c4;
constexpr QRgb kWhite = 0xffffff;
}  // namespace colour

// Every icon is designed on a 24 x 24 grid. The canvas maps that grid onto the
// device pixels of one rendering and keeps outlines a whole number of pixels
// wide, with straight edges snapped onto the pixel grid so they stay sharp.
class Canvas {
 public:
  Canvas(QPainter& painter, int side)
      : m_painter(painter),
        m_unit(side / 24.0),
        m_outline(std::max(1.0, std::round(m_unit * 0.75))) {}

  QPainter& painter() const { return m_painter; }
  qreal outline() const { return m_outline; }

  // A length on the design grid in device pixels.
  qreal at(qreal v) const { return v * m_unit; }
  QPointF pt(qreal x, qreal y) const { return {at(x), at(y)}; }

  // A coordinate moved to where an outline drawn along it covers whole pixels.
  qreal snap(qreal v) const {
    const qreal offset = static_cast<int>(m_outline) % 2 == 1 ? 0.5 : 0.0;
    return std::round(at(v) - offset) + offset;
  }
  QPointF snapped(qreal x, qreal y) const { return {snap(x), snap(y)}; }
  QRectF box(qreal left, qreal top, qreal right, qreal bottom) const {
    return {snapped(left, top), snapped(right, bottom)};
  }

  QPainterPath polygon(std::initializer_list<QPointF> designPoints) const {
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : designPoints) {
      const QPointF device = snapped(p.x(), p.y());
      if (first) {
        path.moveTo(device);
        first = false;
      } else {
        path.lineTo(device);
      }
    }
    path.closeSubpath();
    return path;
  }

  // The flat fill with the subtle dark outline every shape gets.
  void outlined(const QPainterPath& path, QColor fill, QColor line) const {
    m_painter.setPen(QPen(line, m_outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_painter.setBrush(fill);
    m_painter.drawPath(path);
  }

  // A thick line of the given design width in `fill`, edged like the shapes.
  void outlinedStroke(const QPainterPath& path, QColor fill, QColor line, qreal width) const {
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(
        QPen(line, at(width) + 2 * m_outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_painter.drawPath(path);
    m_painter.setPen(QPen(fill, at(width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_painter.drawPath(path);
  }

  // A line of the given design width, without outline.
  void stroke(const QPainterPath& path, QColor colour, qreal width,
              Qt::PenCapStyle cap = Qt::RoundCap) const {
    m_painter.setPen(QPen(colour, at(width), Qt::SolidLine, cap, Qt::RoundJoin));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(path);
  }

 private:
  QPainter& m_painter;
  qreal m_unit;
  qreal m_outline;
};

QPainterPath rectPath(const QRectF& rect, qreal radius = 0) {
  QPainterPath path;
  if (radius > 0) {
    path.addRoundedRect(rect, radius, radius);
  } else {
    path.addRect(rect);
  }
  return path;
}

QPainterPath circlePath(QPointF centre, qreal radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

// Sky, sun and two hills filling `area` (device pixels); shared by the frame
// and the preview.
void drawLandscape(const Canvas& cv, const QRectF& area) {
  QPainter& p = cv.painter();
  p.save();
  p.setClipRect(area, Qt::IntersectClip);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(colour::kSky));
  p.drawRect(area);
  const qreal w = area.width();
  const qreal h = area.height();
  p.setBrush(QColor(colour::kSun));
  p.drawEllipse(QPointF(area.left() + 0.72 * w, area.top() + 0.3 * h), 0.13 * w, 0.13 * w);
  p.setBrush(QColor(colour::kHillFar));
  p.drawEllipse(QPointF(area.left() + 0.85 * w, area.bottom() + 0.2 * h), 0.55 * w, 0.6 * h);
  p.setBrush(QColor(colour::kHill));
  p.drawEllipse(QPointF(area.left() + 0.25 * w, area.bottom() + 0.3 * h), 0.75 * w, 0.72 * h);
  p.restore();
}

// A round badge in the lower right corner that carries a small sign.
void drawBadge(const Canvas& cv, QColor fill, QColor line) {
  cv.outlined(circlePath(cv.pt(17.5, 17.5), cv.at(5.5)), fill, line);
}

void drawNew(const Canvas& cv) {
  const qreal left = cv.snap(4);
  const qreal top = cv.snap(2);
  const qreal right = cv.snap(18.5);
  const qreal bottom = cv.snap(21.5);
  const qreal fold = std::round(cv.at(5.5));
  QPainterPath sheet;
  sheet.moveTo(left, top);
  sheet.lineTo(right - fold, top);
  sheet.lineTo(right, top + fold);
  sheet.lineTo(right, bottom);
  sheet.lineTo(left, bottom);
  sheet.closeSubpath();
  cv.outlined(sheet, colour::kPaper, colour::kPaperLine);
  QPainterPath corner;
  corner.moveTo(right - fold, top);
  corner.lineTo(right - fold, top + fold);
  corner.lineTo(right, top + fold);
  corner.closeSubpath();
  cv.outlined(corner, colour::kPaperFold, colour::kPaperLine);

  drawBadge(cv, colour::kGreen, colour::kGreenLine);
  QPainterPath plus;
  plus.moveTo(cv.pt(17.5, 14.5));
  plus.lineTo(cv.pt(17.5, 20.5));
  plus.moveTo(cv.pt(14.5, 17.5));
  plus.lineTo(cv.pt(20.5, 17.5));
  cv.stroke(plus, colour::kWhite, 2.0, Qt::FlatCap);
}

void drawFolder(const Canvas& cv) {
  QPainterPath back = cv.polygon({{2, 4}, {9, 4}, {11, 6.5}, {22, 6.5}, {22, 20}, {2, 20}});
  cv.outlined(back, colour::kFolderBack, colour::kFolderLine);
  QPainterPath front = cv.polygon({{2, 9}, {22, 9}, {22, 20}, {2, 20}});
  cv.outlined(front, colour::kFolderFront, colour::kFolderLine);
}

void drawFrame(const Canvas& cv) {
  const QRectF outer = cv.box(2, 3, 22, 21);
  const QRectF inner = cv.box(5.5, 6.5, 18.5, 17.5);
  cv.outlined(rectPath(outer), colour::kWood, colour::kWoodLine);
  // Mitred corners make the border read as a frame rather than a box.
  QPainter& p = cv.painter();
  p.setPen(QPen(QColor(colour::kWoodLight), cv.outline()));
  p.drawLine(outer.topLeft(), inner.topLeft());
  p.drawLine(outer.topRight(), inner.topRight());
  p.drawLine(outer.bottomLeft(), inner.bottomLeft());
  p.drawLine(outer.bottomRight(), inner.bottomRight());
  drawLandscape(cv, inner);
  cv.outlined(rectPath(inner), Qt::transparent, colour::kWoodLine);
}

void drawGear(const Canvas& cv) {
  const QPointF centre = cv.pt(12, 12);
  QPainterPath gear = circlePath(centre, cv.at(7.5));
  const QPolygonF tooth(
      {cv.pt(-2.3, -6.5), cv.pt(-1.6, -10.5), cv.pt(1.6, -10.5), cv.pt(2.3, -6.5)});
  for (int i = 0; i < 8; ++i) {
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(i * 45.0);
    QPainterPath toothPath;
    toothPath.addPolygon(turn.map(tooth));
    toothPath.closeSubpath();
    gear = gear.united(toothPath);
  }
  gear = gear.subtracted(circlePath(centre, cv.at(3)));
  cv.outlined(gear, colour::kSteel, colour::kSteelLine);
}

void drawPlay(const Canvas& cv) {
  cv.outlined(cv.polygon({{2, 4.5}, {12, 12}, {2, 19.5}}), colour::kGreen, colour::kGreenLine);
  cv.outlined(cv.polygon({{11.5, 4.5}, {21.5, 12}, {11.5, 19.5}}), colour::kGreen,
              colour::kGreenLine);
}

void drawPlayOne(const Canvas& cv) {
  cv.outlined(cv.polygon({{3.5, 3}, {19, 12}, {3.5, 21}}), colour::kGreen, colour::kGreenLine);
  drawBadge(cv, colour::kWhite, colour::kGreenLine);
  QPainterPath one;
  one.moveTo(cv.pt(16, 15.5));
  one.lineTo(cv.pt(18, 14));
  one.lineTo(cv.pt(18, 21));
  cv.stroke(one, colour::kGreenLine, 1.6, Qt::FlatCap);
}

void drawSkip(const Canvas& cv) {
  cv.outlined(cv.polygon({{3, 4.5}, {15, 12}, {3, 19.5}}), colour::kBlue, colour::kBlueLine);
  cv.outlined(rectPath(cv.box(16.5, 4.5, 20.5, 19.5)), colour::kBlue, colour::kBlueLine);
}

void drawStop(const Canvas& cv) {
  cv.outlined(rectPath(cv.box(4, 4, 20, 20), cv.at(3)), colour::kRed, colour::kRedLine);
}

void drawExit(const Canvas& cv) {
  // A door frame with daylight in the opening reads on dark backgrounds too.
  cv.outlined(rectPath(cv.box(2.5, 2, 15, 22)), colour::kSteel, colour::kSteelLine);
  cv.outlined(rectPath(cv.box(4.5, 4, 13, 22)), colour::kDaylight, colour::kSteelLine);
  // The open door, hinged on the left and swung towards the viewer.
  cv.outlined(cv.polygon({{4.5, 4}, {10, 5.5}, {10, 23.5}, {4.5, 22}}), colour::kWood,
              colour::kWoodLine);
  QPainter& p = cv.painter();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(colour::kSun));
  p.drawEllipse(cv.pt(8.6, 14), cv.at(0.9), cv.at(0.9));
  cv.outlined(cv.polygon({{11, 10.5},
                          {16.5, 10.5},
                          {16.5, 6.5},
                          {22.5, 12.5},
                          {16.5, 18.5},
                          {16.5, 14.5},
                          {11, 14.5}}),
              colour::kRed, colour::kRedLine);
}

void drawPreview(const Canvas& cv) {
  const QRectF picture = cv.box(2, 2, 17, 15);
  drawLandscape(cv, picture);
  cv.outlined(rectPath(picture), Qt::transparent, colour::kPaperLine);

  const QPointF lens = cv.pt(14, 13);
  const qreal radius = cv.at(5.2);
  QPainterPath handle;
  handle.moveTo(cv.pt(18, 17));
  handle.lineTo(cv.pt(21, 20));
  cv.outlinedStroke(handle, colour::kSteel, colour::kSteelLine, 2.6);

  QPainter& p = cv.painter();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(225, 242, 255, 120));
  p.drawPath(circlePath(lens, radius));
  // A glint on the glass.
  QPainterPath glint;
  glint.arcMoveTo(QRectF(lens - QPointF(radius, radius) * 0.6, QSizeF(radius, radius) * 1.2), 100);
  glint.arcTo(QRectF(lens - QPointF(radius, radius) * 0.6, QSizeF(radius, radius) * 1.2), 100, 70);
  cv.stroke(glint, colour::kWhite, 1.0);
  cv.outlinedStroke(circlePath(lens, radius), colour::kSteel, colour::kSteelLine, 1.4);
}

void drawIcon(ToolIcon which, const Canvas& cv) {
  switch (which) {
    case ToolIcon::New:
      return drawNew(cv);
    case ToolIcon::Folder:
      return drawFolder(cv);
    case ToolIcon::Frame:
      return drawFrame(cv);
    case ToolIcon::Gear:
      return drawGear(cv);
    case ToolIcon::Play:
      return drawPlay(cv);
    case ToolIcon::PlayOne:
      return drawPlayOne(cv);
    case ToolIcon::Skip:
      return drawSkip(cv);
    case ToolIcon::Stop:
      return drawStop(cv);
    case ToolIcon::Exit:
      return drawExit(cv);
    case ToolIcon::Preview:
      return drawPreview(cv);
  }
}

// Grey and faded, as buttons that cannot be pressed look on most desktops.
QImage disabledLook(const QImage& image) {
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int level = 80 + qGray(line[x]) / 2;
      line[x] = qRgba(level, level, level, qAlpha(line[x]) / 2);
    }
  }
  return grey;
}

class ToolIconEngine final : public QIconEngine {
 public:
  explicit ToolIconEngine(ToolIcon which) : m_which(which) {}

  QIconEngine* clone() const override { return new ToolIconEngine(m_which); }
  QString key() const override { return QStringLiteral("KovantaToolIcon"); }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return {side, side};
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {{16, 16}, {24, 24}, {32, 32}, {48, 48}};
  }

  // QIcon asks for the size in device pixels and sets the pixel ratio itself.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    return render(std::min(size.width(), size.height()), mode);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    const int side = std::min(rect.width(), rect.height());
    QPixmap picture = render(static_cast<int>(std::lround(side * ratio)), mode);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(
        QPointF(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0),
        picture);
  }

 private:
  QPixmap render(int side, QIcon::Mode mode) const {
    if (side <= 0) {
      return {};
    }
    const bool disabled = mode == QIcon::Disabled;
    const QString cacheKey = QStringLiteral("kovanta-tool-icon/%1/%2/%3")
                                 .arg(static_cast<int>(m_which))
                                 .arg(side)
                                 .arg(disabled ? 1 : 0);
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached)) {
      return cached;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      drawIcon(m_which, Canvas(painter, side));
    }
    const QPixmap result = QPixmap::fromImage(disabled ? disabledLook(image) : image);
    QPixmapCache::insert(cacheKey, result);
    return result;
  }

  ToolIcon m_which;
};

constexpr std::size_t kToolIconCount = static_cast<std::size_t>(ToolIcon::Preview) + 1;

}  // namespace

QIcon toolIcon(ToolIcon which) {
  // Built once per kind so every button shares one engine and its renderings.
  static std::array<QIcon, kToolIconCount> icons;
  QIcon& icon = icons.at(static_cast<std::size_t>(which));
  if (icon.isNull()) {
    icon = QIcon(new ToolIconEngine(which));
  }
  return icon;
}

}  // namespace kov::gui
