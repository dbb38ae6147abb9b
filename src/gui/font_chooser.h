#pragma once
// The caption font dialog ("フォント"): Qt's font dialog with the face, size and
// style, and the caption's colour beside it, as the caption needs all of them.

#include <QDialog>
#include <optional>

#include "app/dialog_values.h"

class QFontDialog;
class QPushButton;

namespace kov::gui {

class FontChooser : public QDialog {
  Q_OBJECT
 public:
  FontChooser(const FontHolder& font, QWidget* parent);

  // Modal, started at `font`: the chosen font, or none when cancelled.
  static std::optional<FontHolder> choose(const FontHolder& font, QWidget* parent);

  FontHolder chosen() const;
  QFontDialog& fontDialog() { return *m_fontDialog; }
  QPushButton& colourButton() { return *m_colourButton; }
  void setColour(Colour colour);

 private:
  FontHolder m_start;
  Colour m_colour;
  QFontDialog* m_fontDialog;
  QPushButton* m_colourButton;
};

}  // namespace kov::gui
