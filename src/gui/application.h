#pragma once
// The start-up routine: the application object set up as the program wants it
// (title, Japanese standard buttons, the UI font), the windows, the event loop.

class QApplication;

namespace kov::gui {

// Title "Kovanta", Qt's own Japanese translations, and "ＭＳ Ｐゴシック" at 12
// pixels through the faces the captions use, so Japanese always renders.
void setUpApplication(QApplication& app);

// The whole program; an exception that escapes is shown, never a silent exit.
int runProgram(int argc, char** argv);

}  // namespace kov::gui
