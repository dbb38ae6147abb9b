#pragma once
// Which part of a photo the frame's window keeps where the photo is taller than the window.

namespace kov {

// The frame editor's three radio buttons.
enum class TrimmingReference { Top = 1, Centre = 2, Bottom = 3 };

}  // namespace kov
