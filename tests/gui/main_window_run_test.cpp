// The processing commands as the user starts them from the main window's tool bar.

#include <QLabel>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/main_window_state.h"
#include "batch/batch_driver.h"
#include "batch/window_commands.h"
#include "gui/main_window.h"
#include "gui_fixture.h"
#include "imagefiles/jpeg_codec.h"
#include "ui_main_window.h"

#include "support/file_size_limit.h"
#include "support/tagged_jpeg.h"

namespace kov {
namespace {

using test::GuiFixture;
using test::waitFor;
namespace fs = std::filesystem;

constexpr Colour kGreen = makeColour(40, 160, 90);

// The status bar's panels as the window shows them.
std::vector<std::string> shownPanels(gui::MainWindow& w) {
  std::vector<std::string> texts;
  for (const QLabel* panel : w.ui().statusBar->findChildren<QLabel*>())
    texts.push_back(panel->text().toStdString());
  return texts;
}

bool processingEnabled(gui::MainWindow& w) {
  const Ui::MainWindow& ui = w.ui();
  return ui.highQualityPreviewButton->isEnabled() && ui.onePhotoButton->isEnabled() &&
         ui.skipButton->isEnabled() && ui.wholeFolderButton->isEnabled();
}

bool commandsEnabled(gui::MainWindow& w) {
  const Ui::MainWindow& ui = w.ui();
  return ui.newWorkButton->isEnabled() && ui.choosePhotosButton->isEnabled() &&
         ui.chooseFrameButton->isEnabled() && ui.frameSettingsButton->isEnabled();
}

// The window started, `count` plain photos chosen through the browse button and the
// output folder set to `output`.
gui::MainWindow& startWithPhotos(GuiFixture& f, int count, const std::string& output) {
  const std::string photos = f.plainPhotoFolder(count, kGreen);
  gui::MainWindow& w = f.start();
  f.choosePhotos(photos);
  EXPECT_EQ(w.session().state.photos.paths.size(), std::size_t(count));
  w.session().state.controls.outputFolder = output;
  w.showModel();
  return w;
}

void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

// The names a run left in a folder, sorted: half-written files show among them.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(MainWindowRun, OnePhotoWalksToTheLastPhotoAndWritesWhatKovantaBatchWrites) {
  GuiFixture f;
  const std::string output = f.dir.file("desktop");
  gui::MainWindow& w = startWithPhotos(f, 2, output);
  const std::vector<std::string> paths = w.session().state.photos.paths;
  const std::size_t messagesBefore = f.prompter.messages.size();

