#pragma once
// The move-and-resize grips: attached to a widget, an invisible box 7 pixels
// larger on every side surrounds it with eight small grip squares. Dragging the
// box (or the widget, whose mouse events the owner passes on) moves the widget;
// dragging a grip resizes it. The arithmetic is in app/grip_geometry.h.

#include <QPointer>
#include <QWidget>
#include <array>

namespace kov::gui {

class ResizeGrip;

class ResizeControl : public QWidget {
  Q_OBJECT
 public:
  explicit ResizeControl(QWidget* parent = nullptr);
  ~ResizeControl() override;

  // Attaches to `control`; nothing, or a widget without a parent, detaches.
  // Giving the component another parent detaches it too.
  void setControl(QWidget* control);
  QWidget* control() const { return m_control; }
  bool dragging() const { return m_dragging; }
  // Grip 0 (top-left) to 7 (left), clockwise.
  QWidget* grip(int index) const;

  // The attached widget's mouse events passed on, in its own coordinates: a
  // left-button drag moves it like a drag of the box.
  void forwardPress(const QMouseEvent& event);
  void forwardMove(const QMouseEvent& event);
  void forwardRelease(const QMouseEvent& event);

  // Hiding the component hides its grips too.
  void setVisible(bool visible) override;

 signals:
  // Sent first on every mouse event handled, received or passed on; `grip` is
  // 0 to 7, or 8 for the box and the attached widget.
  void mousePressed(int grip, Qt::MouseButton button, QPoint position);
  void mouseMoved(int grip, QPoint position);
  void mouseReleased(int grip, Qt::MouseButton button, QPoint position);

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  friend class ResizeGrip;
  void press(int grip, Qt::MouseButton button, QPoint position);
  void move(int grip, QPoint position);
  void release(int grip, Qt::MouseButton button, QPoint position);
  void dragTo(int grip, QPoint position);
  void followControl();
  void showGrips();
  void hideGrips();

  QPointer<QWidget> m_control;
  std::array<QPointer<ResizeGrip>, 8> m_grips;
  QPoint m_start;
  bool m_dragging = false;
  bool m_busy = false;  // a handler called first may let events run meanwhile
  bool m_attaching = false;
};

}  // namespace kov::gui
