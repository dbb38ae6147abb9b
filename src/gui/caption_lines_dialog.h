#pragma once
// The multi-line input (複数文字列入力): a caption's text shown one line per
// line, edited, and given back as one text with its line-break marks. Every
// "複数行入力" button calls editLines().

#include <QDialog>
#include <memory>

namespace Ui {
class CaptionLinesDialog;
}

namespace kov {
struct FontHolder;
}

namespace kov::gui {

class CaptionLinesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CaptionLinesDialog(QWidget* parent);
  ~CaptionLinesDialog() override;

  // Shows `text` in the face of the caption's font until OK or the close box,
  // both of which keep the edits; gives the edited text back.
  QString editLines(const QString& text, const FontHolder& font);

  Ui::CaptionLinesDialog& ui() { return *m_ui; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<Ui::CaptionLinesDialog> m_ui;
};

}  // namespace kov::gui
