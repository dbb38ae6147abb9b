// What the main window says and shows about the photos of a folder: which files it lists and
// in which order, what a run's outcome names, and which photo the preview shows after a run.

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/main_window_state.h"
#include "app/messages.h"
#include "batch/folder_scan.h"
#include "frame/caption_images.h"
#include "gui/main_window.h"
#include "gui/preview_area.h"
#include "gui/program_dialogs.h"
#include "gui/qt_convert.h"
#include "gui/temporary_captions_dialog.h"
#include "gui_fixture.h"
#include "imagefiles/jpeg_codec.h"
#include "photo/compose.h"
#include "ui_main_window.h"
#include "ui_temporary_captions_dialog.h"

namespace kov {
namespace {

using test::GuiFixture;
namespace fs = std::filesystem;

constexpr Colour kGreen = makeColour(40, 160, 90);

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// A folder typed into the photo folder field and the field left with Tab, as a user does.
void typePhotoFolder(gui::MainWindow& w, const std::string& folder) {
  QLineEdit* field = w.ui().photoFolderField;
  QTest::mouseClick(field, Qt::LeftButton);
  field->selectAll();
  QTest::keyClicks(field, QString::fromStdString(folder));
  QTest::keyClick(field, Qt::Key_Tab);
}

// New caption texts through the temporary caption dialog (opened by a click on the title),
// closed with "閉じる".
void setCaptions(gui::MainWindow& w, const QString& title, const QString& date) {
  QTest::mouseClick(w.previewArea().captionView(0), Qt::LeftButton, {}, QPoint(3, 3));
  Ui::TemporaryCaptionsDialog& ui = w.dialogs().temporaryCaptions().ui();
  ui.titleText->selectAll();
  test::typeText(ui.titleText, title);
  ui.dateText->selectAll();
  test::typeText(ui.dateText, date);
  click(ui.closeButton);
}

void writePhoto(const std::string& path, Colour colour) {
  WorkImage photo(640, 480);
  photo.fill(colour);
  ASSERT_EQ(writeJpegFile(path, photo, 92), JpegResult::Ok) << path;
}

// The caption image the window shows for `caption`, as the photo `path` fills its text in.
QImage captionFor(gui::MainWindow& w, int caption, const std::string& path) {
  MainWindowState& s = w.session().state;
  const DialogValues& dialogs = w.session().dialogs;
  const CaptionSettings& c = dialogs.captionStore.captions[std::size_t(caption)];
  const std::string text = captionTextsFor(s, dialogs, path)[std::size_t(caption)];
  WorkImage image;
  test::ScriptedHost quiet;
  previewCaption(s, quiet, image, 0, angleValue(c.angleText),
                 dialogs.captionStore.vertical(CaptionKind(caption)), text, c.font);
  return gui::toQImage(image);
}

// The colour in the middle of the frame preview's photo window.
QColor photoWindowMiddle(gui::MainWindow& w) {
  const PreviewGeometry& p = w.session().state.preview;
  return w.previewArea().framePicture().pixelColor(p.leftMargin + p.photoWidth / 2,
                                                   p.topMargin + p.photoHeight / 2);
}

// A folder of photos named *.jpeg alone: leaving the field says that no JPEG file was found,
// how many were passed over and where they are taken.
TEST(MainWindowOutcome, AFolderOfJpegNamesSaysWhereToTakeThem) {
  GuiFixture f;
  const std::string folder = f.dir.file("jpeg");
  fs::create_directories(folder);
  writePhoto(folder + "/a.jpeg", kGreen);
  writePhoto(folder + "/b.JPEG", kGreen);
  writePhoto(folder + "/c.jpe", kGreen);
  gui::MainWindow& w = f.start();
  const std::size_t before = f.prompter.messages.size();
  typePhotoFolder(w, folder + "/");
  ASSERT_EQ(f.prompter.messages.size(), before + 1);
  EXPECT_EQ(f.prompter.messages.back().text,
            "写真フォルダにJPEGファイルが存在しません。\n\n"
            "拡張子が .jpeg または .jpe のファイル 3 個は対象にしていません。"
            "(「設定」→「その他の設定」の「拡張子 .jpeg と .jpe のファイルも処理する」で処理"
            "できます)");
  EXPECT_TRUE(w.session().state.photos.paths.empty());

  // Without such files the message is as it always was.
  fs::remove_all(folder);
  fs::create_directories(folder);
  typePhotoFolder(w, folder);
  EXPECT_EQ(f.prompter.messages.back().text, "写真フォルダにJPEGファイルが存在しません。");
}

// The desktop lists a folder in the order kovanta-batch takes it (and a file manager shows it),
// whatever order the files were made in.
TEST(MainWindowOutcome, PhotosAreListedInNameOrder) {
  GuiFixture f;
  const std::string folder = f.dir.file("order");
  fs::create_directories(folder);
  const std::vector<std::string> made = {"z.jpg", "B.jpg", "a10.jpg", "a2.jpg", "Ａ.jpg", "_x.jpg",
                                         "m.JPG"};
  for (const std::string& name : made) writePhoto(folder + "/" + name, kGreen);
  gui::MainWindow& w = f.start();
  f.choosePhotos(folder + "/");
  std::vector<std::string> expected = made;
  std::sort(expected.begin(), expected.end(), fileNameLess);
  std::vector<std::string> listed;
  for (const std::string& path : w.session().state.photos.paths)
    listed.push_back(fs::path(path).filename().string());
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(w.session().state.photos.loadedPath, folder + "/" + expected.front());
}

// Captions filled in per photo: while a run shows its outputs (their captions drawn in), no
// caption image of another photo lies over them; after it, the last photo is on show with its
// own captions, and it stays on show when the captions are applied again.
TEST(MainWindowOutcome, AfterARunOnePhotoIsOnShowWithItsOwnCaptions) {
  GuiFixture f;
  // Each photo of its own colour, so the picture on show tells which photo it is.
  const std::string photos = f.dir.file("colours") + "/";
  fs::create_directories(photos);
  const Colour colours[] = {makeColour(200, 30, 30), makeColour(30, 200, 30),
                            makeColour(30, 30, 200)};
  for (int i = 0; i < 3; ++i) writePhoto(photos + "p" + std::to_string(i) + ".jpg", colours[i]);
  gui::MainWindow& w = f.start();
  setCaptions(w, "{ファイル名}", "");
  f.choosePhotos(photos);
  const std::vector<std::string> paths = w.session().state.photos.paths;
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(w.previewArea().captionView(0)->picture(), captionFor(w, 0, paths[0]));

  w.session().state.controls.outputFolder = f.dir.file("out");
  w.showModel();
  int overlaid = 0;  // times a caption image lay over another photo's picture
  f.prompter.onPump = [&] {
    const QColor middle = photoWindowMiddle(w);
    const int onShow = middle.red() > 120 ? 0 : middle.green() > 120 ? 1 : 2;
    const QImage title = w.previewArea().captionView(0)->picture();
    if (!title.isNull() && title != captionFor(w, 0, paths[std::size_t(onShow)])) ++overlaid;
  };
  click(w.ui().wholeFolderButton);
  f.prompter.onPump = nullptr;
  EXPECT_EQ(overlaid, 0);
  EXPECT_EQ(f.prompter.messages.back().text,
            "作業が終了しました。保存ファイル数:   3 エラー:0 スキップ:0");
  EXPECT_EQ(w.session().state.photos.loadedPath, paths[2]);
  EXPECT_EQ(w.previewArea().captionView(0)->picture(), captionFor(w, 0, paths[2]));
  EXPECT_NE(captionFor(w, 0, paths[2]), captionFor(w, 0, paths[0]));
  EXPECT_EQ(w.ui().statusBar->findChildren<QLabel*>()[1]->text().toStdString(), paths[2]);

  // "プレビュー更新" after the run: the photo stays in the frame, nothing goes black.
  const QColor before = photoWindowMiddle(w);
  EXPECT_GT(before.blue(), 120);
  QTest::mouseClick(w.previewArea().captionView(0), Qt::LeftButton, {}, QPoint(3, 3));
  gui::TemporaryCaptionsDialog& d = w.dialogs().temporaryCaptions();
  click(d.ui().previewButton);
  EXPECT_EQ(photoWindowMiddle(w), before);
  EXPECT_EQ(w.previewArea().captionView(0)->picture(), captionFor(w, 0, paths[2]));
  click(d.ui().closeButton);
  EXPECT_EQ(photoWindowMiddle(w), before);
}

// The outcome keeps its counts; what each line was about is under "詳細", photo by photo, and
// status panel 1 shows a photo's path alone.
TEST(MainWindowOutcome, TheOutcomeNamesThePhotosOfEachLine) {
  GuiFixture f;
  const std::string photos = f.plainPhotoFolder(2, kGreen);
  {
    WorkImage small(300, 200);
    small.fill(kGreen);
    ASSERT_EQ(writeJpegFile(photos + "small.jpg", small, 92), JpegResult::Ok);
  }
  gui::MainWindow& w = f.start();
  setCaptions(w, "卒業記念", "{撮影日}");  // the plain photos tell no date
  f.choosePhotos(photos);
  w.session().state.controls.outputFolder = f.dir.file("out");
  w.showModel();
  click(w.ui().wholeFolderButton);

  const test::RecordedMessage& outcome = f.prompter.messages.back();
  EXPECT_EQ(outcome.text,
            "作業が終了しました。保存ファイル数:   2 エラー:0 スキップ:1\n\n"
            "写真が小さすぎるので処理しませんでした。 1 枚\n"
            "撮影日がEXIFにないため、ファイルの更新日を使いました。 2 枚");
  EXPECT_EQ(outcome.details, "撮影日がEXIFにないため、ファイルの更新日を使いました。\n  " +
                                 photos + "plain0.jpg\n  " + photos +
                                 "plain1.jpg\n\n写真が小さすぎるので処理しませんでした。\n  " +
                                 photos + "small.jpg");
  for (const std::string& panel : f.prompter.status[1])
    EXPECT_TRUE(panel.empty() || fs::exists(panel)) << "a path alone: " << panel;
}

// Sub-folders searched with the output folder inside the photo folder: its photos (outputs of
// an earlier run) are left out, and the outcome says where they are and how many.
TEST(MainWindowOutcome, AnOutputFolderInsideThePhotosIsNamedWithItsPhotos) {
  GuiFixture f;
  const std::string photos = f.plainPhotoFolder(2, kGreen);
  const std::string inside = photos + "framed";
  fs::create_directories(inside + "/sub");
  writePhoto(inside + "/old.jpg", kGreen);
  writePhoto(inside + "/sub/older.jpg", kGreen);
  gui::MainWindow& w = f.start();
  w.ui().searchSubfoldersBox->setChecked(true);
  w.session().state.controls.outputFolder = inside;
  w.showModel();
  f.choosePhotos(photos);
  ASSERT_EQ(w.session().state.photos.paths.size(), 2u);
  click(w.ui().wholeFolderButton);
  EXPECT_EQ(f.prompter.messages.back().text,
            "作業が終了しました。保存ファイル数:   2 エラー:0 スキップ:0\n\n"
            "出力フォルダが写真フォルダの中にあるため、その中の写真 2 枚は対象にしていません。\n" +
                inside);
}

}  // namespace
}  // namespace kov
