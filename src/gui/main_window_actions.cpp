/*
 * Wires each of the main window's buttons to a core command when the window's actions are built.
 * Every command button first leaves the photo folder field, so that what was typed there is taken
 * in, and then runs its command through the window's runCommand on the window's session. "設定"
 * emits frameSettingsRequested instead of running a command itself, and the exit button only
 * closes the window.
 */
#include "gui/main_window_actions.h"

#include <QAbstractButton>

#include "app/session.h"
#include "batch/batch_driver.h"
#include "batch/folder_commands.h"
#include "batch/window_commands.h"
#include "frame/frame_preview.h"
#include "gui/main_window.h"
#include "ui_main_window.h"

namespace kov::gui {

MainWindowActions::MainWindowActions(MainWindow& window) : m_window(window) {
  Ui::MainWindow& ui = window.ui();
  connectButton(ui.newWorkButton, newWorkCommand);
  connectButton(ui.choosePhotosButton, choosePhotoFolder);
  connectButton(ui.photoFolderBrowseButton, photoFolderBrowseButton);
  connectButton(ui.outputFolderBrowseButton, outputFolderBrowseButton);
  connectButton(ui.chooseFrameButton, selectFrameCommand);
  connectButton(ui.highQualityPreviewButton, highQualityPreviewCommand);
  connectButton(ui.onePhotoButton, onePhotoCommand);
  connectButton(ui.skipButton, skipCommand);
  // wholeFolderRun returns a value, which this button discards.
  connectButton(ui.wholeFolderButton, [](Session& s) { (void)wholeFolderRun(s); });
  connectButton(ui.abortButton, abortCommand);
  connect(ui.frameSettingsButton, &QAbstractButton::clicked, this, [this] {
    m_window.leavePhotoFolderField();
    emit frameSettingsRequested();
  });
  // Exit only asks the window to close; the window's overridden closeEvent decides what happens
  // then.
  connect(ui.exitButton, &QAbstractButton::clicked, &window, &QWidget::close);
}

void MainWindowActions::connectButton(QObject* button,
                                      const std::function<void(Session&)>& command) {
  connect(static_cast<QAbstractButton*>(button), &QAbstractButton::clicked, this,
          [this, command] {
            m_window.leavePhotoFolderField();
            m_window.runCommand([&] { command(m_window.session()); });
          });
}

}  // namespace kov::gui