  click(w.ui().onePhotoButton);
  EXPECT_EQ(w.ui().progressBar->value(), 50);
  EXPECT_EQ(shownPanels(w)[1], paths[1]) << "the next photo is shown";
  click(w.ui().onePhotoButton);  // the last photo
  EXPECT_EQ(w.session().state.photos.index, 2);
  EXPECT_EQ(w.ui().progressBar->value(), 100);
  EXPECT_EQ(f.prompter.messages.size(), messagesBefore) << "nothing to say";
  EXPECT_TRUE(processingEnabled(w) && commandsEnabled(w));
  EXPECT_FALSE(w.session().state.busy);
  EXPECT_EQ(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "resizable again";

  click(w.ui().onePhotoButton);  // nothing left
  EXPECT_EQ(f.prompter.messages.back().text, "これ以上写真画像はありません。");
  EXPECT_FALSE(processingEnabled(w));
  EXPECT_TRUE(commandsEnabled(w));

  f.expectKovantaBatchWritesTheSame(w.session().state.controls.photoFolder, output, 2);
}

// The last photo's output cannot be written (a folder has its name): the run reports it,
// counts it, and still ends with a full bar; the others are written.
// Photos as phones and cameras tag them: Display P3 and Adobe RGB profiles, Adobe RGB named by
// the EXIF alone, a camera's EXIF with a position, and a damaged profile.
std::string taggedPhotoFolder(GuiFixture& f) {
  WorkImage picture(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.setPixel(x, y, makeColour(x % 256, 200 - y / 3, 90));
  Exiv2::ExifData camera;
  camera["Exif.Image.Model"] = "TestCam X";
  camera["Exif.Photo.DateTimeOriginal"] = "2025:03:14 10:20:30";
  camera["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  camera["Exif.GPSInfo.GPSLatitude"] = "35/1 39/1 2904/100";
  Exiv2::ExifData adobe = camera;
  adobe["Exif.Photo.ColorSpace"] = std::uint16_t(0xFFFF);
  adobe["Exif.Iop.InteroperabilityIndex"] = "R03";
  const test::Bytes p3 = test::displayP3Profile();
  const std::pair<const char*, test::Tags> photos[] = {
      {"1-p3.jpg", {test::exifBlock(camera), test::iccChunks(p3, 2)}},
      {"2-adobe.jpg", {{}, test::iccChunks(test::adobeRgbProfile())}},
      {"3-adobe-exif.jpg", {test::exifBlock(adobe), {}}},
      {"4-camera.jpg", {test::exifBlock(camera), {}}},
      {"5-damaged-profile.jpg", {{}, {test::iccChunks(p3, 2)[1]}}},
  };
  fs::create_directories(f.dir.file("tagged"));
  for (const auto& [name, tags] : photos)
    f.dir.write(std::string("tagged/") + name, test::taggedJpeg(picture, tags));
  return f.dir.file("tagged");
}

TEST(MainWindowRun, TaggedPhotosComeOutAsKovantaBatchWritesThemFromEitherRun) {
  for (const bool keepPosition : {false, true}) {
    SCOPED_TRACE(keepPosition);
    GuiFixture f;
    const std::string photos = taggedPhotoFolder(f);
    gui::MainWindow& w = f.start();
    w.session().dialogs.settings.setKeepGpsPosition(keepPosition);
    f.choosePhotos(photos);
    const std::string output = f.dir.file("desktop");
    w.session().state.controls.outputFolder = output;
    w.showModel();
    if (keepPosition) {
      for (int i = 0; i < 5; ++i) click(w.ui().onePhotoButton);
    } else {
      click(w.ui().wholeFolderButton);
      EXPECT_EQ(f.prompter.messages.back().text,
                "作業が終了しました。保存ファイル数:   5 エラー:0 スキップ:0\n\n"
                "色プロファイルが壊れているか使えないため、sRGBとして処理しました。 1 枚");
    }
    f.expectKovantaBatchWritesTheSame(photos, output, 5, keepPosition ? "--keep-gps" : "");
  }
}

TEST(MainWindowRun, AFailedWriteIsCountedAndTheRunGoesOn) {
  GuiFixture f;
  const std::string output = f.dir.file("out");
  fs::create_directories(output + "/plain2.jpg");
  gui::MainWindow& w = startWithPhotos(f, 3, output);
  const std::size_t messagesBefore = f.prompter.messages.size();

  click(w.ui().wholeFolderButton);
  const auto& messages = f.prompter.messages;
  ASSERT_EQ(messages.size(), messagesBefore + 2);
  const std::string failed = messages[messagesBefore].text;
  EXPECT_EQ(failed.rfind("保存先ファイルを書き込めません。\n" + output + "/plain2.jpg\n", 0), 0u)
      << failed;
  const std::string outcome = outcomeText(false, {2, 1, 0});
  EXPECT_EQ(messages.back().text, outcome);
  EXPECT_EQ(shownPanels(w)[0], outcome);
  EXPECT_EQ(w.ui().progressBar->value(), 100);
  EXPECT_EQ(namesIn(output), (std::vector<std::string>{"plain0.jpg", "plain1.jpg", "plain2.jpg"}));
  EXPECT_TRUE(fs::is_directory(output + "/plain2.jpg"));
  EXPECT_TRUE(fs::is_empty(output + "/plain2.jpg"));
  EXPECT_TRUE(processingEnabled(w) && commandsEnabled(w));
  EXPECT_FALSE(w.session().state.busy);
}

// A photo whose name is as long as the file system takes: framed, and framed again over its
// output once the question is answered Yes.
TEST(MainWindowRun, TheLongestNamesAreWrittenAndReplaced) {
  GuiFixture f;
  const std::string photos = f.dir.file("long") + "/";
  fs::create_directories(photos);
  const std::string name = std::string(251, 'p') + ".jpg";
  WorkImage photo(640, 480);
  photo.fill(kGreen);
  ASSERT_EQ(writeJpegFile(photos + name, photo, 92), JpegResult::Ok);
  gui::MainWindow& w = f.start();
  const std::string output = f.dir.file("out");
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "replaced" : "first");
    f.choosePhotos(photos);
    w.session().state.controls.outputFolder = output;
    w.showModel();
    if (again) {
      f.dir.write("out/" + name, "an older output");
      f.prompter.answer(Answer::Yes);
    }
    click(w.ui().wholeFolderButton);
    EXPECT_EQ(f.prompter.messages.back().text, outcomeText(false, {1, 0, 0}));
    EXPECT_EQ(namesIn(output), std::vector<std::string>{name});
    WorkImage written;
    EXPECT_EQ(decodeJpegFile(output + "/" + name, written), JpegResult::Ok);
  }
}

// A FIFO named like a photo (nobody ever writes into it) is refused at once as no regular file:
// the run asks whether to stop as for any unreadable photo and goes on. A hang ends the test
// process (the alarm) instead of holding it.
TEST(MainWindowRun, AFifoNamedLikeAPhotoNeverHoldsTheRun) {
  GuiFixture f;
  const std::string output = f.dir.file("out");
  const std::string photos = f.plainPhotoFolder(2, kGreen);
  ASSERT_EQ(::mkfifo((photos + "plain0b.jpg").c_str(), 0644), 0);
  gui::MainWindow& w = f.start();
  f.choosePhotos(photos);
  ASSERT_EQ(w.session().state.photos.paths.size(), 3u);
  w.session().state.controls.outputFolder = output;
  w.showModel();
  const std::size_t messagesBefore = f.prompter.messages.size();
  f.prompter.answer(Answer::No);  // not to stop

  ::alarm(20);
  click(w.ui().wholeFolderButton);
  ::alarm(0);
  const auto& messages = f.prompter.messages;
  ASSERT_EQ(messages.size(), messagesBefore + 2);
  const std::string question = messages[messagesBefore].text;
  EXPECT_NE(question.find(photos + "plain0b.jpg\n通常のファイルではありません。"), std::string::npos)
      << question;
  EXPECT_EQ(messages.back().text, outcomeText(false, {2, 0, 1}));
  EXPECT_EQ(namesIn(output), (std::vector<std::string>{"plain0.jpg", "plain1.jpg"}));
  EXPECT_TRUE(processingEnabled(w) && commandsEnabled(w));
}

// No room for the first output: said once, the run ends there and leaves no part of a file.
TEST(MainWindowRun, AFullDiskEndsTheRunAtTheFirstPhoto) {
  GuiFixture f;
  const std::string output = f.dir.file("out");
  gui::MainWindow& w = startWithPhotos(f, 3, output);
  w.session().state.runWorkers = 1;  // one photo in progress when the disk fills
  const std::size_t messagesBefore = f.prompter.messages.size();
  {
    // Every output is larger than this, the way a disk that fills up half-way fails.
    const test::FileSizeLimit diskFull(10000);
    click(w.ui().wholeFolderButton);
  }
  const auto& messages = f.prompter.messages;
  ASSERT_EQ(messages.size(), messagesBefore + 2);
  const std::string full = messages[messagesBefore].text;
  EXPECT_EQ(full.rfind("保存先のディスクに空きがありません。\n" + output + "/plain0.jpg\n", 0), 0u)
      << full;
  const std::string outcome = outcomeText(true, {0, 1, 0});
  EXPECT_EQ(messages.back().text, outcome);
  EXPECT_EQ(shownPanels(w)[0], outcome);
  EXPECT_EQ(w.ui().progressBar->value(), 0) << "a stopped run does not show itself finished";
  EXPECT_EQ(w.session().state.photos.index, 0);
  EXPECT_TRUE(namesIn(output).empty()) << "nothing half-written";
  EXPECT_TRUE(processingEnabled(w) && commandsEnabled(w));
  EXPECT_FALSE(w.session().state.busy);
}

// The window closed while a run is under way (the window manager's close): the run stops
// before the next photo, says so, and the window closes once it has.
TEST(MainWindowRun, ClosingDuringARunStopsItThenCloses) {
  GuiFixture f;
  const std::string output = f.dir.file("out");
  gui::MainWindow& w = startWithPhotos(f, 3, output);
  w.session().state.runWorkers = 1;  // the next photo is not under way yet
  const std::size_t messagesBefore = f.prompter.messages.size();
  bool closed = false;
  f.prompter.onPump = [&] {
    if (!closed && fs::exists(output + "/plain0.jpg")) {
      closed = true;
      EXPECT_FALSE(w.close()) << "not while the run goes on";
    }
  };
  click(w.ui().wholeFolderButton);
  f.prompter.onPump = nullptr;

  ASSERT_TRUE(closed);
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"plain0.jpg"});
  const auto& messages = f.prompter.messages;
  ASSERT_EQ(messages.size(), messagesBefore + 2);
  EXPECT_EQ(messages[messagesBefore].text, "中断しました。");
  EXPECT_EQ(messages.back().text, outcomeText(true, {1, 0, 0}));
  EXPECT_EQ(w.session().state.photos.index, 1);
  EXPECT_TRUE(waitFor([&] { return !w.isVisible(); })) << "closed once the run stopped";
}

