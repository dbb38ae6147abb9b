#pragma once
// The caption font dialog ("フォント"): face, size, our own style check boxes and
// the caption's colour. The style is ours, not the face's: the stand-ins for the
// Japanese Windows faces have one regular style only, and the caption drawing
// emboldens and slants any face.

#include <QDialog>
#include <memory>
#include <optional>

#include "app/dialog_values.h"

namespace Ui {
class FontChooser;
}

namespace kov::gui {

class FontChooser : public QDialog {
  Q_OBJECT
 public:
  FontChooser(const FontHolder& font, QWidget* parent);
  ~FontChooser() override;

  // Modal, started at `font`: the chosen font, or none when cancelled.
  static std::optional<FontHolder> choose(const FontHolder& font, QWidget* parent);

  // The start font with what the user changed; what was not touched stays as it was.
  FontHolder chosen() const;
  Ui::FontChooser& ui() { return *m_ui; }
  void setColour(Colour colour);

 private:
  void showSample();

  std::unique_ptr<Ui::FontChooser> m_ui;
  FontHolder m_start;
  Colour m_colour;
  // The face and size as first shown, to tell a choice from an untouched field.
  QString m_shownFamily;
  QString m_shownSize;
};

}  // namespace kov::gui
