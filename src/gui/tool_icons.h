#pragma once
// The pictures of the main window's buttons, drawn by the program itself so
// they look the same on every desktop.

#include <QIcon>

namespace kov::gui {

enum class ToolIcon { New, Folder, Frame, Gear, Play, PlayOne, Skip, Stop, Exit, Preview };

// Needs a QGuiApplication. The icon is drawn afresh for each size and device
// pixel ratio asked for, so it stays sharp on high-density screens.
QIcon toolIcon(ToolIcon which);

}  // namespace kov::gui
