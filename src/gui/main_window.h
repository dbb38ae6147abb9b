#pragma once
// The main window: shows the session's state, turns the user's clicks, typing
// and drops into the core's commands, and is the host the core talks through.
// Questions and file dialogs go on to `prompter` (Qt's dialogs in the program,
// a script in the tests).

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/session.h"
#include "gui/command_runner.h"
#include "system/host.h"
#include "system/program_places.h"

namespace Ui {
class MainWindow;
}

namespace kov::gui {

class MainWindowActions;
class PreviewArea;
class ProgramDialogs;
class Translucency;

inline constexpr std::string_view kAboutCaption = "Kovanta について";

class MainWindow : public QWidget, public Host, public CommandRunner {
  Q_OBJECT
 public:
  MainWindow(Host& prompter, const ProgramPlaces& places, QWidget* parent = nullptr);
  ~MainWindow() override;

  Session& session() { return m_session; }
  // False when the working pictures could not be made (the message was shown).
  bool constructed() const { return m_constructed; }
  // True once the first showing has loaded the default frame.
  bool started() const { return m_started; }
  // Whether the reload that follows a resize is still to come.
  bool reloadPending() const { return m_resizeReload.isActive(); }
  Translucency& translucency() { return *m_translucency; }
  Ui::MainWindow& ui() { return *m_ui; }
  PreviewArea& previewArea();
  ProgramDialogs& dialogs() { return *m_dialogs; }

  // Runs a command of the core: no resizing meanwhile, no exception escapes,
  // and the controls show the model afterwards.
  void runCommand(const std::function<void()>& command) override;
  // The tool-bar and browse buttons take no focus: a command started from one leaves
  // the photo folder field first, so what is typed there is what runs.
  void leavePhotoFolderField();
  // The controls from the model: fields, check boxes, buttons, status, progress,
  // caption places.
  void showModel();

  // What the core shows and asks.
  Answer message(std::string_view text, std::string_view caption, Buttons buttons,
                 Icon icon) override;
  void report(std::string_view text, std::string_view caption,
              std::string_view details) override;
  void pumpEvents() override;
  void setBusyCursor(bool busy) override;
  void setStatusText(int panel, std::string_view text) override;
  void setProgress(int percent) override;
  void showPicture(PictureTarget target, const WorkImage& picture) override;
  std::optional<std::string> chooseFolder(const std::string& start) override;
  std::optional<std::string> chooseFile(const FileDialog& dialog) override;

 signals:
  // Any mouse button released over the title image.
  void titleCaptionReleased();

 protected:
  void setVisible(bool visible) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void firstShow();
  void layoutControls();
  void placeToolButtons();
  void reloadForNewSize();
  void lockSize(bool locked);
  void connectFields();
  void showControls();

  std::unique_ptr<Ui::MainWindow> m_ui;
  Host& m_prompter;
  Session m_session{*this};
  std::unique_ptr<Translucency> m_translucency;
  std::unique_ptr<MainWindowActions> m_actions;
  std::unique_ptr<ProgramDialogs> m_dialogs;
  QTimer m_resizeReload;
  int m_commandDepth = 0;
  int m_busyCursorDepth = 0;
  bool m_constructed = false;
  bool m_firstShown = false;
  bool m_started = false;
  bool m_closeAfterRun = false;
};

}  // namespace kov::gui
