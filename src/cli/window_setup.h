#pragma once
// The main window as the desktop program has it when it has started, without
// a screen: constructed at its design size with the program's places (a place
// that cannot be used said on standard error), kov.ini read (never written),
// and a frame loaded as the window loads it.

#include <string>

namespace kov {

class Host;
struct Session;
struct DialogValues;
struct MainWindowState;

// False when the window cannot be made (its message has been shown). A kov.ini that is there
// but cannot be read is read as an empty one, as on the desktop; `settingsError`, when given,
// then gets its errno (else 0).
bool startWindowWithoutScreen(Session& session, int* settingsError = nullptr);

// Loads the frame file; false when it is missing or rejected. The window's own
// messages go to `host`; a missing file, for which the window would open its
// selection dialog, gets a message of its own, and one that cannot be reached
// says why.
bool loadFrame(Session& session, const std::string& path);

}  // namespace kov
