#pragma once
// Where a frame file's captions, trimming and line spacing go in the windows' values.

#include "document/frame_definition.h"

namespace kov {

struct DialogValues;
struct MainWindowState;

// Hands what a frame file says about captions, trimming and line spacing to the
// places that hold them, before the check decides on the file: the main window
// moves the settings' line spacing (and its factor), the editor the caption
// dialog's; both fill the temporary caption texts.
void handFrameToHolders(const FrameDefinition& frame, FrameContext context, DialogValues& values,
                        MainWindowState& window);

}  // namespace kov
