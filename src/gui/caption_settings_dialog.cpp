/*
 * Runs the caption settings dialog: three rows of text, lines, font and angle controls, a
 * line-spacing slider, two vertical-writing boxes, and a scrolling canvas that holds the frame
 * picture and three caption images. One ResizeControl moves the image it is attached to. Each edit
 * is written straight into the session's caption store, the images are redrawn through the command
 * runner, and the editor is marked changed. Dragging an image tells the editor its place.
 * m_showing keeps the filling of the fields from writing back, and m_busy stops a font choice or a
 * spacing redraw from starting another.
 */
#include "gui/caption_settings_dialog.h"

#include <QCheckBox>
#include <QLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>

#include "app/session.h"
#include "captions/caption_faces.h"
#include "frame/caption_dialog.h"
#include "frame/editor_commands.h"
#include "frame/editor_state.h"
#include "gui/caption_lines_dialog.h"
#include "gui/command_runner.h"
#include "gui/font_chooser.h"
#include "gui/grips/resize_control.h"
#include "gui/qt_convert.h"
#include "gui/tool_icons.h"
#include "ui_caption_settings_dialog.h"

namespace kov::gui {

namespace {

// The least size; openFor grows the dialog beyond it to the main window's size.
constexpr int kMinWidth = 811;
constexpr int kMinHeight = 720;
// The close button and the two vertical boxes sit this far from the right edge.
constexpr int kCloseButtonFromRight = 120;
// The least widths of the status panels: panel 0 holds the face notes, panel 1 the drag status.
constexpr int kStatusPanelWidths[] = {300, 400, 50};
constexpr int kDragStatusPanel = 1;
constexpr int kFaceNotePanel = 0;

}  // namespace

DialogCaptionImage::DialogCaptionImage(QWidget* parent) : CaptionImageView(parent) {
  setCursor(Qt::SizeAllCursor);
  setToolTip(QStringLiteral("クリックしてからドラッグすると移動出来ます"));
}

void DialogCaptionImage::mousePressEvent(QMouseEvent* event) {
  // Only a left press counts towards a click, but every press is still passed on for the grips.
  m_pressed = event->button() == Qt::LeftButton;
  emit mousePressed(*event);
}

void DialogCaptionImage::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(*event); }

void DialogCaptionImage::mouseReleaseEvent(QMouseEvent* event) {
  // A click is a left release, after a left press, that lands inside the image; a press dragged
  // out and released elsewhere is no click.
  const bool click = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  m_pressed = false;
  emit mouseReleased(*event);
  // Emitted after mouseReleased, so the release reaches the grips before attach() runs.
  if (click) emit clicked();
}

void DialogCaptionImage::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A move and a resize alike are signalled, because the grips can do either to the image.
  emit geometryChanged();
}

void DialogCaptionImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit geometryChanged();
}

CaptionSettingsDialog::CaptionSettingsDialog(Session& session, CommandRunner& commands,
                                             FrameEditorState& editor, CaptionLinesDialog& lines,
                                             const QWidget& preview, QWidget& window)
    : QDialog(&window),
      m_ui(std::make_unique<Ui::CaptionSettingsDialog>()),
      m_session(session),
      m_commands(commands),
      m_window(window),
      m_preview(preview),
      m_editor(editor),
      m_lines(lines) {
  registerToolIcons();
  m_ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Held at the least size until openFor sets the real one.
  setFixedSize(kMinWidth, kMinHeight);

  for (std::size_t i = 0; i < m_panels.size(); ++i) {
    m_panels[i] = new QLabel(m_ui->statusBar);
    m_panels[i]->setMinimumWidth(kStatusPanelWidths[i]);
    m_panels[i]->setFrameShape(QFrame::Panel);
    m_panels[i]->setFrameShadow(QFrame::Sunken);
    // The face notes take what the other panels leave, a line each, every one whole.
    m_ui->statusBar->addWidget(m_panels[i], i == kFaceNotePanel ? 1 : 0);
  }
  // Word wrap lets layoutControls grow the bar by the notes' wrapped height.
  m_panels[kFaceNotePanel]->setWordWrap(true);
  connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);

  // The frame picture at the canvas' origin, the caption images over it.
  m_canvas = new QWidget;
  m_frame = new QLabel(m_canvas);
  m_frame->move(0, 0);
  // The images are made after the frame label, so they stack above it.
  for (std::size_t i = 0; i < m_images.size(); ++i) m_images[i] = new DialogCaptionImage(m_canvas);
  // Made last, so the grips lie over the images.
  m_grips = new ResizeControl(m_canvas);
  m_ui->picture->setBackgroundRole(QPalette::Dark);
  m_ui->picture->setWidget(m_canvas);

  connect(m_ui->lineSpacing, &QSlider::valueChanged, this,
          &CaptionSettingsDialog::lineSpacingChanged);
  connect(m_ui->titleVertical, &QCheckBox::toggled, this,
          [this](bool on) { applyVertical(0, on); });
  // Caption 1's setting is the one that the date and other captions share.
  connect(m_ui->dateVertical, &QCheckBox::toggled, this,
          [this](bool on) { applyVertical(1, on); });
  connectRows();
}

