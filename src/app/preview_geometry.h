#pragma once
// The frame scaled into the preview area: the largest size that fits the area's
// client size less a 10-pixel margin all round, margins and anchors scaled alike.

#include "app/main_window_state.h"

namespace kov {

PreviewGeometry previewGeometryFor(const FrameGeometry& frame, int areaWidth, int areaHeight);

}  // namespace kov
