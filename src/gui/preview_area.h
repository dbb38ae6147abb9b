#pragma once
// The preview area: the frame preview with the photo in it, the hidden overlay
// and the three caption images laid over it where the core places them. Only
// the title image answers the mouse (a release of any button).

#include <QImage>
#include <QLabel>
#include <QScrollArea>

namespace kov::gui {

// A caption image: its picture with the see-through colour left out.
class CaptionImageView : public QWidget {
  Q_OBJECT
 public:
  explicit CaptionImageView(QWidget* parent) : QWidget(parent) {}
  void setPicture(const QImage& picture);
  const QImage& picture() const { return m_picture; }

 signals:
  void released();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage m_picture;
};

class PreviewArea : public QScrollArea {
  Q_OBJECT
 public:
  explicit PreviewArea(QWidget* parent = nullptr);

  void setFramePicture(const QImage& picture);
  void setOverlayPicture(const QImage& picture);
  void setCaptionPicture(int caption, const QImage& picture);
  // `left` and `top` in the area's client coordinates, as the core places them.
  void placeCaption(int caption, int left, int top);

  // The client size the core lays the preview out for (the border excluded).
  QSize clientSize() const;
  int scrollX() const;
  int scrollY() const;

  const QImage& framePicture() const { return m_framePicture; }
  CaptionImageView* captionView(int caption) const { return m_captions[caption]; }
  QWidget* canvas() const { return m_canvas; }

 signals:
  void titleReleased();
  void scrolled();

 private:
  QWidget* m_canvas;
  QLabel* m_frame;
  QLabel* m_overlay;
  CaptionImageView* m_captions[3];
  QImage m_framePicture;
};

}  // namespace kov::gui
