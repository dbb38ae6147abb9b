/*
 * Builds the preview as a scroll area over a fixed-size canvas that holds, from bottom to top, the
 * frame label, a hidden overlay label and three caption views. The canvas takes the frame
 * picture's size, so scroll bars appear when the frame is larger than the area. Captions are
 * placed in client coordinates and shifted by the current scroll offsets into canvas coordinates.
 * Because scrolling changes that mapping, the area emits scrolled whenever either scroll bar
 * moves.
 */
#include "gui/preview_area.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "batch/window_commands.h"

namespace kov::gui {

void CaptionImageView::setPicture(const QImage& picture) {
  m_picture = picture;
  // The view takes the picture's size, so the clickable region of the title is exactly its image.
  resize(picture.size());
  update();
}

void CaptionImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, m_picture);
}

void CaptionImageView::mouseReleaseEvent(QMouseEvent* event) {
  // Accepted so that the release stops here and does not travel on to the canvas beneath.
  event->accept();
  emit released();
}

PreviewArea::PreviewArea(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setBackgroundRole(QPalette::Dark);
  m_canvas = new QWidget;
  m_frame = new QLabel(m_canvas);
  m_overlay = new QLabel(m_canvas);
  m_overlay->hide();
  for (auto*& view : m_captions) view = new CaptionImageView(m_canvas);
  // Only the title reacts to the mouse; the others let it through.
  m_captions[1]->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_captions[2]->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_captions[0]->setToolTip(QStringLiteral("クリックすると文字列を変更出来ます"));
  connect(m_captions[0], &CaptionImageView::released, this, &PreviewArea::titleReleased);
  // The window's menu ("Kovanta について") is offered outside the preview only: over the
  // title the right button, like any other, opens the temporary captions.
  setContextMenuPolicy(Qt::PreventContextMenu);
  m_captions[0]->setContextMenuPolicy(Qt::PreventContextMenu);
  setWidget(m_canvas);
  // Not resizable: the canvas keeps the frame's size instead of stretching to the viewport, so the
  // scroll bars follow the frame.
  setWidgetResizable(false);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &PreviewArea::scrolled);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewArea::scrolled);
}

void PreviewArea::setFramePicture(const QImage& picture) {
  m_framePicture = picture;
  m_frame->setPixmap(QPixmap::fromImage(picture));
  m_frame->resize(picture.size());
  m_canvas->resize(picture.size());
}

void PreviewArea::setOverlayPicture(const QImage& picture) {
  m_overlay->setPixmap(QPixmap::fromImage(picture));
  m_overlay->resize(picture.size());
}

void PreviewArea::setCaptionPicture(int caption, const QImage& picture) {
  m_captions[caption]->setPicture(picture);
}

void PreviewArea::placeCaption(int caption, int left, int top) {
  // Example: with the view scrolled 40 pixels to the right, a caption the core puts at left 10
  // lands at canvas x 50, which shows at x 10 in the viewport.
  m_captions[caption]->move(left + scrollX(), top + scrollY());
  // Raised so that the caption placed last lies over the other captions and over the frame.
  m_captions[caption]->raise();
}

QSize PreviewArea::clientSize() const {
  // The border is taken off both sides of each dimension: with a border of 2, a 400 by 300 area
  // gives 396 by 296.
  return size() - QSize(2 * kPreviewAreaBorder, 2 * kPreviewAreaBorder);
}

int PreviewArea::scrollX() const { return horizontalScrollBar()->value(); }
int PreviewArea::scrollY() const { return verticalScrollBar()->value(); }

}  // namespace kov::gui
