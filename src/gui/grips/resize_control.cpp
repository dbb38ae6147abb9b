/*
 * Implements the move-and-resize box: a ResizeControl fitted around an attached widget, plus eight
 * ResizeGrip squares placed beside that widget in the same parent. Mouse events from the box, from
 * the grips and those forwarded from the attached widget all go into press, move and release. Each
 * of these emits its signal first and then, for a left-button drag, calls dragTo. dragTo gets the
 * widget's new geometry from draggedControl, refits the box with followControl and places the
 * grips again. m_busy stops one handler from running inside another, and m_attaching marks the
 * parent change that setControl makes itself.
 */
#include "gui/grips/resize_control.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/grip_geometry.h"

namespace kov::gui {

namespace {

// Indexed by grip number; opposite corners and opposite edges share a cursor, so the second four
// entries repeat the first four.
constexpr Qt::CursorShape kGripCursors[kGripCount] = {
    Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
    Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
};

// Field-by-field conversions, so the geometry functions work on GripRect and never see a QRect.
GripRect gripRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect qRect(const GripRect& r) { return {r.left, r.top, r.width, r.height}; }

}  // namespace

// One grip square: black with a white outline; its mouse events go to the owner.
class ResizeGrip : public QWidget {
 public:
  // Made without a parent and hidden; showGrips puts it into the attached widget's parent before
  // it is first shown.
  ResizeGrip(ResizeControl& owner, int index) : m_owner(owner), m_index(index) {
    resize(kGripSize, kGripSize);
    setCursor(kGripCursors[index]);
    setMouseTracking(true);
    hide();
  }

 protected:
  // White over the whole square, then black inset by one pixel on each side, which leaves a
  // one-pixel white outline.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), Qt::black);
  }
  void mousePressEvent(QMouseEvent* e) override {
    m_owner.press(m_index, e->button(), e->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override { m_owner.move(m_index, e->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    m_owner.release(m_index, e->button(), e->position().toPoint());
  }

 private:
  ResizeControl& m_owner;
  int m_index;
};

ResizeControl::ResizeControl(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SizeAllCursor);
  setMouseTracking(true);
  for (int i = 0; i < kGripCount; ++i) m_grips[std::size_t(i)] = new ResizeGrip(*this, i);
  hide();
}

// After showGrips the grips are siblings, not children, so deleting this widget would not delete
// them. A grip that its parent already deleted reads as null here, and deleting null does nothing.
ResizeControl::~ResizeControl() {
  // The grips live beside the component, in its parent, or nowhere yet.
  for (const QPointer<ResizeGrip>& g : m_grips) delete g.data();
}

QWidget* ResizeControl::grip(int index) const { return m_grips[std::size_t(index)]; }

void ResizeControl::setControl(QWidget* control) {
  if (!control || !control->parentWidget()) {
    m_control = nullptr;
    hide();
    return;
  }
  // Brackets the setParent call so that event() does not treat the ParentChange it causes as a
  // detach.
  m_attaching = true;
  if (parentWidget() != control->parentWidget()) setParent(control->parentWidget());
  m_attaching = false;
  m_control = control;
  m_dragging = false;
  followControl();
  show();
  showGrips();
  // The widget is raised above the box so that clicks inside the widget reach the widget, which
  // passes them on. The grips are raised above both, so they take clicks wherever they overlap the
  // widget.
  control->raise();
  for (const QPointer<ResizeGrip>& g : m_grips) g->raise();
}

void ResizeControl::setVisible(bool visible) {
  QWidget::setVisible(visible);
  if (!visible) hideGrips();
}

bool ResizeControl::event(QEvent* event) {
  // Only a parent change made from outside setControl lands here; the box would then no longer
  // share a parent with the widget.
  if (event->type() == QEvent::ParentChange && !m_attaching) {
    m_control = nullptr;
    hide();
  }
  return QWidget::event(event);
}

void ResizeControl::mousePressEvent(QMouseEvent* e) {
  press(kMoveGrip, e->button(), e->position().toPoint());
}
void ResizeControl::mouseMoveEvent(QMouseEvent* e) { move(kMoveGrip, e->position().toPoint()); }
void ResizeControl::mouseReleaseEvent(QMouseEvent* e) {
  release(kMoveGrip, e->button(), e->position().toPoint());
}

void ResizeControl::forwardPress(const QMouseEvent& e) {
  press(kMoveGrip, e.button(), e.position().toPoint());
}
void ResizeControl::forwardMove(const QMouseEvent& e) { move(kMoveGrip, e.position().toPoint()); }
void ResizeControl::forwardRelease(const QMouseEvent& e) {
  release(kMoveGrip, e.button(), e.position().toPoint());
}

// The signal goes out before the m_busy check, so listeners see every event, even one dropped as
// nested. Only the left button starts a drag. A move drag hides the grips until release.
void ResizeControl::press(int grip, Qt::MouseButton button, QPoint position) {
  emit mousePressed(grip, button, position);
  if (m_busy) return;
  m_busy = true;
  if (button == Qt::LeftButton) {
    m_dragging = true;
    m_start = position;
    if (grip == kMoveGrip) hideGrips();
    dragTo(grip, position);
  }
  m_busy = false;
}

void ResizeControl::move(int grip, QPoint position) {
  emit mouseMoved(grip, position);
  if (m_busy || !m_dragging) return;
  m_busy = true;
  dragTo(grip, position);
  m_busy = false;
}

void ResizeControl::release(int grip, Qt::MouseButton button, QPoint position) {
  emit mouseReleased(grip, button, position);
  // A release with no drag under way, for example one after a right-button press, only emits the
  // signal.
  if (m_busy || !m_dragging) return;
  m_busy = true;
  dragTo(grip, position);
  if (grip == kMoveGrip) showGrips();
  m_dragging = false;
  m_busy = false;
}

// The position is relative to the widget that moves with the mouse, so the
// start is never updated: the difference is the way travelled since the last event.
void ResizeControl::dragTo(int grip, QPoint position) {
  // If the widget is detached or deleted (the QPointer reads null), nothing moves. Example: press
  // at (10,10) and a move to (15,10) give d = (5,0). The box follows the widget 5 pixels right, so
  // the mouse is back at (10,10) in box coordinates.
  if (!m_control) return;
  const QPoint d = position - m_start;
  m_control->setGeometry(
      qRect(draggedControl(gripRect(m_control->geometry()), grip, d.x(), d.y())));
  followControl();
  if (grip != kMoveGrip) showGrips();
}

void ResizeControl::followControl() {
  if (m_control) setGeometry(qRect(marginBox(gripRect(m_control->geometry()))));
}

void ResizeControl::showGrips() {
  const GripRect box = gripRect(geometry());
  for (int i = 0; i < kGripCount; ++i) {
    ResizeGrip* g = m_grips[std::size_t(i)];
    // On first showing, each grip is moved into the box's parent, so gripSquare's rectangles share
    // coordinates with the widget's geometry.
    if (g->parentWidget() != parentWidget()) g->setParent(parentWidget());
    g->setGeometry(qRect(gripSquare(box, i)));
    g->show();
  }
}

void ResizeControl::hideGrips() {
  for (const QPointer<ResizeGrip>& g : m_grips)
    if (g) g->hide();
}

}  // namespace kov::gui
