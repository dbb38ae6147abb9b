#pragma once
// The caption settings (文字列設定): the three captions' texts, fonts, angles
// and line spacing, and their places, set by dragging the caption images over
// a picture of the frame. Opened by the frame editor's "文字列設定"; every change
// goes to the captions and the editor's fields at once, nothing on closing.

#include <QDialog>
#include <array>
#include <memory>

#include "gui/preview_area.h"

namespace Ui {
class CaptionSettingsDialog;
}

class QLineEdit;
class QLabel;

namespace kov {
struct CaptionDialogOpening;
class FrameEditorState;
struct Session;
}  // namespace kov

namespace kov::gui {

class CaptionLinesDialog;
class CommandRunner;
class ResizeControl;

// A caption image on the frame picture, opaque: its mouse events and geometry
// changes are told to the dialog.
class DialogCaptionImage : public CaptionImageView {
  Q_OBJECT
 public:
  explicit DialogCaptionImage(QWidget* parent);

 signals:
  void mousePressed(const QMouseEvent& event);
  void mouseMoved(const QMouseEvent& event);
  void mouseReleased(const QMouseEvent& event);
  void clicked();
  void geometryChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool m_pressed = false;
};

class CaptionSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // `window`: the main window, its parent, on which it is centred; `preview`: the main
  // window's preview, whose size the frame picture's view takes.
  CaptionSettingsDialog(Session& session, CommandRunner& commands, FrameEditorState& editor,
                        CaptionLinesDialog& lines, const QWidget& preview, QWidget& window);
  ~CaptionSettingsDialog() override;

  // The editor's "文字列設定": the frame picture and the captions shown, the
  // images placed from the editor's fields, then modal until closed.
  void openFor(const CaptionDialogOpening& opening);

  Ui::CaptionSettingsDialog& ui() { return *m_ui; }
  DialogCaptionImage* captionImage(int caption) const { return m_images[std::size_t(caption)]; }
  QWidget* framePicture() const;
  ResizeControl& grips() { return *m_grips; }
  QString statusText(int panel) const;
  // A font change or a line-spacing redraw is running.
  bool busy() const { return m_busy; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void connectRows();
  void showCaptions();
  // Redraws the three images and puts the title on its position.
  void refreshPreviews();
  // The faces that draw captions in place of the ones named, on the status bar and the font
  // buttons.
  void showFaceNotes();
  void attach(int caption);
  void detach();
  void textChanged(int caption, const QString& text);
  void applyAngle(int caption);
  // The title's (0) or the date and other captions' (1) vertical writing.
  void applyVertical(int caption, bool vertical);
  void chooseFont(int caption);
  void lineSpacingChanged(int percent);
  void imageDragged(int caption);
  void modified();
  void layoutControls();

  std::unique_ptr<Ui::CaptionSettingsDialog> m_ui;
  Session& m_session;
  CommandRunner& m_commands;
  const QWidget& m_window;
  const QWidget& m_preview;
  FrameEditorState& m_editor;
  CaptionLinesDialog& m_lines;
  QWidget* m_canvas;
  QLabel* m_frame;
  std::array<DialogCaptionImage*, 3> m_images{};
  std::array<QLineEdit*, 3> m_texts{};
  std::array<QLineEdit*, 3> m_angles{};
  std::array<QPushButton*, 3> m_fontButtons{};
  std::array<QLabel*, 3> m_panels{};
  ResizeControl* m_grips;
  bool m_busy = false;
  bool m_showing = false;  // the fields are being filled from the captions
};

}  // namespace kov::gui
