#include "gui/program_dialogs.h"

#include "app/session.h"
#include "frame/editor_commands.h"
#include "gui/caption_lines_dialog.h"
#include "gui/caption_settings_dialog.h"
#include "gui/frame_editor_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_actions.h"
#include "gui/settings_dialog.h"
#include "gui/temporary_captions_dialog.h"
#include "gui/translucency.h"

namespace kov::gui {

ProgramDialogs::ProgramDialogs(MainWindow& window, MainWindowActions& actions)
    : m_frameEditor(std::make_unique<FrameEditorDialog>(window)),
      m_captionLines(new CaptionLinesDialog(&window)),
      m_settings(std::make_unique<SettingsDialog>(window.session().dialogs.settings, &window)),
      m_captionSettings(
          new CaptionSettingsDialog(window, m_frameEditor->editor(), *m_captionLines)),
      m_temporaryCaptions(
          new TemporaryCaptionsDialog(window, *m_captionLines, &m_frameEditor->editor())) {
  // Five windows turn translucent with the main window; the temporary caption
  // dialog never does.
  window.translucency().add(m_frameEditor.get());
  window.translucency().add(m_captionLines);
  window.translucency().add(m_settings.get());
  window.translucency().add(m_captionSettings);

  // "設定": the editor, modal; the main window shows the model afterwards.
  FrameEditorDialog* editor = m_frameEditor.get();
  actions.setFrameSettingsHandler([&window, editor] {
    window.runCommand(
        [&] { frameSettingsCommand(window.session(), [editor] { editor->exec(); }); });
  });
  SettingsDialog* settings = m_settings.get();
  editor->setOtherSettingsHandler([settings] { settings->exec(); });
  CaptionSettingsDialog* captions = m_captionSettings;
  editor->setCaptionSettingsHandler(
      [captions](const CaptionDialogOpening& opening) { captions->openFor(opening); });
  QObject::connect(&window, &MainWindow::titleCaptionReleased, m_temporaryCaptions,
                   &TemporaryCaptionsDialog::openFromMainWindow);
}

ProgramDialogs::~ProgramDialogs() = default;

}  // namespace kov::gui
