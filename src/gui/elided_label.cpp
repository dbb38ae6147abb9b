/*
 * A label that keeps the whole text apart from what it shows, and elides that text in the middle
 * again whenever the text or its width changes.
 */
#include "gui/elided_label.h"

namespace kov::gui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

void ElidedLabel::setFullText(const QString& text) {
  m_fullText = text;
  setToolTip(text);
  elide();
}

// Its width comes from the status bar, never from the text.
QSize ElidedLabel::minimumSizeHint() const {
  return {minimumWidth(), QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const { return {minimumWidth(), QLabel::sizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void ElidedLabel::elide() {
  // The room is the contents width less both margins and 4 pixels, never below 0; for example, 200
  // wide with margin 0 leaves 196.
  const int room = contentsRect().width() - 2 * margin() - 4;
  setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, std::max(room, 0)));
}

}  // namespace kov::gui
