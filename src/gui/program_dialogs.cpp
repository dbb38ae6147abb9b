/*
 * Creates the long-lived dialogs, each parented to the main window, and ties them together.
 * Caption settings and temporary captions both use the multi-line dialog and the frame editor's
 * state, so both of those must exist before them. The header's member order guarantees this;
 * reordering the members would hand the later dialogs a null editor. Some of the dialogs are
 * registered with the translucency. The "設定" signal opens the editor modally inside a command, and
 * the editor's own requests open the settings dialog and the caption settings.
 */
#include "gui/program_dialogs.h"

#include "app/session.h"
#include "batch/folder_commands.h"
#include "frame/editor_commands.h"
#include "gui/caption_lines_dialog.h"
#include "gui/caption_settings_dialog.h"
#include "gui/command_runner.h"
#include "gui/frame_editor_dialog.h"
#include "gui/main_window_actions.h"
#include "gui/settings_dialog.h"
#include "gui/temporary_captions_dialog.h"
#include "gui/translucency.h"

namespace kov::gui {

ProgramDialogs::ProgramDialogs(QWidget& window, const QWidget& preview, Session& session,
                               CommandRunner& commands, Translucency& translucency,
                               MainWindowActions& actions)
    : m_frameEditor(std::make_unique<FrameEditorDialog>(session, commands, window)),
      m_captionLines(new CaptionLinesDialog(&window)),
      m_settings(std::make_unique<SettingsDialog>(session.dialogs.settings, &window)),
      m_captionSettings(new CaptionSettingsDialog(session, commands, m_frameEditor->editor(),
                                                  *m_captionLines, preview, window)),
      m_temporaryCaptions(new TemporaryCaptionsDialog(session, commands, *m_captionLines,
                                                      &m_frameEditor->editor(), &window)) {
  // Five windows turn translucent with the main window; the temporary caption
  // dialog never does.
  translucency.add(m_frameEditor.get());
  translucency.add(m_captionLines);
  translucency.add(m_settings.get());
  translucency.add(m_captionSettings);

  // "設定": the editor, modal; the main window shows the model afterwards.
  FrameEditorDialog* editor = m_frameEditor.get();
  QObject::connect(
      &actions, &MainWindowActions::frameSettingsRequested, editor, [&session, &commands, editor] {
        // Read before the editor runs, so that a change made while it is open can be spotted
        // afterwards.
        const bool allJpegNames = session.dialogs.settings.allJpegNames();
        commands.runCommand([&] { frameSettingsCommand(session, [editor] { editor->exec(); }); });
        // *.jpeg and *.jpe taken or left from now on: the list follows at once.
        if (session.dialogs.settings.allJpegNames() != allJpegNames)
          commands.runCommand([&] { photoFolderFieldLeft(session); });
      });
  // The editor's request runs the settings dialog modally over it.
  QObject::connect(editor, &FrameEditorDialog::otherSettingsRequested, m_settings.get(),
                   &QDialog::exec);
  QObject::connect(editor, &FrameEditorDialog::captionSettingsRequested, m_captionSettings,
                   &CaptionSettingsDialog::openFor);
}

// Defined here, where the dialog classes are complete, so that the unique_ptr members can delete
// them.
ProgramDialogs::~ProgramDialogs() = default;

}  // namespace kov::gui
