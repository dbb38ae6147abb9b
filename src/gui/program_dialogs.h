#pragma once
// The windows that live as long as the program, created once, right after the
// main window, in this order: frame settings editor, multi-line input,
// settings, caption settings, temporary captions. Each is a child of the main
// window, which deletes them.

namespace kov::gui {

class CaptionLinesDialog;
class MainWindow;
class TemporaryCaptionsDialog;

class ProgramDialogs {
 public:
  explicit ProgramDialogs(MainWindow& window);

  CaptionLinesDialog& captionLines() { return *m_captionLines; }
  TemporaryCaptionsDialog& temporaryCaptions() { return *m_temporaryCaptions; }

 private:
  CaptionLinesDialog* m_captionLines;
  TemporaryCaptionsDialog* m_temporaryCaptions;
};

}  // namespace kov::gui
