/*
 * A fixed-size modal dialog with one centred multi-line field, where a caption's text is edited
 * one line per line. editLines fills the field from the text, shows the dialog until it is closed,
 * and rebuilds the text from the edited lines.
 */
#include "gui/caption_lines_dialog.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTextOption>

#include "app/dialog_values.h"
#include "captions/caption_layout.h"
#include "gui/qt_convert.h"
#include "ui_caption_lines_dialog.h"

namespace kov::gui {

namespace {

constexpr std::string_view kLinesFace = "ＭＳ Ｐゴシック";
constexpr int kLinesFontPixels = 16;

}  // namespace

CaptionLinesDialog::CaptionLinesDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CaptionLinesDialog>()) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // Fixed at the size the form gives it, so the user cannot resize it.
  setFixedSize(size());
  QTextOption centred = m_ui->lines->document()->defaultTextOption();
  centred.setAlignment(Qt::AlignHCenter);
  m_ui->lines->document()->setDefaultTextOption(centred);
  QFont font(fontFamily(kLinesFace));
  font.setPixelSize(kLinesFontPixels);
  m_ui->lines->setFont(font);
  connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

CaptionLinesDialog::~CaptionLinesDialog() = default;

QString CaptionLinesDialog::editLines(const QString& text, const FontHolder& font) {
  // The caption's line-break marks become real lines here, and they are turned back into marks on
  // return.
  m_ui->lines->setPlainText(toQString(captionTextToLines(toUtf8(text))));
  QFont face = m_ui->lines->font();
  // Only the family follows the caption's font; the 16-pixel size set in the constructor stays.
  face.setFamily(fontFamily(font.name));
  m_ui->lines->setFont(face);
  m_ui->lines->setFocus();
  // OK and the close box alike go on: the result is not looked at.
  exec();
  return toQString(linesToCaptionText(toUtf8(m_ui->lines->toPlainText())));
}

void CaptionLinesDialog::keyPressEvent(QKeyEvent* event) {
  // There is nothing to cancel: Escape does not pretend otherwise.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

}  // namespace kov::gui
