/*
 * Drives the main window through a GuiFixture and checks what it shows, saves and writes. The
 * cases cover starting with and without a settings file, the installed folder layout, folders that
 * cannot be created, minimum size and layout, new work, dropped folders, whole-folder runs, and
 * aborting or closing during a run. Tests click with QTest and send drag events, then read the
 * model through session().state. The fixture's prompter records messages and file dialogs, answers
 * questions and calls onPump while a run pumps events. Photo tests skip when the fixture has no
 * test photos.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/main_window_state.h"
#include "batch/window_commands.h"
#include "gui/preview_area.h"
#include "gui/program_dialogs.h"
#include "gui/temporary_captions_dialog.h"
#include "gui/translucency.h"
#include "gui_fixture.h"
#include "system/build_info.h"
#include "system/file_util.h"
#include "system/program_places.h"
#include "ui_main_window.h"
#include "ui_temporary_captions_dialog.h"

namespace kov {
namespace {

using test::GuiFixture;
using test::waitFor;
namespace fs = std::filesystem;

// One enabled flag for the four processing buttons and one for the four command buttons, as summed
// up by shownButtons.
struct Buttons8 {
  bool processing, commands;
};

// Expects each group of four to be uniform, so a single button out of step fails the test instead
// of hiding behind the summary. Abort and exit must be enabled in every state this is called in,
// including mid-run.
Buttons8 shownButtons(gui::MainWindow& w) {
  Ui::MainWindow& ui = w.ui();
  const bool processing[] = {ui.highQualityPreviewButton->isEnabled(),
                             ui.onePhotoButton->isEnabled(), ui.skipButton->isEnabled(),
                             ui.wholeFolderButton->isEnabled()};
  const bool commands[] = {ui.newWorkButton->isEnabled(), ui.choosePhotosButton->isEnabled(),
                           ui.chooseFrameButton->isEnabled(), ui.frameSettingsButton->isEnabled()};
  for (bool b : processing) EXPECT_EQ(b, processing[0]);
  for (bool b : commands) EXPECT_EQ(b, commands[0]);
  EXPECT_TRUE(ui.abortButton->isEnabled() && ui.exitButton->isEnabled());
  return {processing[0], commands[0]};
}

// The mime data lives on the stack, which works only because sendEvent delivers both events
// synchronously before it goes out of scope.
void drop(gui::MainWindow& w, const std::string& path, QPoint at) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  // A drag from another program: it enters somewhere else and moves over nothing
  // before the drop.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &enter);
  QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

// With no kov.ini the window starts at its design size and is centred. On a 1920x1080 area at 0,0
// that gives left (1920-946)/2 = 487 and top (1080-745)/2 = 167. The first close writes exactly
// eight keys, in order, with CRLF line ends.
TEST(MainWindow, StartsWithoutSettingsCentredAndWritesTheEightKeysAtClose) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  EXPECT_TRUE(f.prompter.messages.empty());
  EXPECT_EQ(w.windowTitle(), "Kovanta");
  EXPECT_EQ(w.size(), QSize(946, 745));
  const QRect screen = w.screen()->availableGeometry();
  const MainWindowState& s = w.session().state;
  // Centred, but never with its title bar or left edge off a screen smaller than it.
  EXPECT_EQ(s.controls.windowLeft, screen.x() + std::max(0, (screen.width() - 946) / 2));
  EXPECT_EQ(s.controls.windowTop, screen.y() + std::max(0, (screen.height() - 745) / 2));
  EXPECT_EQ(s.frameFilePath, f.exeFolder() + "Frame/frame001.ini");
  EXPECT_FALSE(w.previewArea().framePicture().isNull());
  EXPECT_EQ(s.outputFolderPrefix, "TA");
  EXPECT_EQ(shownButtons(w).processing, false);

  // The position written is read back from the window rather than taken from the move, so any
  // adjustment by the platform is allowed for.
  w.move(screen.topLeft() + QPoint(40, 30));
  w.resize(1000, 800);
  w.close();
  EXPECT_EQ(f.dir.read("kov.ini"),
            "[Config]\r\nBar4=90\r\nBar5=10\r\nBar6=2\r\nBar7=1\r\nWindowPosX=" +
                std::to_string(w.pos().x()) + "\r\nWindowPosY=" + std::to_string(w.pos().y()) +
                "\r\nWindowWidth=1000\r\nWindowHeight=800\r\n");
}

// Values read from kov.ini. The height is kept at 800, but the width is raised to 946 and the
// position is clamped onto the screen.
TEST(MainWindow, StartsFromItsSettingsFile) {
  GuiFixture f;
  f.dir.write("kov.ini",
              "[Config]\r\nBar4=75\r\nBar6=50\r\nBar7=3\r\nWindowPosX=-5\r\nWindowPosY=20\r\n"
              "WindowWidth=500\r\nWindowHeight=800\r\nPreSaveFolderName=Event_\r\n");
  gui::MainWindow& w = f.start();
  // Kept on the offscreen screen (800 high): as tall as it or taller, the window keeps its
  // title bar on it.
  const QRect screen = w.screen()->availableGeometry();
  // Precondition for the placement checks below, which expect the top-left corner only when the
  // window is at least as tall as the screen.
  ASSERT_LE(screen.height(), 800);
  EXPECT_EQ(w.session().state.controls.windowLeft, screen.x());
  EXPECT_EQ(w.session().state.controls.windowTop, screen.y());
  EXPECT_EQ(w.size(), QSize(946, 800));  // never below the design width
  const SettingsValues& settings = w.session().dialogs.settings;
  EXPECT_EQ(settings.jpegQuality().position(), 75);
  EXPECT_EQ(settings.blurPattern().position(), 3);
  EXPECT_EQ(settings.windowAlpha(), 127);
  EXPECT_EQ(w.session().state.outputFolderPrefix, "Event_");

  // Translucent while another program has the focus, opaque again after.
  w.translucency().applicationActive(false);
  // 127/255 is about 0.498, which is why a 0.01 tolerance is used.
  EXPECT_NEAR(w.windowOpacity(), 127 / 255.0, 0.01);
  w.translucency().applicationActive(true);
  EXPECT_EQ(w.windowOpacity(), 1.0);

  w.close();
  const std::string written = f.dir.read("kov.ini");
  // A key missing from the eight defaults written in the first test still survives the close.
  EXPECT_NE(written.find("PreSaveFolderName=Event_\r\n"), std::string::npos);
  EXPECT_NE(written.find("Bar4=75\r\n"), std::string::npos);
}

// The program places come from prefix/bin and a home folder. The shipped frames are copied into
// place and seeded into the user's data folder, and the window must then use only the user
// folders.
TEST(MainWindow, AnInstalledProgramKeepsSettingsAndFramesInTheUsersFolders) {
  GuiFixture f;
  const std::string home = f.dir.file("home");
  const ProgramPlaces places = decideProgramPlaces(f.dir.file("prefix/bin"), {home, "", ""});
  fs::create_directories(places.exeFolder);
  fs::create_directories(fs::path(places.shippedFrameFolder).parent_path().parent_path());
  fs::copy(f.dir.file("Frame"), places.shippedFrameFolder);
  ASSERT_EQ(seedFrameFolder(places), FrameSeedResult::Seeded);
  const auto prefixBefore = test::folderFiles(places.shippedFrameFolder);

  gui::MainWindow& w = f.start(places);
  EXPECT_TRUE(f.prompter.messages.empty());
  const std::string frames = home + "/.local/share/kovanta/Frame/";
  EXPECT_EQ(w.session().state.frameFilePath, frames + "frame001.ini");
  // Cancelling the file dialog leaves only its starting folder to check.
  f.prompter.chooseNext(std::nullopt);
  QTest::mouseClick(w.ui().chooseFrameButton, Qt::LeftButton);
  ASSERT_EQ(f.prompter.fileDialogs.size(), 1u);
  EXPECT_EQ(f.prompter.fileDialogs[0].initialFolder, frames);

  // "Kovanta について" on the window's context menu tells the version and the places.
  auto* about = w.findChild<QAction*>("aboutAction");
  ASSERT_NE(about, nullptr);
  // Being in the window's own actions list is what puts it on the context menu.
  EXPECT_TRUE(w.actions().contains(about));
  about->trigger();
  ASSERT_EQ(f.prompter.messages.size(), 1u);
  const std::string text = f.prompter.messages[0].text;
  EXPECT_EQ(f.prompter.messages[0].caption, "Kovanta について");
  // rfind with position 0 returning 0 means the text starts with the name, version and newline.
  EXPECT_EQ(text.rfind("Kovanta " + std::string(kProgramVersion) + "\n", 0), 0u) << text;
  EXPECT_NE(text.find(home + "/.config/kovanta/kov.ini"), std::string::npos) << text;
  EXPECT_NE(text.find(frames), std::string::npos) << text;

  w.close();
  EXPECT_NE(readFileBytes(home + "/.config/kovanta/kov.ini").value_or("").find("Bar4=90\r\n"),
            std::string::npos);
  // The prefix is untouched: the shipped frames are unchanged, only bin and share exist, and
  // nothing was written beside the program.
  EXPECT_EQ(test::folderFiles(places.shippedFrameFolder), prefixBefore);
  EXPECT_EQ(f.dir.list("prefix"), (std::vector<std::string>{"bin", "share"}));
  EXPECT_TRUE(fs::is_empty(places.exeFolder));
}

// Plain files block both user folders. Startup must report each one once, fall back to the shipped
// frames read-only and leave the blocking files alone.
TEST(MainWindow, AnInstalledProgramWhoseUsersFoldersAreBlockedSaysSoOnceAndGoesOn) {
  GuiFixture f;
  const std::string home = f.dir.file("home");
  const std::string exeFolder = f.dir.file("prefix/bin");
  const std::string shipped = decideProgramPlaces(exeFolder, {home, "", ""}).shippedFrameFolder;
  fs::create_directories(exeFolder);
  fs::create_directories(fs::path(shipped).parent_path().parent_path());
  fs::copy(f.dir.file("Frame"), shipped);
  // Files where the frame folder and the configuration folder would be.
  fs::create_directories(home + "/.local/share/kovanta");
  f.dir.write("home/.local/share/kovanta/Frame", "in the way");
  f.dir.write("home/.config", "in the way");

  gui::MainWindow& w = f.start(prepareProgramPlaces(exeFolder, {home, "", ""}));
  EXPECT_EQ(
      f.prompter.okMessageTexts("Kovanta"),
      (std::vector<std::string>{
          "枠フォルダを作成出来ません。\n" + home +
              "/.local/share/kovanta/Frame/\n同じ名前のファイルがあります。\n"
              "付属の枠を読み取り専用で使います。",
          "設定を保存できません。\n" + home + "/.config/kovanta/\n途中にフォルダではなくファイルがあります。",
      }));
  EXPECT_EQ(w.session().state.frameFilePath, shipped + "frame001.ini");
  w.close();
  EXPECT_EQ(f.prompter.messages.size(), 2u) << "said once, not again at close";
  EXPECT_EQ(f.dir.read("home/.config"), "in the way");
}

// kov.ini becomes a directory after start, so only the write at close fails. It is reported, and
// the window still closes.
TEST(MainWindow, ASettingsFileThatCannotBeWrittenAtCloseIsTold) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  EXPECT_TRUE(f.prompter.messages.empty());
  fs::create_directories(f.dir.file("kov.ini"));
  w.close();
  EXPECT_EQ(f.prompter.okMessageTexts("Kovanta"),
            std::vector<std::string>{"設定を保存できません。\n" + f.exeFolder() +
                                     "kov.ini\n同じ名前のフォルダがあります。"});
  EXPECT_FALSE(w.isVisible()) << "closed all the same";
}

// A resize below the design size snaps back to 946x745. Above it, the layout follows the border:
// exit button 120 in from the right, preview area 24 narrower and 112+65 shorter, and the model 4
// less again. At 1200x900 that is an area of 1176x723 and a model of 1172x719.
TEST(MainWindow, MinimumSizeHolds) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  w.resize(600, 400);
  EXPECT_EQ(w.size(), QSize(946, 745));
  w.resize(1200, 900);
  EXPECT_EQ(w.size(), QSize(1200, 900));
  // The layout follows: the exit button and the preview area move with the border.
  EXPECT_EQ(w.ui().exitButton->x(), 1200 - 120);
  EXPECT_EQ(w.ui().previewArea->width(), 1200 - 24);
  EXPECT_EQ(w.ui().previewArea->height(), 900 - 112 - 65);
  // The model's preview sizes update after the resize rather than during it, so the test waits for
  // them.
  waitFor([&] {
    return w.session().state.preview.width > 0 &&
           w.session().state.controls.previewAreaWidth == 1200 - 24 - 4;
  });
  EXPECT_EQ(w.session().state.controls.previewAreaHeight, 900 - 112 - 65 - 4);
}

TEST(MainWindow, NewWorkAnsweredNoChangesNothingAndYesStartsOver) {
  GuiFixture f;
  const std::string photos = f.photoFolder(2);
  if (photos.empty()) GTEST_SKIP() << "no test photos";
  gui::MainWindow& w = f.start();
  f.choosePhotos(photos);
  ASSERT_EQ(w.session().state.photos.paths.size(), 2u);
  EXPECT_EQ(shownButtons(w).processing, true);
  EXPECT_EQ(w.ui().photoFolderField->text().toStdString(), photos);
  const std::string proposed = w.ui().outputFolderField->text().toStdString();
  EXPECT_EQ(proposed, photos + "TA");

  // A "No" must leave the photos, both fields and the buttons as they were.
  f.prompter.answer(Answer::No);
  QTest::mouseClick(w.ui().newWorkButton, Qt::LeftButton);
  EXPECT_EQ(f.prompter.messages.back().text, std::string(kNewWorkQuestion));
  EXPECT_EQ(w.session().state.photos.paths.size(), 2u);
  EXPECT_EQ(w.ui().photoFolderField->text().toStdString(), photos);
  EXPECT_EQ(w.ui().outputFolderField->text().toStdString(), proposed);
  EXPECT_EQ(shownButtons(w).processing, true);

  // A "Yes" clears the photos and both fields, locks processing, and selects the default frame
  // again.
  f.prompter.answer(Answer::Yes);
  QTest::mouseClick(w.ui().newWorkButton, Qt::LeftButton);
  EXPECT_TRUE(w.session().state.photos.paths.empty());
  EXPECT_TRUE(w.ui().photoFolderField->text().isEmpty());
  EXPECT_TRUE(w.ui().outputFolderField->text().isEmpty());
  EXPECT_EQ(shownButtons(w).processing, false);
  EXPECT_TRUE(w.session().state.frameSelected());  // the default frame again
}

TEST(MainWindow, AFolderDroppedOnTheOutputFieldSetsOnlyTheOutputFolder) {
  GuiFixture f;
  const std::string photos = f.photoFolder(1);
  if (photos.empty()) GTEST_SKIP() << "no test photos";
  gui::MainWindow& w = f.start();
  const QRect outputField = w.ui().outputFolderField->geometry();

  // The fixture's folder dropped on the output field sets only the output folder, with a trailing
  // separator as f.exeFolder() gives it.
  drop(w, f.dir.path(), outputField.center());
  EXPECT_EQ(w.session().state.controls.outputFolder, f.exeFolder());
  EXPECT_EQ(w.ui().outputFolderField->text().toStdString(), f.exeFolder());
  EXPECT_TRUE(w.session().state.controls.photoFolder.empty());
  EXPECT_TRUE(w.session().state.photos.paths.empty());

  // Elsewhere it is the photo folder; the output folder proposed is kept as set.
  w.session().state.controls.outputFolder.clear();
  w.showModel();
  const std::string folder = photos.substr(0, photos.size() - 1);  // as a file manager gives it
  drop(w, folder, w.ui().previewArea->geometry().center());
  EXPECT_EQ(w.session().state.controls.photoFolder, folder);
  EXPECT_EQ(w.session().state.controls.outputFolder, f.dir.path() + "/TAphotos");
  EXPECT_EQ(w.session().state.photos.paths.size(), 1u);
  EXPECT_EQ(shownButtons(w).processing, true);
}

TEST(MainWindow, WholeFolderRunWritesWhatKovantaBatchWrites) {
  GuiFixture f;
  const std::string photos = f.photoFolder(4);
  if (photos.empty()) GTEST_SKIP() << "no test photos";
  gui::MainWindow& w = f.start();
  f.choosePhotos(photos);
  const std::string output = f.dir.file("desktop");
  w.session().state.controls.outputFolder = output;
  w.showModel();

  // During the run every command but "中断" and "終了(&C)" is locked, and the
  // window keeps its size.
  std::vector<Buttons8> during;
  QSize sizeDuring;
  // onPump runs each time the run pumps events. It samples the buttons and tries to resize
  // mid-run, and the window must refuse the resize.
  f.prompter.onPump = [&] {
    during.push_back(shownButtons(w));
    w.resize(1300, 1000);
    sizeDuring = w.size();
  };
  QTest::mouseClick(w.ui().wholeFolderButton, Qt::LeftButton);
  f.prompter.onPump = nullptr;
  ASSERT_GE(during.size(), 2u);
  // The last sample comes after the unlock at the end of the run, so it is dropped before checking
  // that everything was locked.
  during.pop_back();  // the unlocking at the end shows itself at once too
  for (const Buttons8& b : during) EXPECT_FALSE(b.processing || b.commands);
  EXPECT_EQ(sizeDuring, QSize(946, 745));
  EXPECT_EQ(shownButtons(w).processing, true);
  EXPECT_EQ(f.prompter.messages.back().text,
            "作業が終了しました。保存ファイル数:   4 エラー:0 スキップ:0");
  EXPECT_EQ(w.ui().progressBar->value(), 100);

  // The files written must match what the batch tool writes for the same four photos.
  f.expectKovantaBatchWritesTheSame(photos, output, 4);
}

TEST(MainWindow, AbortDuringTheRunEndsItAfterThePhotoInProgress) {
  GuiFixture f;
  const std::string photos = f.photoFolder(5);
  if (photos.empty()) GTEST_SKIP() << "no test photos";
  gui::MainWindow& w = f.start();
  f.choosePhotos(photos);
  f.prompter.answer(Answer::Yes);  // "中断して宜しいですか？"
  bool clicked = false;
  // status[1] collects every text shown in the second panel. The count taken before the run keeps
  // earlier texts from counting as a photo done.
  const std::size_t shownBefore = f.prompter.status[1].size();
  const auto aPhotoShown = [&] {
    const auto& shown = f.prompter.status[1];
    return std::any_of(shown.begin() + std::ptrdiff_t(shownBefore), shown.end(),
                       [](const std::string& text) { return !text.empty(); });
  };
  // mouseClick on wholeFolderButton does not return until the run ends. A 1 ms timer still fires
  // while the run pumps events, and presses abort from there.
  QTimer abortSoon;
  abortSoon.setInterval(1);
  QObject::connect(&abortSoon, &QTimer::timeout, [&] {
    // Pressed once the first photo's path shows, i.e. it is done; the run clears
    // the panel before its first photo, which is no photo yet.
    if (!clicked && aPhotoShown()) {
      clicked = true;
      QTest::mouseClick(w.ui().abortButton, Qt::LeftButton);
    }
  });
  abortSoon.start();
  QTest::mouseClick(w.ui().wholeFolderButton, Qt::LeftButton);
  abortSoon.stop();
  ASSERT_TRUE(clicked);
  // The last three messages are the confirmation, the acknowledgement and the outcome with counts.
  const auto texts = f.prompter.messages;
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[texts.size() - 3].text, "中断して宜しいですか？");
  EXPECT_EQ(texts[texts.size() - 2].text, "中断しました。");
  const std::string& outcome = texts.back().text;
  EXPECT_EQ(outcome.rfind("作業を中断しました。", 0), 0u) << outcome;
  const auto written = test::folderFiles(w.session().state.controls.outputFolder);
  // The abort comes after the first photo is done and before the run finishes, so between one and
  // four of the five photos are saved.
  EXPECT_GE(written.size(), 1u);
  EXPECT_LT(written.size(), 5u);
  EXPECT_EQ(outcome, "作業を中断しました。保存ファイル数    " + std::to_string(written.size()) +
                         " エラー:0 スキップ:0");
  EXPECT_FALSE(w.session().state.busy);
}

// Closing mid-run is first refused while a photo is in progress. The run then stops, and the
// window closes and saves its settings.
TEST(MainWindow, ClosingDuringARunStopsItThenCloses) {
  GuiFixture f;
  const std::string photos = f.photoFolder(5);
  if (photos.empty()) GTEST_SKIP() << "no test photos";
  gui::MainWindow& w = f.start();
  f.choosePhotos(photos);
  bool closed = false;
  f.prompter.onPump = [&] {
    if (!closed && w.session().state.busy) {
      closed = true;
      w.close();
      EXPECT_TRUE(w.isVisible());  // not while the photo is in progress
    }
  };
  QTest::mouseClick(w.ui().wholeFolderButton, Qt::LeftButton);
  f.prompter.onPump = nullptr;
  EXPECT_TRUE(closed);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(fileExists(f.dir.file("kov.ini")));
  // No temporary file is left in the output folder after the early stop.
  for (const auto& [name, bytes] : test::folderFiles(w.session().state.controls.outputFolder))
    EXPECT_EQ(name.find(".kovanta-tmp"), std::string::npos) << name;  // nothing half-written
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

// Checks the designed defaults, the tooltips, the status bar panel widths, the missing maximise
// button, the mouse handling of the caption views and the Alt+C shortcut.
TEST(MainWindow, ControlsAsDesigned) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  Ui::MainWindow& ui = w.ui();
  EXPECT_EQ(ui.outputFolderField->toolTip(), "この上に保存先フォルダをドラッグします。");
  EXPECT_FALSE(ui.searchSubfoldersBox->isChecked());
  EXPECT_TRUE(ui.highQualityReductionBox->isChecked());
  EXPECT_FALSE(ui.sharpenBox->isChecked());
  EXPECT_TRUE(ui.smoothCaptionsBox->isChecked());
  EXPECT_FALSE(ui.highQualityPreviewBox->isChecked());
  // A tick goes to the model at once.
  QTest::mouseClick(ui.sharpenBox, Qt::LeftButton, {}, QPoint(8, ui.sharpenBox->height() / 2));
  EXPECT_TRUE(w.session().state.controls.sharpen);
  const QList<QLabel*> panels = ui.statusBar->findChildren<QLabel*>();
  ASSERT_EQ(panels.size(), 3);
  EXPECT_EQ(panels[0]->width(), 300);
  EXPECT_EQ(panels[1]->width(), 400);
  EXPECT_EQ(panels[2]->width(), 50);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

  // Only the title image answers the mouse, with any button.
  QSignalSpy titleReleased(&w, &gui::MainWindow::titleCaptionReleased);
  gui::PreviewArea& area = w.previewArea();
  QTest::mouseClick(area.captionView(0), Qt::RightButton, {}, QPoint(2, 2));
  EXPECT_EQ(titleReleased.count(), 1);
  EXPECT_TRUE(area.captionView(1)->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(area.captionView(2)->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(area.captionView(0)->toolTip(), "クリックすると文字列を変更出来ます");
  // It opened the temporary caption dialog, which holds the window until it is left.
  gui::TemporaryCaptionsDialog& temporary = w.dialogs().temporaryCaptions();
  EXPECT_TRUE(temporary.isVisible());
  // The dialog holds the window, so it has to be closed before the key press can reach it.
  QTest::mouseClick(temporary.ui().closeButton, Qt::LeftButton);

  // Alt+C is "終了(&C)".
  QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier);
  // The close is waited for rather than checked at once.
  EXPECT_TRUE(waitFor([&] { return !w.isVisible(); }));
}

}  // namespace
}  // namespace kov
