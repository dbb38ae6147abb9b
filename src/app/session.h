#pragma once
// What the commands work on for the whole run: the main window's state, the
// values the dialogs hold and the host they talk through. The desktop program
// keeps one; every worker of kovanta-batch has its own.

#include "app/dialog_values.h"
#include "app/main_window_state.h"

namespace kov {

class Host;

struct Session {
  explicit Session(Host& h) : host(h) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  MainWindowState state;
  DialogValues dialogs{state};
  Host& host;
};

}  // namespace kov
