/*
 * MainWindow keeps a Session whose state holds the values of the window's controls. Edits in the
 * fields and check boxes are written into that state at once, and showModel redraws from it after
 * every command. Calls to message, report, pumpEvents, status text, progress, pictures and file
 * choices draw what concerns this window and are then passed on to m_prompter. Commands go through
 * runCommand, which counts nesting, fixes the window size while any command runs, recovers after
 * an exception and carries out a close that was put off while busy. The first showing reads the
 * settings and places the window, then loads the default frame from a zero-delay timer.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>
#include <exception>
#include <new>

#include "app/main_window_state.h"
#include "batch/folder_commands.h"
#include "batch/window_commands.h"
#include "gui/elided_label.h"
#include "gui/main_window_actions.h"
#include "gui/program_dialogs.h"
#include "gui/qt_convert.h"
#include "gui/temporary_captions_dialog.h"
#include "gui/tool_icons.h"
#include "gui/translucency.h"
#include "system/build_info.h"
#include "ui_main_window.h"

namespace kov::gui {

namespace {

// Minimum widths of the three status bar panels, in the order they are added.
constexpr int kStatusPanelWidths[3] = {300, 400, 50};
// The last size of a drag is drawn this long after the border stops moving.
constexpr int kResizeReloadDelayMs = 40;

WindowRect toWindowRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Maps each caption target to a preview caption slot: title to 0, date to 1, other to 2, and any
// other target to -1.
int captionIndex(PictureTarget target) {
  switch (target) {
    case PictureTarget::TitleCaption:
      return 0;
    case PictureTarget::DateCaption:
      return 1;
    case PictureTarget::OtherCaption:
      return 2;
    default:
      return -1;
  }
}

// An empty settings path shows the "none" text instead of a blank.
std::string aboutText(const MainWindowState& state) {
  const std::string settings = settingsFilePath(state);
  const std::string none = "なし (none)";
  return "Kovanta " + std::string(kProgramVersion) +
         "\n\n写真を枠に入れ、文字を書き込んで保存します。\n"
         "Puts photos into frame designs and writes captions on them.\n\n"
         "設定ファイル (settings): " +
         (settings.empty() ? none : settings) +
         "\n枠フォルダ (frames): " + state.places.frameFolder;
}

}  // namespace

MainWindow::MainWindow(Host& prompter, const ProgramPlaces& places, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::MainWindow>()), m_prompter(prompter) {
  registerToolIcons();
  m_ui->setupUi(this);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The design size is the floor; lockSize(false) restores this same minimum.
  setMinimumSize(kDesignWindowWidth, kDesignWindowHeight);
  setAcceptDrops(true);
  // Drops belong to the window, which tells the two fields apart by position.
  m_ui->photoFolderField->setAcceptDrops(false);
  m_ui->outputFolderField->setAcceptDrops(false);
  QFont fieldFont = m_ui->photoFolderField->font();
  fieldFont.setPixelSize(16);
  m_ui->photoFolderField->setFont(fieldFont);
  m_ui->outputFolderField->setFont(fieldFont);

  placeToolButtons();

  for (int i = 0; i < 3; ++i) {
    // The design's width. The run's outcome in panel 0 widens it, never cut off; a long
    // photo path in panel 1 is shortened in the middle to its width, so its file name
    // stays in view.
    QLabel* panel = i == 1 ? new ElidedLabel(m_ui->statusBar) : new QLabel(m_ui->statusBar);
    panel->setMinimumWidth(kStatusPanelWidths[i]);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    m_ui->statusBar->addWidget(panel);
  }

  // The session state is filled here before the title is read from windowCaption. Translucency,
  // the actions and the dialogs are built after it, because they take its state and settings.
  m_constructed = constructMainWindow(m_session.state, *this, places);
  setWindowTitle(toQString(m_session.state.windowCaption));
  m_translucency = std::make_unique<Translucency>(m_session.state, m_session.dialogs.settings);
  m_translucency->add(this);
  m_actions = std::make_unique<MainWindowActions>(*this);
  m_dialogs = std::make_unique<ProgramDialogs>(*this, *m_ui->previewArea, m_session, *this,
                                               *m_translucency, *m_actions);
  // Releasing the title caption in the preview is re-emitted as titleCaptionReleased, which opens
  // the temporary captions dialog.
  connect(this, &MainWindow::titleCaptionReleased, &m_dialogs->temporaryCaptions(),
          &TemporaryCaptionsDialog::openFromMainWindow);
  connectFields();
  // "about" on the window's own context menu: the only place that needs no new control.
  auto* about = new QAction(toQString(kAboutCaption) + QStringLiteral("(&A)..."), this);
  about->setObjectName(QStringLiteral("aboutAction"));
  connect(about, &QAction::triggered, this, [this] {
    m_prompter.message(aboutText(m_session.state), kAboutCaption, Buttons::Ok, Icon::Information);
  });
  addAction(about);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // Each resize restarts this single-shot timer, so the reload runs only after a 40 ms pause.
  // Example: resizes at 0, 30 and 60 ms give one reload at 100 ms.
  m_resizeReload.setSingleShot(true);
  m_resizeReload.setInterval(kResizeReloadDelayMs);
  connect(&m_resizeReload, &QTimer::timeout, this, &MainWindow::reloadForNewSize);
  connect(m_ui->previewArea, &PreviewArea::titleReleased, this, &MainWindow::titleCaptionReleased);
  // Scroll positions are written into the state as they change, so commands read the current view.
  connect(m_ui->previewArea, &PreviewArea::scrolled, this, [this] {
    m_session.state.controls.scrollX = m_ui->previewArea->scrollX();
    m_session.state.controls.scrollY = m_ui->previewArea->scrollY();
  });
  showModel();
}

MainWindow::~MainWindow() = default;

PreviewArea& MainWindow::previewArea() { return *m_ui->previewArea; }

void MainWindow::placeToolButtons() {
  // The design's order and grouping; each button as wide as its caption needs,
  // never narrower than the design's 89 pixels.
  QToolButton* const groups[2][4] = {
      {m_ui->newWorkButton, m_ui->choosePhotosButton, m_ui->chooseFrameButton,
       m_ui->frameSettingsButton},
      {m_ui->highQualityPreviewButton, m_ui->onePhotoButton, m_ui->skipButton,
       m_ui->wholeFolderButton},
  };
  // Buttons overlap by one pixel (x += w - 1), and each group ends with an 8-pixel gap. Four
  // 89-pixel buttons per group place the second group at 360 and leave x at 720.
  int x = 0;
  for (const auto& group : groups) {
    for (QToolButton* button : group) {
      const int w = std::max(button->sizeHint().width() + 6, 89);
      button->setGeometry(x, 0, w, 41);
      x += w - 1;
    }
    x += 8;
  }
  // x - 8 removes the last group's gap, so the abort button overlaps the last button by one pixel,
  // as buttons do within a group.
  m_ui->abortButton->setGeometry(x - 8, 0, std::max(m_ui->abortButton->sizeHint().width() + 6, 89),
                                 41);
}

void MainWindow::connectFields() {
  WindowControls& controls = m_session.state.controls;
  // textEdited fires only for the user's typing, not for the setText in showControls, so redrawing
  // a field does not write it back.
  connect(m_ui->photoFolderField, &QLineEdit::textEdited, this,
          [&controls](const QString& text) { controls.photoFolder = toUtf8(text); });
  connect(m_ui->outputFolderField, &QLineEdit::textEdited, this,
          [&controls](const QString& text) { controls.outputFolder = toUtf8(text); });
  m_ui->photoFolderField->installEventFilter(this);
  const struct {
    QCheckBox* box;
    bool* value;
  } boxes[] = {
      {m_ui->searchSubfoldersBox, &controls.searchSubfolders},
      {m_ui->highQualityReductionBox, &controls.highQualityReduction},
      {m_ui->sharpenBox, &controls.sharpen},
      {m_ui->smoothCaptionsBox, &controls.smoothCaptions},
      {m_ui->highQualityPreviewBox, &controls.highQualityPreview},
  };
  // Each box writes its own bool; showModel sets the boxes with their signals blocked, so
  // redrawing writes nothing.
  for (const auto& b : boxes)
    connect(b.box, &QCheckBox::toggled, this, [value = b.value](bool on) { *value = on; });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the photo folder field rebuilds the list from it; a box or another
  // window taking the focus for a while is no leaving.
  if (watched == m_ui->photoFolderField && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A tab, a click elsewhere or clearFocus (Qt::OtherFocusReason) counts as leaving and runs the
    // command.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      runCommand([this] { photoFolderFieldLeft(m_session); });
  }
  // The event is passed on, never consumed, so the field still loses focus normally.
  return QWidget::eventFilter(watched, event);
}

// If the field has no focus, nothing happens. Otherwise the FocusOut this causes makes eventFilter
// run photoFolderFieldLeft.
void MainWindow::leavePhotoFolderField() {
  if (m_ui->photoFolderField->hasFocus()) m_ui->photoFolderField->clearFocus();
}

// Commands can nest, for example when a click arrives during pumpEvents. The size is locked on
// each entry but unlocked only when the outermost command ends. A std::bad_alloc shows the fixed
// out-of-memory message; any other std::exception shows its what() text.
void MainWindow::runCommand(const std::function<void()>& command) {
  ++m_commandDepth;
  lockSize(true);
  bool failed = true;
  try {
    command();
    failed = false;
  } catch (const std::bad_alloc&) {
    m_prompter.message(kOutOfWorkMemoryMessage, m_session.state.windowCaption, Buttons::Ok,
                       Icon::Error);
  } catch (const std::exception& e) {
    m_prompter.message(e.what(), m_session.state.windowCaption, Buttons::Ok, Icon::Error);
  }
  if (failed) {
    // A command that failed half-way must not leave the window locked for good.
    m_session.state.busy = false;
    m_session.state.controls.buttons.commands = true;
    while (m_busyCursorDepth > 0) setBusyCursor(false);
  }
  if (--m_commandDepth == 0) lockSize(false);
  showModel();
  // The close requested in closeEvent is carried out only after the outermost command, once no run
  // is busy. close() enters closeEvent again, which then saves the settings.
  if (m_closeAfterRun && m_commandDepth == 0 && !m_session.state.busy) {
    m_closeAfterRun = false;
    close();
  }
}

// Locking fixes the current size so that the user cannot resize during a command. Unlocking
// restores the design minimum and removes the maximum.
void MainWindow::lockSize(bool locked) {
  if (locked) {
    setFixedSize(size());
  } else {
    setMinimumSize(kDesignWindowWidth, kDesignWindowHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

// The lighter part of showModel, which pumpEvents also calls during long runs.
void MainWindow::showControls() {
  const MainWindowState& state = m_session.state;
  const WindowControls& c = state.controls;
  const ButtonStates& b = c.buttons;
  m_ui->newWorkButton->setEnabled(b.newWork());
  m_ui->choosePhotosButton->setEnabled(b.choosePhotos());
  m_ui->chooseFrameButton->setEnabled(b.chooseFrame());
  m_ui->frameSettingsButton->setEnabled(b.frameSettings());
  m_ui->highQualityPreviewButton->setEnabled(b.highQualityPreview());
  m_ui->onePhotoButton->setEnabled(b.onePhoto());
  m_ui->skipButton->setEnabled(b.skip());
  m_ui->wholeFolderButton->setEnabled(b.wholeFolder());
  const QString photoFolder = toQString(c.photoFolder);
  // Text is set only when it differs, because setText would reset the cursor of a field that
  // already shows this value.
  if (m_ui->photoFolderField->text() != photoFolder) m_ui->photoFolderField->setText(photoFolder);
  const QString outputFolder = toQString(c.outputFolder);
  if (m_ui->outputFolderField->text() != outputFolder)
    m_ui->outputFolderField->setText(outputFolder);
  for (int i = 0; i < 3; ++i)
    m_ui->previewArea->placeCaption(i, c.captionImages[i].left, c.captionImages[i].top);
}

void MainWindow::showModel() {
  showControls();
  const WindowControls& c = m_session.state.controls;
  const struct {
    QCheckBox* box;
    bool value;
  } boxes[] = {
      {m_ui->searchSubfoldersBox, c.searchSubfolders},
      {m_ui->highQualityReductionBox, c.highQualityReduction},
      {m_ui->sharpenBox, c.sharpen},
      {m_ui->smoothCaptionsBox, c.smoothCaptions},
      {m_ui->highQualityPreviewBox, c.highQualityPreview},
  };
  // Signals are blocked so that setting a box does not write its value back into the state through
  // its toggled connection.
  for (const auto& b : boxes) {
    const QSignalBlocker quiet(b.box);
    b.box->setChecked(b.value);
  }
  for (int i = 0; i < 3; ++i) setStatusText(i, c.statusPanels[i]);
  m_ui->progressBar->setValue(c.progress);
}

Answer MainWindow::message(std::string_view text, std::string_view caption, Buttons buttons,
                           Icon icon) {
  return m_prompter.message(text, caption, buttons, icon);
}

void MainWindow::report(std::string_view text, std::string_view caption,
                        std::string_view details) {
  m_prompter.report(text, caption, details);
}

void MainWindow::pumpEvents() {
  showControls();
  // Handles pending events for at most 20 ms. Clicks can arrive here, which is why runCommand
  // counts depth and closeEvent defers closing.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  m_prompter.pumpEvents();
}

// Qt's override cursors stack, so the count records how many to restore. runCommand uses it to
// unwind them all after a failure, and an extra false at zero restores nothing. The prompter is
// told every time.
void MainWindow::setBusyCursor(bool busy) {
  if (busy) {
    ++m_busyCursorDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (m_busyCursorDepth > 0) {
    --m_busyCursorDepth;
    QApplication::restoreOverrideCursor();
  }
  m_prompter.setBusyCursor(busy);
}

void MainWindow::setStatusText(int panel, std::string_view text) {
  // Panels are found among the status bar's QLabel children. An index outside them changes no
  // label, but the text still goes to the prompter.
  const QList<QLabel*> panels = m_ui->statusBar->findChildren<QLabel*>();
  if (panel >= 0 && panel < panels.size()) {
    // The elided panel takes the full text and shortens it to its own width.
    if (auto* elided = qobject_cast<ElidedLabel*>(panels[panel]))
      elided->setFullText(toQString(text));
    else
      panels[panel]->setText(toQString(text));
  }
  m_prompter.setStatusText(panel, text);
}

void MainWindow::setProgress(int percent) {
  m_ui->progressBar->setValue(percent);
  m_prompter.setProgress(percent);
}

// The frame preview and the overlay have their own setters; every other target is treated as a
// caption slot.
void MainWindow::showPicture(PictureTarget target, const WorkImage& picture) {
  const QImage image = toQImage(picture);
  if (target == PictureTarget::FramePreview)
    m_ui->previewArea->setFramePicture(image);
  else if (target == PictureTarget::Overlay)
    m_ui->previewArea->setOverlayPicture(image);
  else
    m_ui->previewArea->setCaptionPicture(captionIndex(target), image);
  m_prompter.showPicture(target, picture);
}

std::optional<std::string> MainWindow::chooseFolder(const std::string& start) {
  return m_prompter.chooseFolder(start);
}

std::optional<std::string> MainWindow::chooseFile(const FileDialog& dialog) {
  return m_prompter.chooseFile(dialog);
}

void MainWindow::setVisible(bool visible) {
  // Placed before the window exists: a place given then is the frame's, as closing takes
  // it from pos(), and the window manager puts the frame there once it knows the frame.
  // Given after, it would be the client area's, and the window would creep at every start.
  if (visible && !m_firstShown) {
    m_firstShown = true;
    // The primary screen comes first in the list, followed by the others.
    ScreenAreas screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) screens.push_back(toWindowRect(primary->availableGeometry()));
    for (QScreen* other : QGuiApplication::screens())
      if (other != primary) screens.push_back(toWindowRect(other->availableGeometry()));
    // The window is placed from the controls that readSettingsAtFirstShow leaves behind, after it
    // has seen the screens' available areas.
    readSettingsAtFirstShow(m_session, screens);
    const WindowControls& c = m_session.state.controls;
    resize(c.windowWidth, c.windowHeight);
    move(c.windowLeft, c.windowTop);
    // The frame loads once the window shows.
    QTimer::singleShot(0, this, &MainWindow::firstShow);
  }
  QWidget::setVisible(visible);
}

void MainWindow::firstShow() {
  // Layout comes first, so the preview's client size is already in the state when the frame loads.
  // m_started is set only afterwards, so resizes before this point never start the reload timer.
  layoutControls();
  runCommand([this] { loadDefaultFrameAtFirstShow(m_session); });
  m_started = true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // While busy, the close is refused. The run is asked to stop, and runCommand closes the window
  // later.
  if (m_session.state.busy || m_commandDepth > 0) {
    // The run stops after the photo in progress; the window closes then.
    m_session.state.abortRequested = true;
    m_closeAfterRun = true;
    event->ignore();
    return;
  }
  WindowControls& c = m_session.state.controls;
  // pos() is the frame's place, matching how setVisible places the window at the next start. The
  // size is the client size.
  c.windowLeft = pos().x();
  c.windowTop = pos().y();
  c.windowWidth = width();
  c.windowHeight = height();
  // A settings file that cannot be written is told, and no reason to stay.
  (void)writeSettingsAtClose(m_session);
  event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutControls();
  // The controls are laid out at every step of a drag; only the preview redraw waits for the
  // timer.
  if (m_started) m_resizeReload.start();
}

void MainWindow::layoutControls() {
  const MainWindowLayout l = layoutForClientSize(width(), height());
  m_ui->exitButton->move(l.exitButtonLeft, m_ui->exitButton->y());
  m_ui->previewArea->setGeometry(kPreviewAreaLeft, kPreviewAreaTop, l.previewAreaWidth,
                                 l.previewAreaHeight);
  m_ui->progressBar->setGeometry(kProgressBarLeft, l.progressBarTop, l.progressBarWidth,
                                 m_ui->progressBar->height());
  const int statusHeight = m_ui->statusBar->height();
  m_ui->statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
  const QSize client = m_ui->previewArea->clientSize();
  // During a run, the preview size in the state stays at the size the run started with.
  if (!m_session.state.busy) {
    m_session.state.controls.previewAreaWidth = client.width();
    m_session.state.controls.previewAreaHeight = client.height();
  }
}

void MainWindow::reloadForNewSize() {
  // A timeout during a run is dropped, not retried.
  if (m_session.state.busy || m_commandDepth > 0) return;
  const QSize client = m_ui->previewArea->clientSize();
  runCommand([this, client] { previewAreaResized(m_session, client.width(), client.height()); });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs are accepted.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(toUtf8(url.toLocalFile()));
  event->acceptProposedAction();
  activateWindow();
  // The drop's own position decides which field it is for.
  const QPoint at = event->position().toPoint();
  m_session.state.dropPointX = at.x();
  m_session.state.dropPointY = at.y();
  // The output field's rectangle goes to the command along with the drop point, so
  // handleDroppedFiles chooses the field.
  const QRect field = m_ui->outputFolderField->geometry();
  const FieldRect outputField{field.x(), field.y(), field.width(), field.height()};
  runCommand([&] { handleDroppedFiles(m_session, paths, true, outputField); });
}

}  // namespace kov::gui
