#include "app/grip_geometry.h"

namespace kov {

namespace {

struct GripRow {
  GripFactors factors;
  int placeX, placeY;  // multiples of half the box's free width and height
};

constexpr std::array<GripRow, kGripCount + 1> kGrips = {{
    {{1, 1, -1, -1}, 0, 0},  // top-left
    {{0, 1, 0, -1}, 1, 0},   // top
    {{0, 1, 1, -1}, 2, 0},   // top-right
    {{0, 0, 1, 0}, 2, 1},    // right
    {{0, 0, 1, 1}, 2, 2},    // bottom-right
    {{0, 0, 0, 1}, 1, 2},    // bottom
    {{1, 0, -1, 1}, 0, 2},   // bottom-left
    {{1, 0, -1, 0}, 0, 1},   // left
    {{1, 1, 0, 0}, 0, 0},    // the box: moves
}};

}  // namespace

GripFactors gripFactors(int grip) { return kGrips[std::size_t(grip)].factors; }

GripRect marginBox(const GripRect& control) {
  return {control.left - kGripMargin, control.top - kGripMargin, control.width + 2 * kGripMargin,
          control.height + 2 * kGripMargin};
}

GripRect gripSquare(const GripRect& box, int grip) {
  const GripRow& row = kGrips[std::size_t(grip)];
  // Half the free extent times 0, 1 or 2, truncated toward zero like the integer division.
  return {box.left + (box.width - 8) * row.placeX / 2, box.top + (box.height - 8) * row.placeY / 2,
          kGripSize, kGripSize};
}

GripRect draggedControl(const GripRect& control, int grip, int dx, int dy) {
  const GripFactors f = gripFactors(grip);
  return {control.left + dx * f.left, control.top + dy * f.top, control.width + dx * f.width,
          control.height + dy * f.height};
}

}  // namespace kov
