#include "gui/grips/resize_control.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace kov {
namespace {

using gui::ResizeControl;

// A widget that passes its mouse events on to the grips, as the caption dialog's
// images do while the grips are attached to them.
class ForwardingWidget : public QWidget {
 public:
  ForwardingWidget(QWidget* parent, ResizeControl& grips) : QWidget(parent), m_grips(grips) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override { m_grips.forwardPress(*e); }
  void mouseMoveEvent(QMouseEvent* e) override { m_grips.forwardMove(*e); }
  void mouseReleaseEvent(QMouseEvent* e) override { m_grips.forwardRelease(*e); }

 private:
  ResizeControl& m_grips;
};

// A widget at (100, 50), 80 x 20 on a shown page with the grips attached. The
// mouse acts on the page's window, which hands each event to the widget under
// the pointer or holding the mouse, as a real pointer does; positions are in
// the page's coordinates, so they stay put while the widgets move under them.
struct Page {
  QWidget page;
  ResizeControl grips{&page};
  ForwardingWidget control{&page, grips};
  Page() {
    page.resize(400, 300);
    control.setGeometry(100, 50, 80, 20);
    page.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    grips.setControl(&control);
  }
  void press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(page.windowHandle(), button, {}, at);
  }
  void moveTo(QPoint at) { QTest::mouseMove(page.windowHandle(), at); }
  void release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(page.windowHandle(), button, {}, at);
  }
  void drag(QPoint from, QPoint by) {
    press(from);
    moveTo(from + by / 2);
    moveTo(from + by);
    release(from + by);
  }
  bool gripsVisible() const {
    bool all = true, none = true;
    for (int i = 0; i < 8; ++i) (grips.grip(i)->isVisible() ? none : all) = false;
    EXPECT_TRUE(all || none);
    return all;
  }
  // Each grip where the margin box puts it.
  void expectGripsAround(const QRect& control) const {
    const QRect box = control.adjusted(-7, -7, 7, 7);
    EXPECT_EQ(grips.geometry(), box);
    const int w = box.width() - 8, h = box.height() - 8;
    const QPoint places[8] = {{0, 0}, {w / 2, 0}, {w, 0}, {w, h / 2},
                              {w, h}, {w / 2, h}, {0, h}, {0, h / 2}};
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(grips.grip(i)->geometry(), QRect(box.topLeft() + places[i], QSize(7, 7)))
          << "grip " << i;
  }
};

