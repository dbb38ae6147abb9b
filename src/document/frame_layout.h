#pragma once
// Where a frame's parts lie, in frame pixels: what the window shows scaled and an output is made at.

namespace kov {

// A frame's size, its photo window, the margins around it and the caption anchors.
struct FrameLayout {
  int width = 0;
  int height = 0;
  int photoWidth = 0;
  int photoHeight = 0;
  int leftMargin = 0;
  int rightMargin = 0;
  int topMargin = 0;
  int bottomMargin = 0;
  int titleX = 0, titleY = 0;
  int dateX = 0, dateY = 0;
  int otherX = 0, otherY = 0;
};

// The frame accepted last, in frame pixels. A width or height of 0 means there
// is no frame.
struct FrameGeometry : FrameLayout {
  bool hasAlpha = false;
};

}  // namespace kov
