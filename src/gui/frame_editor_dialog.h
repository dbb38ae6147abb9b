#pragma once
// The frame settings editor ("フレーム設定"): the measure fields laid out as a
// picture of the frame, the trimming choice and the file commands. It shows the
// editor model and the dialog values; every edit goes to them at once, every
// button runs a command of the core.

#include <QDialog>
#include <functional>
#include <memory>

#include "frame/editor_state.h"

namespace Ui {
class FrameEditorDialog;
}

class QLineEdit;

namespace kov {
struct CaptionDialogOpening;
struct Session;
}  // namespace kov

namespace kov::gui {

class CommandRunner;

class FrameEditorDialog : public QDialog {
  Q_OBJECT
 public:
  // `window`: the main window, its parent, whose size the caption settings follow.
  FrameEditorDialog(Session& session, CommandRunner& commands, QWidget& window);
  ~FrameEditorDialog() override;

  FrameEditorState& editor() { return m_editor; }
  Ui::FrameEditorDialog& ui() { return *m_ui; }
  QLineEdit* field(EditorField field) const { return m_fields[std::size_t(field)]; }

  // The fields, the trimming choice and the check box from the models.
  void showModel();
  // A command of the editor is running (its buttons and closing do nothing meanwhile).
  bool running() const { return m_running; }

 public slots:
  // Every way of closing (the button, the close box, Esc) asks first.
  void reject() override;

 signals:
  // "その他の設定" clicked: the settings dialog opens.
  void otherSettingsRequested();
  // "文字列設定" clicked and the fields have passed the check: the caption settings
  // open with their sizes and frame picture (while the editor's command runs).
  void captionSettingsRequested(const CaptionDialogOpening& opening);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void connectFields();
  void connectButtons();
  void run(const std::function<void(Session&)>& command);

  std::unique_ptr<Ui::FrameEditorDialog> m_ui;
  Session& m_session;
  CommandRunner& m_commands;
  const QWidget& m_window;
  FrameEditorState m_editor;
  QLineEdit* m_fields[kEditorFieldCount] = {};
  bool m_running = false;
};

}  // namespace kov::gui