// What a killed run left half-written in the output folder (beside the outputs and in a
// sub-folder) is gone once a run has started there.
TEST(MainWindowRun, ARunRemovesTheTemporaryFilesAKilledRunLeft) {
  GuiFixture f;
  const std::string output = f.dir.file("out");
  fs::create_directories(output + "/sub");
  const std::string stale = output + "/plain5.jpg.kovanta-tmp-a1B2c3";
  // Below the output folder where this run writes nothing: not this run's to clean.
  const std::string below = output + "/sub/x.jpg.kovanta-tmp-Zz9yY8";
  for (const std::string& path : {stale, below}) std::ofstream(path) << "half a photo";
  gui::MainWindow& w = startWithPhotos(f, 1, output);

  click(w.ui().wholeFolderButton);
  EXPECT_EQ(f.prompter.messages.back().text, outcomeText(false, {1, 0, 0}));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(below));
  EXPECT_EQ(namesIn(output), (std::vector<std::string>{"plain0.jpg", "sub"}));
}

// The abort button pressed while a photo larger than the frame's window is being reduced:
// that photo is abandoned (no output for it), not finished first.
TEST(MainWindowRun, AnAbortDuringTheReductionOfABigPhotoAbandonsIt) {
  GuiFixture f;
  const std::string output = f.dir.file("out");
  const std::string photos = f.plainPhotoFolder(2, kGreen);
  {
    // Far larger than the 923 x 1180 window: reducing it takes many event pumps.
    WorkImage big(6000, 4500);
    big.fill(makeColour(90, 40, 160));
    ASSERT_EQ(writeJpegFile(photos + "a_big.jpg", big, 90), JpegResult::Ok);
  }
  gui::MainWindow& w = f.start();
  f.choosePhotos(photos);
  ASSERT_EQ(w.session().state.photos.paths.front(), photos + "a_big.jpg");
  w.session().state.controls.outputFolder = output;
  w.session().state.runWorkers = 1;  // the big photo alone in progress
  w.showModel();
  ASSERT_TRUE(w.session().state.controls.highQualityReduction);
  const std::size_t messagesBefore = f.prompter.messages.size();

  // Pressed at the first chance inside the big photo's making: the run has put its path
  // on show then.
  bool pressed = false;
  const std::size_t shownBefore = f.prompter.status[1].size();
  f.prompter.onPump = [&] {
    const auto& shown = f.prompter.status[1];
    if (!pressed && shown.size() > shownBefore && shown.back() == photos + "a_big.jpg") {
      pressed = true;
      f.prompter.answer(Answer::Yes);
      click(w.ui().abortButton);
    }
  };
  click(w.ui().wholeFolderButton);
  f.prompter.onPump = nullptr;

  ASSERT_TRUE(pressed);
  const auto& messages = f.prompter.messages;
  ASSERT_GE(messages.size(), messagesBefore + 2);
  EXPECT_EQ(messages[messagesBefore].text, "中断して宜しいですか？");
  EXPECT_EQ(messages.back().text, outcomeText(true, {0, 0, 0}));
  EXPECT_TRUE(!fs::exists(output) || namesIn(output).empty()) << "nothing of the big photo";
  EXPECT_EQ(w.session().state.photos.index, 0);
  EXPECT_TRUE(processingEnabled(w) && commandsEnabled(w));
  EXPECT_FALSE(w.session().state.busy);
}

