#pragma once
// The temporary caption change (文字列設定(一時的変更)): opened by a release over
// the main window's title image, it changes the three caption texts for the
// following photos without touching the frame file. It has no close box:
// "閉じる" (or a close the window manager sends anyway) applies the texts and
// leaves, and the main window then remembers the change. "名簿..." chooses the name list whose
// columns the captions' placeholders take; a line lists the placeholders.

#include <QDialog>
#include <memory>

namespace Ui {
class TemporaryCaptionsDialog;
}

namespace kov {
class FrameEditorState;
struct Session;
}  // namespace kov

namespace kov::gui {

class CaptionLinesDialog;
class CommandRunner;

class TemporaryCaptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // `editor`: the frame editor's model, whose modified flag the change leaves
  // clear; none while the program has no editor. `window`: the main window.
  TemporaryCaptionsDialog(Session& session, CommandRunner& commands, CaptionLinesDialog& lines,
                          FrameEditorState* editor, QWidget* window);
  ~TemporaryCaptionsDialog() override;

  // The main window's title released: the fields from the captions, then shown
  // modally (not while a command runs).
  void openFromMainWindow();

  Ui::TemporaryCaptionsDialog& ui() { return *m_ui; }

 public slots:
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void applyTexts();
  // The name list's file name beside "名簿...".
  void showNameList();
  void closeClicked();

  std::unique_ptr<Ui::TemporaryCaptionsDialog> m_ui;
  Session& m_session;
  CommandRunner& m_commands;
  CaptionLinesDialog& m_lines;
  FrameEditorState* m_editor;
};

}  // namespace kov::gui
