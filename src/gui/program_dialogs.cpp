#include "gui/program_dialogs.h"

#include "gui/caption_lines_dialog.h"
#include "gui/main_window.h"
#include "gui/temporary_captions_dialog.h"
#include "gui/translucency.h"

namespace kov::gui {

ProgramDialogs::ProgramDialogs(MainWindow& window)
    : m_captionLines(new CaptionLinesDialog(&window)),
      m_temporaryCaptions(new TemporaryCaptionsDialog(window, *m_captionLines, nullptr)) {
  // The multi-line input turns translucent with the main window; the temporary
  // caption dialog never does.
  window.translucency().add(m_captionLines);
  QObject::connect(&window, &MainWindow::titleCaptionReleased, m_temporaryCaptions,
                   &TemporaryCaptionsDialog::openFromMainWindow);
}

}  // namespace kov::gui