// The output folder reaches the photo folder through a link: both buttons that write refuse
// it before the first photo, and the photos stay as they were.
TEST(MainWindowRun, BothRunsRefuseThePhotoFolderAsOutputFolder) {
  GuiFixture f;
  const std::string link = f.dir.file("link");
  gui::MainWindow& w = startWithPhotos(f, 2, link);
  const std::string photos = w.session().state.controls.photoFolder;
  fs::create_directory_symlink(photos, link);
  const auto before = test::folderFiles(photos);
  const std::string refusal = "出力フォルダが写真フォルダと同じです。\n" + link;

  for (QWidget* button : {static_cast<QWidget*>(w.ui().wholeFolderButton),
                          static_cast<QWidget*>(w.ui().onePhotoButton)}) {
    const std::size_t messagesBefore = f.prompter.messages.size();
    click(button);
    ASSERT_EQ(f.prompter.messages.size(), messagesBefore + 1);
    EXPECT_EQ(f.prompter.messages.back().text, refusal);
    EXPECT_EQ(w.session().state.photos.index, 0);
    EXPECT_TRUE(processingEnabled(w) && commandsEnabled(w));
  }
  EXPECT_TRUE(test::folderFiles(photos) == before);
}

// "新規作成" leaves nothing of the run before it on show.
TEST(MainWindowRun, NewWorkClearsWhatTheLastRunShowed) {
  GuiFixture f;
  gui::MainWindow& w = startWithPhotos(f, 2, f.dir.file("out"));
  click(w.ui().wholeFolderButton);
  ASSERT_EQ(shownPanels(w)[0], outcomeText(false, {2, 0, 0}));
  ASSERT_EQ(w.ui().progressBar->value(), 100);

  f.prompter.answer(Answer::Yes);
  click(w.ui().newWorkButton);
  EXPECT_EQ(f.prompter.messages.back().text, std::string(kNewWorkQuestion));
  EXPECT_EQ(shownPanels(w), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(w.ui().progressBar->value(), 0);
}

}  // namespace
}  // namespace kov