CaptionSettingsDialog::~CaptionSettingsDialog() = default;

QWidget* CaptionSettingsDialog::framePicture() const { return m_frame; }

QString CaptionSettingsDialog::statusText(int panel) const {
  return m_panels[std::size_t(panel)]->text();
}

void CaptionSettingsDialog::connectRows() {
  const struct {
    QLineEdit* text;
    QPushButton* linesButton;
    QPushButton* fontButton;
    QLineEdit* angle;
  } rows[3] = {
      {m_ui->titleText, m_ui->titleLinesButton, m_ui->titleFontButton, m_ui->titleAngle},
      {m_ui->dateText, m_ui->dateLinesButton, m_ui->dateFontButton, m_ui->dateAngle},
      {m_ui->otherText, m_ui->otherLinesButton, m_ui->otherFontButton, m_ui->otherAngle},
  };
  // The lines button reads the caption's font at click time, so the lines dialog takes whatever
  // font the caption has at that moment.
  CaptionStore& store = m_session.dialogs.captionStore;
  for (int i = 0; i < 3; ++i) {
    const auto& row = rows[i];
    m_texts[std::size_t(i)] = row.text;
    m_angles[std::size_t(i)] = row.angle;
    m_fontButtons[std::size_t(i)] = row.fontButton;
    connect(row.text, &QLineEdit::textChanged, this,
            [this, i](const QString& text) { textChanged(i, text); });
    // The rebuilt text goes through the field, whose change does the rest.
    connect(row.linesButton, &QPushButton::clicked, this, [this, &store, field = row.text, i] {
      field->setText(m_lines.editLines(field->text(), store.captions[std::size_t(i)].font));
    });
    connect(row.fontButton, &QPushButton::clicked, this, [this, i] { chooseFont(i); });
    // Digits only: no input method composing full-width characters.
    row.angle->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Filtered so that the angle is applied on Enter or when the field loses focus, not on each
    // keystroke.
    row.angle->installEventFilter(this);

    DialogCaptionImage* image = m_images[std::size_t(i)];
    connect(image, &DialogCaptionImage::clicked, this, [this, i] { attach(i); });
    connect(image, &DialogCaptionImage::mousePressed, this, [this, image](const QMouseEvent& e) {
      // Mouse events reach the grips only from the image they hold; the other images only press
      // and release for clicks.
      if (m_grips->control() == image) m_grips->forwardPress(e);
    });
    connect(image, &DialogCaptionImage::mouseMoved, this, [this, image](const QMouseEvent& e) {
      if (m_grips->control() == image) m_grips->forwardMove(e);
    });
    connect(image, &DialogCaptionImage::mouseReleased, this, [this, image](const QMouseEvent& e) {
      if (m_grips->control() == image) m_grips->forwardRelease(e);
    });
    // Whatever drags the image (the image itself, the grips' box or a grip)
    // writes its place; a click that moves nothing writes nothing.
    connect(image, &DialogCaptionImage::geometryChanged, this, [this, image, i] {
      if (m_grips->control() == image && m_grips->dragging()) imageDragged(i);
    });
  }
}

