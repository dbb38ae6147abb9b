#include "gui/frame_editor_dialog.h"

#include <QShowEvent>
#include <algorithm>

#include "app/session.h"
#include "frame/editor_commands.h"
#include "gui/command_runner.h"
#include "gui/qt_convert.h"
#include "ui_frame_editor_dialog.h"

namespace kov::gui {

namespace {

constexpr int kClientWidth = 611;
constexpr int kClientHeight = 640;
constexpr int kFieldLength = 4;

// "FrameWidthMm" is the field "frameWidthMmField" of the form.
QString fieldObjectName(EditorField field) {
  QString name = toQString(editorFieldName(field));
  name[0] = name[0].toLower();
  return name + QStringLiteral("Field");
}

}  // namespace

FrameEditorDialog::FrameEditorDialog(Session& session, CommandRunner& commands, QWidget& window)
    : QDialog(&window),
      m_ui(std::make_unique<Ui::FrameEditorDialog>()),
      m_session(session),
      m_commands(commands),
      m_window(window) {
  m_ui->setupUi(this);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The frame drawn as paper with its photo window.
  m_ui->framePicture->setAutoFillBackground(true);
  m_ui->framePicture->setBackgroundRole(QPalette::Mid);
  m_ui->windowPanel->setAutoFillBackground(true);
  m_ui->windowPanel->setBackgroundRole(QPalette::Base);
  connectFields();
  connectButtons();
  showModel();
}

FrameEditorDialog::~FrameEditorDialog() = default;

void FrameEditorDialog::connectFields() {
  for (std::size_t i = 0; i < kEditorFieldCount; ++i) {
    const EditorField role = EditorField(i);
    QLineEdit* edit = findChild<QLineEdit*>(fieldObjectName(role));
    m_fields[i] = edit;
    if (!edit) continue;
    // Digits only: no input method composing full-width characters.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    if (role == EditorField::Resolution) continue;
    connect(edit, &QLineEdit::textEdited, this,
            [this, role](const QString& text) { m_editor.setText(role, toUtf8(text)); });
  }

  DialogValues& dialogs = m_session.dialogs;
  const struct {
    QRadioButton* button;
    TrimmingReference reference;
  } choices[] = {
      {m_ui->trimTopButton, TrimmingReference::Top},
      {m_ui->trimCentreButton, TrimmingReference::Centre},
      {m_ui->trimBottomButton, TrimmingReference::Bottom},
  };
  for (const auto& c : choices)
    connect(c.button, &QRadioButton::toggled, this, [&dialogs, reference = c.reference](bool on) {
      if (on) dialogs.trimmingReference = reference;  // the program's trimming, at once
    });
  connect(m_ui->keepFrameImageBox, &QCheckBox::toggled, this,
          [this](bool on) { m_editor.setKeepFrameImage(on); });
}

void FrameEditorDialog::connectButtons() {
  const struct {
    QPushButton* button;
    std::function<void(Session&)> command;
  } commands[] = {
      {m_ui->convertButton,
       [this](Session& s) {
         (void)m_editor.convertMillimetresToPixels(s.host, s.state.windowCaption);
       }},
      {m_ui->newDesignButton, [this](Session& s) { newFrameDesign(s, m_editor); }},
      {m_ui->loadButton, [this](Session& s) { loadFrameDesign(s, m_editor); }},
      {m_ui->saveButton, [this](Session& s) { (void)saveFrameDesign(s, m_editor); }},
      {m_ui->saveAsButton, [this](Session& s) { (void)saveFrameDesignAs(s, m_editor); }},
      {m_ui->captionSettingsButton,
       [this](Session& s) {
         CaptionDialogOpening opening;
         if (prepareCaptionDialog(s, m_editor, m_window.width(), m_window.height(), opening))
           emit captionSettingsRequested(opening);
       }},
  };
  for (const auto& c : commands)
    connect(c.button, &QPushButton::clicked, this, [this, command = c.command] { run(command); });
  connect(m_ui->otherSettingsButton, &QPushButton::clicked, this,
          &FrameEditorDialog::otherSettingsRequested);
  connect(m_ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void FrameEditorDialog::run(const std::function<void(Session&)>& command) {
  // A click that arrives while a command lets events through (a photo loading at the
  // showing) waits for nothing: it is dropped, so commands never nest. Closing then
  // would also end the dialog before its modal loop has begun, which never returns.
  if (m_running) return;
  m_running = true;
  m_commands.runCommand([&] { command(m_session); });
  m_running = false;
  showModel();
}

void FrameEditorDialog::showModel() {
  for (std::size_t i = 0; i < kEditorFieldCount; ++i) {
    QLineEdit* edit = m_fields[i];
    const QString text = toQString(m_editor.text(EditorField(i)));
    if (!edit || edit->text() == text) continue;
    const QSignalBlocker quiet(edit);
    // A longer value read from a file is shown whole; typing stays at four characters.
    edit->setMaxLength(std::max<int>(kFieldLength, int(text.size())));
    edit->setText(text);
  }
  QRadioButton* chosen = m_ui->trimTopButton;
  switch (m_session.dialogs.trimmingReference) {
    case TrimmingReference::Centre:
      chosen = m_ui->trimCentreButton;
      break;
    case TrimmingReference::Bottom:
      chosen = m_ui->trimBottomButton;
      break;
    case TrimmingReference::Top:
      break;
  }
  {
    const QSignalBlocker quiet(chosen);  // the others only report being cleared
    chosen->setChecked(true);
  }
  const QSignalBlocker quiet(m_ui->keepFrameImageBox);
  m_ui->keepFrameImageBox->setChecked(m_editor.keepFrameImage());
}

void FrameEditorDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // shown again after being minimised: no new showing
  run([this](Session& s) { frameEditorShown(s, m_editor); });
}

void FrameEditorDialog::reject() {
  bool mayClose = false;
  run([&](Session& s) { mayClose = frameEditorMayClose(s, m_editor); });
  if (mayClose) QDialog::reject();
}

}  // namespace kov::gui
