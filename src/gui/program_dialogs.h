#pragma once
// The windows that live as long as the program, created once, right after the
// main window, in the start-up order: frame settings editor, multi-line input,
// settings, caption settings, temporary captions. They keep what they
// show between showings.

#include <memory>

class QWidget;

namespace kov {
struct Session;
}

namespace kov::gui {

class CaptionLinesDialog;
class CaptionSettingsDialog;
class CommandRunner;
class FrameEditorDialog;
class MainWindowActions;
class SettingsDialog;
class TemporaryCaptionsDialog;
class Translucency;

class ProgramDialogs {
 public:
  // `window`: the main window, their parent; `preview`: its preview area;
  // `actions`: its buttons, whose "設定" opens the editor.
  ProgramDialogs(QWidget& window, const QWidget& preview, Session& session, CommandRunner& commands,
                 Translucency& translucency, MainWindowActions& actions);
  ~ProgramDialogs();

  FrameEditorDialog& frameEditor() { return *m_frameEditor; }
  CaptionLinesDialog& captionLines() { return *m_captionLines; }
  SettingsDialog& settings() { return *m_settings; }
  CaptionSettingsDialog& captionSettings() { return *m_captionSettings; }
  TemporaryCaptionsDialog& temporaryCaptions() { return *m_temporaryCaptions; }

 private:
  std::unique_ptr<FrameEditorDialog> m_frameEditor;
  CaptionLinesDialog* m_captionLines;  // a child of the main window, which deletes it
  std::unique_ptr<SettingsDialog> m_settings;
  CaptionSettingsDialog* m_captionSettings;      // a child of the main window
  TemporaryCaptionsDialog* m_temporaryCaptions;  // likewise
};

}  // namespace kov::gui
