#pragma once
// The program's windows besides the main window: created once, in the start-up
// order, and kept for the whole run (they keep what they show between showings).

#include <memory>

namespace kov::gui {

class FrameEditorDialog;
class MainWindow;
class MainWindowActions;
class SettingsDialog;

class ProgramDialogs {
 public:
  ProgramDialogs(MainWindow& window, MainWindowActions& actions);
  ~ProgramDialogs();

  FrameEditorDialog& frameEditor() { return *m_frameEditor; }
  SettingsDialog& settings() { return *m_settings; }

 private:
  // In the start-up order: the frame editor, the multi-line input (to come), the
  // settings, the caption settings (to come), the temporary captions (to come).
  std::unique_ptr<FrameEditorDialog> m_frameEditor;
  std::unique_ptr<SettingsDialog> m_settings;
};

}  // namespace kov::gui