void CaptionSettingsDialog::openFor(const CaptionDialogOpening& opening) {
  // The fields are filled first, and m_showing keeps this filling from redrawing or marking the
  // editor.
  showCaptions();
  // The user does not resize it; it follows the main window's size, never below the least.
  setFixedSize(std::max(opening.dialogWidth, kMinWidth),
               std::max(opening.dialogHeight, kMinHeight));
  const QImage picture = toQImage(opening.framePicture);
  m_frame->setPixmap(QPixmap::fromImage(picture));
  m_frame->resize(picture.size());
  // The canvas takes the picture's size, so the scroll area covers the whole frame.
  m_canvas->resize(picture.size());
  // No caption is held on opening; clicking an image attaches the grips.
  detach();
  refreshPreviews();
  // The places use the widths the images have just been drawn at, so refreshPreviews must run
  // before this.
  std::array<int, 3> widths{};
  for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = m_images[i]->width();
  const auto places = openingImagePlaces(m_editor, m_frame->width(), widths);
  for (std::size_t i = 0; i < places.size(); ++i) m_images[i]->move(places[i].x, places[i].y);
  // Scrolled back to the frame's top-left corner.
  m_ui->picture->horizontalScrollBar()->setValue(0);
  m_ui->picture->verticalScrollBar()->setValue(0);
  for (QLabel* panel : m_panels) panel->clear();
  showFaceNotes();
  m_ui->titleText->setFocus();
  // The result is not looked at, because every change is already in the store.
  exec();
}

void CaptionSettingsDialog::showCaptions() {
  const CaptionStore& store = m_session.dialogs.captionStore;
  m_showing = true;
  for (std::size_t i = 0; i < 3; ++i) {
    m_texts[i]->setText(toQString(store.captions[i].text));
    m_angles[i]->setText(toQString(store.captions[i].angleText));
  }
  m_ui->lineSpacing->setValue(store.lineSpacing.position());
  m_ui->titleVertical->setChecked(store.titleVertical);
  m_ui->dateVertical->setChecked(store.dateOtherVertical);
  m_showing = false;
}

void CaptionSettingsDialog::refreshPreviews() {
  // Drawn through the command runner, the way the main window runs its commands.
  m_commands.runCommand([this] {
    std::array<WorkImage, 3> pictures;
    drawCaptionDialogImages(m_session, m_editor, m_frame->width(), pictures);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      pictures[i].transparent = false;  // opaque over the frame picture
      m_images[i]->setPicture(toQImage(pictures[i]));
    }
    // After a redraw only the title is moved, and only when the editor gives it a place; the date
    // and other images stay where they are.
    if (const auto place = titleImagePlace(m_editor, m_frame->width(), m_images[0]->width()))
      m_images[0]->move(place->x, place->y);
  });
  // The notes are refreshed after each redraw, since a font change alters them.
  showFaceNotes();
}

void CaptionSettingsDialog::showFaceNotes() {
  const CaptionStore& store = m_session.dialogs.captionStore;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<std::string> note = faceReplacementNote(store.captions[i].font);
    // A button's tool tip is cleared when there is no note for its caption.
    m_fontButtons[i]->setToolTip(note ? toQString(*note) : QString());
  }
  QStringList notes;
  for (const std::string& note : replacedFaceNotes(store)) notes.append(toQString(note));
  QLabel* panel = m_panels[kFaceNotePanel];
  panel->setText(notes.join(QStringLiteral("\n")));
  panel->setToolTip(notes.join(QStringLiteral("\n")));
  layoutControls();  // the status bar grows a line for each note
}

void CaptionSettingsDialog::attach(int caption) {
  // The grips hold one image at a time; this moves them onto the chosen one.
  m_grips->setControl(m_images[std::size_t(caption)]);
}

void CaptionSettingsDialog::detach() { m_grips->setControl(nullptr); }

// Every accepted change marks the editor's frame design as modified.
void CaptionSettingsDialog::modified() { m_editor.captionSettingChanged(); }

void CaptionSettingsDialog::textChanged(int caption, const QString& text) {
  // While the fields are filled from the store, nothing is written back.
  if (m_showing) return;
  m_session.dialogs.captionStore.captions[std::size_t(caption)].text = toUtf8(text);
  // The grips come off while the images are redrawn and go back onto the edited caption, so typing
  // leaves its image held.
  detach();
  refreshPreviews();
  attach(caption);
  modified();
}

void CaptionSettingsDialog::applyAngle(int caption) {
  std::string& angle = m_session.dialogs.captionStore.captions[std::size_t(caption)].angleText;
  const std::string typed = toUtf8(m_angles[std::size_t(caption)]->text());
  if (typed == angle) return;  // leaving the field without a change changes nothing
  angle = typed;
  detach();
  refreshPreviews();
  attach(caption);
  modified();
}

