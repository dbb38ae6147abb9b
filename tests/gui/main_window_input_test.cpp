// The main window driven through the paths a user's events take: keys typed into the
// fields, clicks on the real buttons, presses and releases sent through the window.
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/main_window_state.h"
#include "gui/main_window.h"
#include "gui/preview_area.h"
#include "gui/program_dialogs.h"
#include "gui/temporary_captions_dialog.h"
#include "gui_fixture.h"
#include "ui_main_window.h"

namespace kov {
namespace {

using test::GuiFixture;
using test::waitFor;
namespace fs = std::filesystem;

// Clicks into a field, replaces its text by typing, as a user does.
void typeInto(QLineEdit* field, const std::string& text) {
  QTest::mouseClick(field, Qt::LeftButton);
  field->selectAll();
  QTest::keyClicks(field, QString::fromStdString(text));
}

int filesIn(const std::string& folder) {
  int n = 0;
  if (fs::exists(folder))
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

// A folder typed into the field, then a tool-bar button clicked at once (the buttons take
// no focus): the command works on the typed folder, not the one listed before.
TEST(MainWindowInput, WhatIsTypedIntoThePhotoFolderFieldIsWhatRuns) {
  struct Case {
    const char* button;
    int outputs;  // from the typed folder of three photos
  };
  for (const Case c : {Case{"wholeFolderButton", 3}, Case{"onePhotoButton", 1},
                       Case{"chooseFrameButton", 0}}) {
    SCOPED_TRACE(c.button);
    GuiFixture f;
    const std::string typed = f.plainPhotoFolder(3, makeColour(200, 40, 40));
    const std::string before = f.dir.file("before/");
    fs::create_directories(before);
    fs::copy_file(typed + "plain0.jpg", before + "one.jpg");
    gui::MainWindow& w = f.start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Ui::MainWindow& ui = w.ui();
    f.choosePhotos(before);
    ASSERT_EQ(w.session().state.photos.paths.size(), 1u);
    const std::string output = f.dir.file("framed");
    typeInto(ui.outputFolderField, output);
    typeInto(ui.photoFolderField, typed);
    ASSERT_TRUE(ui.photoFolderField->hasFocus());

    if (std::string_view(c.button) == "chooseFrameButton")
      f.prompter.chooseNext(std::nullopt);  // "枠選択": the file dialog cancelled
    QTest::mouseClick(w.findChild<QAbstractButton*>(c.button), Qt::LeftButton);
    EXPECT_EQ(w.session().state.photos.paths.size(), 3u);
    EXPECT_EQ(filesIn(output), c.outputs);
  }
}

// A right press and release over the title, through the window as the platform delivers
// them: the temporary captions open, and no menu takes the button.
TEST(MainWindowInput, ARightClickOnTheTitleOpensTheTemporaryCaptions) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  QWidget* title = w.previewArea().captionView(0);
  ASSERT_TRUE(title->isVisible());
  bool menuShown = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      menuShown = true;
      popup->close();
    }
  });
  closer.start(20);
  QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, title->mapTo(&w, QPoint(4, 4)));
  closer.stop();
  EXPECT_FALSE(menuShown);
  gui::TemporaryCaptionsDialog& temporary = w.dialogs().temporaryCaptions();
  EXPECT_TRUE(temporary.isVisible());
  temporary.close();

  // Elsewhere the window's menu still offers "Kovanta について".
  closer.start(20);
  QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, w.ui().exitButton->geometry().center() + QPoint(0, 30));
  closer.stop();
  EXPECT_TRUE(menuShown);
}

// A drag from a file manager as the platform delivers it to the window: entering at `enter`,
// moved to `at` and dropped there, its data the folder's URL and its path as text.
void dropThroughTheWindow(gui::MainWindow& w, const std::string& folder, QPoint enter, QPoint at) {
  QMimeData data;
  const QString path = QString::fromStdString(folder);
  data.setUrls({QUrl::fromLocalFile(path)});
  data.setText(path);
  QWindow* window = w.windowHandle();
  QDragEnterEvent entered(enter, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &entered);
  QDragMoveEvent moved(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &moved);
  QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &dropped);
}

// Over the output field a dropped folder is the output folder, whatever the drag crossed
// first; anywhere else it is the photo folder. The fields never take the text themselves.
TEST(MainWindowInput, AFolderDroppedThroughTheWindowGoesWhereItWasDropped) {
  GuiFixture f;
  const std::string photos = f.plainPhotoFolder(2, makeColour(40, 90, 200));
  const std::string photoFolder = photos.substr(0, photos.size() - 1);  // as a file manager gives it
  const std::string output = f.dir.file("framed");
  fs::create_directories(output);
  gui::MainWindow& w = f.start();
  Ui::MainWindow& ui = w.ui();
  const QPoint overOutput = ui.outputFolderField->geometry().center();
  const QPoint overPhotos = ui.photoFolderField->geometry().center();
  const QPoint overPreview = ui.previewArea->geometry().center();

  dropThroughTheWindow(w, photoFolder, overOutput, overPhotos);
  EXPECT_EQ(w.session().state.controls.photoFolder, photoFolder);
  EXPECT_EQ(w.session().state.photos.paths.size(), 2u);
  EXPECT_EQ(ui.photoFolderField->text().toStdString(), photoFolder);

  dropThroughTheWindow(w, output, overPreview, overOutput);
  EXPECT_EQ(w.session().state.controls.outputFolder, output + "/");
  EXPECT_EQ(ui.outputFolderField->text().toStdString(), output + "/");
  EXPECT_EQ(w.session().state.controls.photoFolder, photoFolder) << "the photo folder stays";
}

// The application's own state change turns the windows translucent and back: the signal
// the window system's activation sends, not a call of our handler.
TEST(MainWindowInput, TheApplicationsStateChangeTurnsTheWindowsTranslucent) {
  GuiFixture f;
  f.dir.write("kov.ini", "[Config]\r\nBar6=50\r\n");
  gui::MainWindow& w = f.start();
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_NEAR(w.windowOpacity(), 127 / 255.0, 0.01);
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(w.windowOpacity(), 1.0);
}

}  // namespace
}  // namespace kov
