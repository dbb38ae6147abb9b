#pragma once
// A way to run a command of the core, as the main window does it: no resizing
// meanwhile, no exception escapes, and the controls show the model afterwards.
// The dialogs are given this instead of the main window itself.

#include <functional>

namespace kov::gui {

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual void runCommand(const std::function<void()>& command) = 0;
};

}  // namespace kov::gui