void CaptionSettingsDialog::applyVertical(int caption, bool vertical) {
  if (m_showing) return;
  m_session.dialogs.captionStore.vertical(CaptionKind(caption)) = vertical;
  detach();
  refreshPreviews();
  attach(caption);
  modified();
}

void CaptionSettingsDialog::chooseFont(int caption) {
  // Refused while m_busy, so a second chooser cannot open during a redraw.
  if (m_busy) return;
  FontHolder& font = m_session.dialogs.captionStore.captions[std::size_t(caption)].font;
  const std::optional<FontHolder> chosen = FontChooser::choose(font, this);
  // A cancelled choice or the same font redraws nothing and marks nothing.
  if (chosen && *chosen != font) {
    font = *chosen;
    m_busy = true;
    refreshPreviews();
    modified();
  }
  // The caption is attached either way, so even a cancelled choice leaves its image held.
  attach(caption);
  m_busy = false;
}

void CaptionSettingsDialog::lineSpacingChanged(int percent) {
  CaptionStore& store = m_session.dialogs.captionStore;
  // The position is stored before m_busy is checked, so a slider move during a redraw is kept; it
  // is only drawn with the next redraw.
  if (m_showing) return;
  store.lineSpacing.setPosition(percent);
  if (m_busy) return;
  m_busy = true;
  detach();  // the grips stay off until a caption is clicked again
  refreshPreviews();
  modified();
  m_busy = false;
}

void CaptionSettingsDialog::imageDragged(int caption) {
  const DialogCaptionImage* image = m_images[std::size_t(caption)];
  // The editor turns the image's top-left corner, its width and the frame width into its fields. A
  // status text, when one comes back, goes to the drag panel.
  const auto status = captionImageDragged(m_editor, CaptionKind(caption), {image->x(), image->y()},
                                          image->width(), m_frame->width());
  if (status) m_panels[kDragStatusPanel]->setText(toQString(*status));
}

bool CaptionSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 3; ++i) {
    if (watched != m_angles[std::size_t(i)]) continue;
    // Released Return or Enter, or focus leaving the field, applies the angle; other keys only
    // edit the text.
    const auto* key =
        event->type() == QEvent::KeyRelease ? static_cast<QKeyEvent*>(event) : nullptr;
    if (event->type() == QEvent::FocusOut ||
        (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)))
      applyAngle(i);
  }
  // The event is never consumed, so the field still receives it.
  return QDialog::eventFilter(watched, event);
}

void CaptionSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the main window.
  move(m_window.x() + (m_window.width() - width()) / 2,
       m_window.y() + (m_window.height() - height()) / 2);
}

void CaptionSettingsDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The controls are laid out again on every resize, because openFor changes the fixed size.
  layoutControls();
}

void CaptionSettingsDialog::layoutControls() {
  // Example: a dialog 900 wide puts the close button at x 780.
  m_ui->closeButton->move(width() - kCloseButtonFromRight, m_ui->closeButton->y());
  // The vertical writing boxes sit under the close button.
  m_ui->titleVertical->move(width() - kCloseButtonFromRight, m_ui->titleVertical->y());
  m_ui->dateVertical->move(width() - kCloseButtonFromRight, m_ui->dateVertical->y());
  // The face notes wrap within their panel: the bar grows to hold them whole.
  int statusHeight = m_ui->statusBar->sizeHint().height();
  m_ui->statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
  m_ui->statusBar->layout()->activate();
  QLabel* notes = m_panels[kFaceNotePanel];
  if (!notes->text().isEmpty()) {
    const int wrapped = notes->heightForWidth(notes->width());
    statusHeight += std::max(0, wrapped - notes->height());
    m_ui->statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    m_ui->statusBar->layout()->activate();
  }
  // The main window's preview size, inside the dialog.
  const QPoint at = m_ui->picture->pos();
  const QSize preview = m_preview.size();
  // The view takes the size of the main window's preview, but it is never wider than the dialog
  // less the left margin on both sides, nor taller than the room above the status bar less 4
  // pixels.
  m_ui->picture->resize(std::min(preview.width(), width() - at.x() * 2),
                        std::min(preview.height(), height() - statusHeight - at.y() - 4));
}

}  // namespace kov::gui
