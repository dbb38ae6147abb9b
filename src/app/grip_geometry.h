#pragma once
// The arithmetic of the move-and-resize grips: the margin box around the control,
// where the eight grips sit on it, and how a drag of a grip or of the box itself
// changes the control. Numbers only; the grip widget applies them.

#include <array>

namespace kov {

struct GripRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const GripRect&) const = default;
};

// Grips 0 to 7 run clockwise from the top-left corner; 8 stands for the box itself,
// whose drag moves the control.
inline constexpr int kGripCount = 8;
inline constexpr int kMoveGrip = 8;
inline constexpr int kGripMargin = 7;
inline constexpr int kGripSize = 7;

// How a mouse movement (dx, dy) changes the control's left, top, width and height: each
// is added dx (or dy) times its factor.
struct GripFactors {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
GripFactors gripFactors(int grip);

// The control's bounds grown by the margin on every side.
GripRect marginBox(const GripRect& control);
// Grip `grip`'s square on the margin box `box`.
GripRect gripSquare(const GripRect& box, int grip);
// The control after grip `grip` (or kMoveGrip) was dragged by (dx, dy). A size may come
// out negative; the widget toolkit stops it at zero.
GripRect draggedControl(const GripRect& control, int grip, int dx, int dy);

}  // namespace kov
