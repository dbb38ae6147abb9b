#pragma once
// A status panel that shortens a long text in the middle to its width, so both the
// start of a path and its file name stay visible; the whole text is its tool tip.

#include <QLabel>

namespace kov::gui {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  void setFullText(const QString& text);
  const QString& fullText() const { return m_fullText; }
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();

  QString m_fullText;
};

}  // namespace kov::gui
