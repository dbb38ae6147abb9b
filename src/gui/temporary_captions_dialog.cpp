/*
 * Edits the three temporary caption texts in a window-modal dialog over the main window. Each
 * field writes its text straight into the session's temporaryCaptionTexts. The preview changes
 * only when the texts are applied, either through the preview button or on closing, and every core
 * call goes through the command runner. The name list buttons run their command and then refresh
 * the label that shows which list is loaded. However the dialog finishes, temporaryCaptionsClosed
 * is run.
 */
#include "gui/temporary_captions_dialog.h"

#include <QKeyEvent>

#include "app/session.h"
#include "frame/temporary_captions.h"
#include "gui/caption_lines_dialog.h"
#include "gui/command_runner.h"
#include "gui/qt_convert.h"
#include "ui_temporary_captions_dialog.h"

namespace kov::gui {

TemporaryCaptionsDialog::TemporaryCaptionsDialog(Session& session, CommandRunner& commands,
                                                 CaptionLinesDialog& lines,
                                                 FrameEditorState* editor, QWidget* window)
    : QDialog(window),
      m_ui(std::make_unique<Ui::TemporaryCaptionsDialog>()),
      m_session(session),
      m_commands(commands),
      m_lines(lines),
      m_editor(editor) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // Fixed at the size the form gave it.
  setFixedSize(size());
  // Modal to its parent window only.
  setWindowModality(Qt::WindowModal);

  const struct {
    QLineEdit* field;
    QPushButton* linesButton;
  } rows[3] = {
      {m_ui->titleText, m_ui->titleLinesButton},
      {m_ui->dateText, m_ui->dateLinesButton},
      {m_ui->otherText, m_ui->otherLinesButton},
  };
  for (int i = 0; i < 3; ++i) {
    QLineEdit* field = rows[i].field;
    // The fields are the model's: typing takes effect only through the preview update.
    connect(field, &QLineEdit::textChanged, this, [this, i](const QString& text) {
      m_session.dialogs.temporaryCaptionTexts[std::size_t(i)] = toUtf8(text);
    });
    connect(rows[i].linesButton, &QPushButton::clicked, this, [this, field, i] {
      // The multi-line dialog starts from the field's text and the caption's font. Its result
      // replaces the field, which in turn stores the text through textChanged.
      field->setText(
          m_lines.editLines(field->text(), m_session.dialogs.captionStore.captions[i].font));
    });
  }
  connect(m_ui->nameListButton, &QPushButton::clicked, this, [this] {
    // The label is refreshed after the command whether or not a list was actually chosen.
    m_commands.runCommand([this] { chooseNameList(m_session); });
    showNameList();
  });
  connect(m_ui->dropNameListButton, &QPushButton::clicked, this, [this] {
    m_commands.runCommand([this] { dropNameList(m_session); });
    showNameList();
  });
  connect(m_ui->previewButton, &QPushButton::clicked, this, &TemporaryCaptionsDialog::applyTexts);
  connect(m_ui->closeButton, &QPushButton::clicked, this, &TemporaryCaptionsDialog::closeClicked);
  // finished fires on both accept and reject, so every way of closing reports to the core.
  connect(this, &QDialog::finished, this,
          [this] { m_commands.runCommand([this] { temporaryCaptionsClosed(m_session); }); });
}

TemporaryCaptionsDialog::~TemporaryCaptionsDialog() = default;

void TemporaryCaptionsDialog::openFromMainWindow() {
  // Does nothing while the dialog is already open or when the core declines to open it. Setting
  // the fields below also stores the same texts again through textChanged.
  if (isVisible() || !openTemporaryCaptions(m_session)) return;
  const auto& texts = m_session.dialogs.temporaryCaptionTexts;
  m_ui->titleText->setText(toQString(texts[0]));
  m_ui->dateText->setText(toQString(texts[1]));
  m_ui->otherText->setText(toQString(texts[2]));
  showNameList();
  m_ui->titleText->setFocus();
  // open() returns at once; the dialog stays up while the main window waits behind it.
  open();
}

void TemporaryCaptionsDialog::showNameList() {
  const std::string& path = m_session.dialogs.settings.nameListPath();
  // The placeholder shows when no list is loaded or no path is recorded, and the drop button is
  // then disabled.
  const bool none = !m_session.dialogs.nameList || path.empty();
  m_ui->nameListLabel->setText(none ? QStringLiteral("(名簿なし)")
                                    : toQString(path.substr(path.rfind('/') + 1)));
  m_ui->nameListLabel->setToolTip(none ? QString() : toQString(path));
  m_ui->dropNameListButton->setEnabled(!none);
}

void TemporaryCaptionsDialog::applyTexts() {
  // m_editor is handed on as given, so the frame editor's state takes part in applying.
  m_commands.runCommand([this] { applyTemporaryCaptions(m_session, m_editor); });
}

void TemporaryCaptionsDialog::closeClicked() {
  applyTexts();
  // The texts are applied before accept, so the close command run by finished comes after they are
  // in.
  accept();
}

void TemporaryCaptionsDialog::reject() {
  // Only the window manager gets here (there is no close box): leaving always applies.
  closeClicked();
}

void TemporaryCaptionsDialog::keyPressEvent(QKeyEvent* event) {
  // Esc is swallowed, so it neither rejects nor closes the dialog.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

}  // namespace kov::gui