TEST(ResizeControl, AttachingSurroundsTheWidgetWithTheMarginAndTheGrips) {
  Page p;
  EXPECT_EQ(p.grips.geometry(), QRect(93, 43, 94, 34));
  EXPECT_EQ(p.grips.grip(0)->geometry(), QRect(93, 43, 7, 7));
  EXPECT_EQ(p.grips.grip(4)->geometry(), QRect(93 + 86, 43 + 26, 7, 7));
  p.expectGripsAround(p.control.geometry());
  EXPECT_TRUE(p.grips.isVisible());
  EXPECT_TRUE(p.gripsVisible());
  EXPECT_EQ(p.grips.cursor().shape(), Qt::SizeAllCursor);
  const Qt::CursorShape cursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                      Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                      Qt::SizeBDiagCursor, Qt::SizeHorCursor};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.grips.grip(i)->cursor().shape(), cursors[i]) << i;
  // The grips lie over the widget, which lies over the box.
  EXPECT_EQ(p.page.childAt(182, 72), p.grips.grip(4));  // also the widget's last pixel
  EXPECT_EQ(p.page.childAt(120, 60), &p.control);
  EXPECT_EQ(p.page.childAt(120, 45), &p.grips);

  // A grip is black inside a white outline.
  const QImage grip = p.grips.grip(0)->grab().toImage();
  EXPECT_EQ(grip.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(grip.pixelColor(6, 3), QColor(Qt::white));
  EXPECT_EQ(grip.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(grip.pixelColor(5, 5), QColor(Qt::black));
}

TEST(ResizeControl, DetachingHidesEverything) {
  QWidget other;  // outlives the page's component once it has become its parent
  Page p;
  p.grips.setControl(nullptr);
  EXPECT_FALSE(p.grips.isVisible());
  EXPECT_FALSE(p.gripsVisible());
  p.grips.setControl(&p.control);
  p.grips.setParent(&other);  // another parent detaches too
  EXPECT_EQ(p.grips.control(), nullptr);
  EXPECT_FALSE(p.gripsVisible());
  QWidget orphan;
  p.grips.setControl(&orphan);  // nothing to live in
  EXPECT_EQ(p.grips.control(), nullptr);
}

TEST(ResizeControl, ARightButtonPressIsReportedButStartsNoDrag) {
  Page p;
  QSignalSpy pressed(&p.grips, &ResizeControl::mousePressed);
  p.press({120, 45}, Qt::RightButton);
  ASSERT_EQ(pressed.count(), 1);
  EXPECT_EQ(pressed[0][0].toInt(), 8);
  EXPECT_EQ(pressed[0][1].value<Qt::MouseButton>(), Qt::RightButton);
  EXPECT_EQ(pressed[0][2].toPoint(), QPoint(27, 2));
  EXPECT_FALSE(p.grips.dragging());
  p.moveTo({135, 80});
  p.release({135, 80}, Qt::RightButton);
  EXPECT_EQ(p.control.geometry(), QRect(100, 50, 80, 20));
  EXPECT_TRUE(p.gripsVisible());
}

TEST(ResizeControl, DraggingTheBoxHidesTheGripsMovesTheWidgetAndTheReleaseShowsThem) {
  Page p;
  QSignalSpy moved(&p.grips, &ResizeControl::mouseMoved);
  // The handlers are called before the press is handled.
  bool draggingWhenPressed = true;
  QObject::connect(&p.grips, &ResizeControl::mousePressed,
                   [&] { draggingWhenPressed = p.grips.dragging() || !p.gripsVisible(); });
  p.press({120, 45});
  EXPECT_FALSE(draggingWhenPressed);
  EXPECT_TRUE(p.grips.dragging());
  EXPECT_FALSE(p.gripsVisible());
  p.moveTo({125, 47});
  p.moveTo({130, 50});  // a second step: only the way since the first counts
  EXPECT_EQ(p.control.geometry(), QRect(110, 55, 80, 20));
  EXPECT_FALSE(p.gripsVisible());
  EXPECT_GE(moved.count(), 2);  // the moves are reported too
  p.release({130, 50});
  EXPECT_FALSE(p.grips.dragging());
  EXPECT_EQ(p.control.geometry(), QRect(110, 55, 80, 20));
  EXPECT_TRUE(p.gripsVisible());
  p.expectGripsAround(p.control.geometry());
}

TEST(ResizeControl, DraggingTheWidgetItselfMovesIt) {
  Page p;
  p.press({120, 60});
  EXPECT_FALSE(p.gripsVisible());
  p.moveTo({130, 65});
  p.moveTo({150, 40});
  p.release({150, 40});
  EXPECT_EQ(p.control.geometry(), QRect(130, 30, 80, 20));
  EXPECT_TRUE(p.gripsVisible());
  p.expectGripsAround(p.control.geometry());
}

TEST(ResizeControl, DraggingTheCornerGripsBy10And5) {
  {
    Page p;  // bottom-right: the size grows, the top-left corner stays
    p.drag({182, 72}, {10, 5});
    EXPECT_EQ(p.control.geometry(), QRect(100, 50, 90, 25));
    EXPECT_TRUE(p.gripsVisible());
    p.expectGripsAround(p.control.geometry());
  }
  {
    Page p;  // top-left: the edges follow, the size shrinks
    p.drag({96, 46}, {10, 5});
    EXPECT_EQ(p.control.geometry(), QRect(110, 55, 70, 15));
    EXPECT_TRUE(p.gripsVisible());
    p.expectGripsAround(p.control.geometry());
  }
}

}  // namespace
}  // namespace kov
