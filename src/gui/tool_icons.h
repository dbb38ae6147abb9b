#pragma once
// The pictures of the windows' buttons: SVG files in the tool_icons resource, set in
// the forms (with a desktop theme's icon where it has one of the same meaning).

namespace kov::gui {

// Call before a form that shows them is set up. A static library's resources are
// not registered by themselves: nothing pulls their object file into the program.
void registerToolIcons();

}  // namespace kov::gui
