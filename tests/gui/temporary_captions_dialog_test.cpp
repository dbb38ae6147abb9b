/*
 * Opens the temporary captions dialog by releasing a mouse button over the preview's title image
 * and checks what its fields, buttons and name list do to the session's caption store and to the
 * pictures on the preview. Texts typed in the dialog reach the store only through the preview
 * button or a close, and a close marks the captions as changed for the time being until the next
 * frame file is read. A name list is chosen through the fixture's prompter, which hands back
 * queued file names and records file dialogs and messages. Two tests run the whole folder and
 * require that kovanta-batch writes the same files from the same photos and texts.
 */
#include "gui/temporary_captions_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/session.h"
#include "gui/caption_lines_dialog.h"
#include "gui/preview_area.h"
#include "gui/program_dialogs.h"
#include "gui_fixture.h"
#include "ui_caption_lines_dialog.h"
#include "ui_main_window.h"
#include "ui_temporary_captions_dialog.h"

#include "support/tagged_jpeg.h"

namespace kov {
namespace {

using test::GuiFixture;

// Reads a caption's current text from the session's store, which the dialog writes to, not what
// its fields show.
std::string captionText(gui::MainWindow& w, CaptionKind kind) {
  return w.session().dialogs.captionStore[kind].text;
}

// Any mouse button released over the title image on the preview.
gui::TemporaryCaptionsDialog& releaseOverTitle(gui::MainWindow& w,
                                               Qt::MouseButton button = Qt::LeftButton) {
  // mouseClick presses and releases at (3, 3) inside the first caption view; the dialog is
  // returned whether it opened or not, so a test can check that it stayed hidden.
  QTest::mouseClick(w.previewArea().captionView(0), button, {}, QPoint(3, 3));
  return w.dialogs().temporaryCaptions();
}

void retype(QLineEdit* field, const QString& text) {
  // Selecting all first makes the typed text replace the field's content instead of adding to it.
  field->selectAll();
  test::typeText(field, text);
}

TEST(TemporaryCaptionsDialog, OpensOverTheTitleAndClosingWithoutAChangeStillMarksTheChange) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  const std::string title = captionText(w, CaptionKind::Title);
  const std::string date = captionText(w, CaptionKind::Date);

  gui::TemporaryCaptionsDialog& d = releaseOverTitle(w, Qt::RightButton);
  ASSERT_TRUE(d.isVisible());
  EXPECT_TRUE(d.isModal());
  EXPECT_EQ(d.windowTitle(), "文字列設定(一時的変更)");
  EXPECT_EQ(d.size(), QSize(550, 172));
  EXPECT_FALSE(d.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
  Ui::TemporaryCaptionsDialog& ui = d.ui();
  EXPECT_EQ(ui.titleText->text().toStdString(), title);
  EXPECT_EQ(ui.dateText->text().toStdString(), date);
  EXPECT_EQ(ui.otherText->toolTip(), "\\nで改行します");

  // Closing unchanged still sets captionsChangedTemporarily and leaves both texts as they were,
  // with no message.
  QTest::mouseClick(ui.closeButton, Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(w.session().state.captionsChangedTemporarily);
  EXPECT_EQ(captionText(w, CaptionKind::Title), title);
  EXPECT_EQ(captionText(w, CaptionKind::Date), date);
  EXPECT_TRUE(f.prompter.messages.empty());

  // Typing takes effect only by the update; Escape does not leave; a close the
  // window manager sends leaves like "閉じる".
  w.session().state.captionsChangedTemporarily = false;
  // The flag was cleared just before, so the close below must set it anew; a middle button opens
  // the dialog as the right one did.
  releaseOverTitle(w, Qt::MiddleButton);
  ASSERT_TRUE(d.isVisible());
  retype(ui.titleText, "卒業式");
  EXPECT_EQ(captionText(w, CaptionKind::Title), title);
  QTest::keyClick(ui.titleText, Qt::Key_Escape);
  EXPECT_TRUE(d.isVisible());
  // close() stands for the window manager's close and applies the typed title just as the close
  // button does.
  d.close();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(captionText(w, CaptionKind::Title), "卒業式");
  EXPECT_TRUE(w.session().state.captionsChangedTemporarily);
}

TEST(TemporaryCaptionsDialog, OpensNotWhileACommandRuns) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  w.session().state.busy = true;
  // While busy the release opens nothing; busy is cleared again before the fixture ends.
  EXPECT_FALSE(releaseOverTitle(w).isVisible());
  w.session().state.busy = false;
}

TEST(TemporaryCaptionsDialog, ADateTypedOverTwoLinesIsDrawnOnTwoLines) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  gui::TemporaryCaptionsDialog& d = releaseOverTitle(w);
  Ui::TemporaryCaptionsDialog& ui = d.ui();
  retype(ui.dateText, "2010年3月");
  QTest::mouseClick(ui.previewButton, Qt::LeftButton);
  // The date drawn on one line, kept to compare sizes once the second line is added.
  const QImage oneLine = w.previewArea().captionView(1)->picture();
  ASSERT_GT(oneLine.height(), 0);

  // The multi-line input adds the second line.
  Ui::CaptionLinesDialog& lines = w.dialogs().captionLines().ui();
  // Queued before the click, since the lines dialog's own event loop keeps the click from
  // returning until it closes; the lambda runs inside that loop, checks the text was carried over,
  // adds a line and confirms with OK.
  QTimer::singleShot(0, &d, [&] {
    EXPECT_EQ(lines.lines->toPlainText(), "2010年3月");
    lines.lines->moveCursor(QTextCursor::End);
    QTest::keyClick(lines.lines, Qt::Key_Return);
    test::typeText(lines.lines, "卒業");
    QTest::mouseClick(lines.okButton, Qt::LeftButton);
  });
  QTest::mouseClick(ui.dateLinesButton, Qt::LeftButton);
  // The field shows the break as a backslash followed by n, as its tooltip describes, and the
  // store keeps the one-line date until the preview button is pressed.
  EXPECT_EQ(ui.dateText->text(), "2010年3月\\n卒業");
  EXPECT_EQ(captionText(w, CaptionKind::Date), "2010年3月");

  QTest::mouseClick(ui.previewButton, Qt::LeftButton);
  EXPECT_TRUE(d.isVisible());  // the update leaves the dialog open
  EXPECT_EQ(captionText(w, CaptionKind::Date), "2010年3月\\n卒業");
  const QImage twoLines = w.previewArea().captionView(1)->picture();
  EXPECT_EQ(twoLines.width(), oneLine.width());
  // The same width and at least twice the height show the text is drawn on two lines rather than
  // widened.
  EXPECT_GE(twoLines.height(), 2 * oneLine.height());
  QTest::mouseClick(ui.closeButton, Qt::LeftButton);
  EXPECT_TRUE(f.prompter.messages.empty());
}

// Two photos taken on either side of an era's change, each with its row in a name list.
std::string datedPhotoFolder(GuiFixture& f) {
  const std::string folder = f.dir.file("dated");
  std::filesystem::create_directories(folder);
  const std::pair<const char*, const char*> photos[] = {{"a.jpg", "2019:04:30 10:00:00"},
                                                        {"b.jpg", "2019:05:01 09:30:00"}};
  int seed = 0;
  for (const auto& [name, taken] : photos) {
    WorkImage picture(640, 480);
    // seed makes the photos differ: the first is filled with red 60, the second with red 140.
    picture.fill(makeColour(60 + 80 * seed++, 140, 90));
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = taken;
    // Each JPEG carries only an EXIF block with its taking time, from which the date caption takes
    // its era.
    f.dir.write(std::string("dated/") + name, test::taggedJpeg(picture, {test::exifBlock(exif), {}}));
  }
  // The list pairs the photos' names without extension, a and b, with one name each.
  f.dir.write("names.csv", "\xEF\xBB\xBFファイル名,氏名\na,山田 太郎\nb,佐藤 花子\n");
  return folder;
}

TEST(TemporaryCaptionsDialog, CaptionsFollowThePhotoOnScreenAndTheRunWritesWhatKovantaBatchWrites) {
  GuiFixture f;
  const std::string photos = datedPhotoFolder(f);
  gui::MainWindow& w = f.start();
  gui::TemporaryCaptionsDialog& d = releaseOverTitle(w);
  Ui::TemporaryCaptionsDialog& ui = d.ui();
  EXPECT_EQ(ui.nameListLabel->text(), "(名簿なし)");
  // chooseNext queues the path the next file dialog returns, so the name list button picks
  // names.csv without a real dialog.
  f.prompter.chooseNext(f.dir.file("names.csv"));
  QTest::mouseClick(ui.nameListButton, Qt::LeftButton);
  EXPECT_EQ(ui.nameListLabel->text(), "names.csv");
  retype(ui.titleText, "{名簿:氏名}");
  retype(ui.dateText, "{撮影日:和暦}");
  QTest::mouseClick(ui.closeButton, Qt::LeftButton);
  // Without a photo on screen the texts show as typed.
  const QImage typed = w.previewArea().captionView(0)->picture();

  // typed holds the placeholders as drawn with no photo loaded; loading the first photo must
  // change the title picture away from it.
  f.choosePhotos(photos);
  const QImage firstTitle = w.previewArea().captionView(0)->picture();
  const QImage firstDate = w.previewArea().captionView(1)->picture();
  EXPECT_NE(firstTitle, typed);
  // Skipping moves to the second photo, whose name row and date differ, so both pictures must
  // change.
  QTest::mouseClick(w.ui().skipButton, Qt::LeftButton);
  EXPECT_EQ(w.session().state.photos.loadedPath, photos + "/b.jpg");
  EXPECT_NE(w.previewArea().captionView(0)->picture(), firstTitle) << "another name";
  EXPECT_NE(w.previewArea().captionView(1)->picture(), firstDate) << "another era";

  const std::string output = f.dir.file("desktop");
  w.session().state.controls.outputFolder = output;
  w.showModel();
  // The answer is queued for the question the whole folder run asks, here starting from the first
  // photo.
  f.prompter.answer(Answer::Yes);  // from the first photo
  QTest::mouseClick(w.ui().wholeFolderButton, Qt::LeftButton);
  EXPECT_EQ(f.prompter.messages.back().text, "作業が終了しました。保存ファイル数:   2 エラー:0 スキップ:0");
  // kovanta-batch must write the same 2 files from the same photos when given the same name list
  // and the two texts.
  f.expectKovantaBatchWritesTheSame(photos, output, 2,
                                    "--names " + f.dir.file("names.csv") +
                                        " --title '{名簿:氏名}' --date '{撮影日:和暦}'");
}

// The list's dialog starts in the photo folder; "名簿を外す" drops the list, also from kov.ini.
TEST(TemporaryCaptionsDialog, TheNameListIsChosenFromThePhotoFolderAndCanBeDropped) {
  GuiFixture f;
  const std::string photos = datedPhotoFolder(f);
  gui::MainWindow& w = f.start();
  f.choosePhotos(photos);
  gui::TemporaryCaptionsDialog& d = releaseOverTitle(w);
  Ui::TemporaryCaptionsDialog& ui = d.ui();
  EXPECT_FALSE(ui.dropNameListButton->isEnabled()) << "no list to drop";
  f.prompter.chooseNext(f.dir.file("names.csv"));
  QTest::mouseClick(ui.nameListButton, Qt::LeftButton);
  ASSERT_FALSE(f.prompter.fileDialogs.empty());
  // The list's file dialog must open in the photo folder held in the session.
  EXPECT_EQ(f.prompter.fileDialogs.back().initialFolder, w.session().state.controls.photoFolder);
  EXPECT_EQ(ui.nameListLabel->text(), "names.csv");
  ASSERT_TRUE(ui.dropNameListButton->isEnabled());

  QTest::mouseClick(ui.dropNameListButton, Qt::LeftButton);
  EXPECT_EQ(ui.nameListLabel->text(), "(名簿なし)");
  EXPECT_FALSE(ui.dropNameListButton->isEnabled());
  // Dropping empties the session's name list, and the label returns to its no-list text.
  EXPECT_FALSE(w.session().dialogs.nameList);
  QTest::mouseClick(ui.closeButton, Qt::LeftButton);
  f.window->close();
  // After the window closes, kov.ini must not name the dropped list; on failure the whole file is
  // printed.
  EXPECT_EQ(f.dir.read("kov.ini").find("names.csv"), std::string::npos) << f.dir.read("kov.ini");
}

// A list kept in kov.ini that no caption takes from changes no output: the desktop writes what
// kovanta-batch writes without one, byte for byte.
TEST(TemporaryCaptionsDialog, AListNoCaptionUsesLeavesTheOutputsAsWithout) {
  GuiFixture f;
  const std::string photos = datedPhotoFolder(f);
  // The list comes from kov.ini at start, and no caption text refers to it.
  f.dir.write("kov.ini",
              "[Config]\r\nBar4=90\r\nBar7=1\r\nNameList=" + f.dir.file("names.csv") + "\r\n");
  gui::MainWindow& w = f.start();
  ASSERT_TRUE(w.session().dialogs.nameList) << "read at start";
  f.choosePhotos(photos);
  const std::string output = f.dir.file("desktop");
  w.session().state.controls.outputFolder = output;
  w.showModel();
  QTest::mouseClick(w.ui().wholeFolderButton, Qt::LeftButton);
  EXPECT_EQ(f.prompter.messages.back().text, "作業が終了しました。保存ファイル数:   2 エラー:0 スキップ:0");
  // Compared against a batch run given no list, so the list alone must change nothing in the 2
  // outputs.
  f.expectKovantaBatchWritesTheSame(photos, output, 2);
}

TEST(TemporaryCaptionsDialog, ANameListThatCannotBeReadSaysWhyAndTheOneInForceStays) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  gui::TemporaryCaptionsDialog& d = releaseOverTitle(w);
  // One column of names with no column of file names cannot be read as a list.
  f.dir.write("wrong.csv", "氏名\n山田\n");  // no column of file names
  f.prompter.chooseNext(f.dir.file("wrong.csv"));
  QTest::mouseClick(d.ui().nameListButton, Qt::LeftButton);
  ASSERT_FALSE(f.prompter.messages.empty());
  // rfind from position 0 only matches at the start, so this checks the message begins with its
  // first line and the file's path, whatever follows.
  EXPECT_EQ(f.prompter.messages.back().text.rfind("名簿を読み込めません。\n" + f.dir.file("wrong.csv") + "\n", 0),
            0u)
      << f.prompter.messages.back().text;
  // The failed choice leaves both the dialog and the session without a list.
  EXPECT_EQ(d.ui().nameListLabel->text(), "(名簿なし)");
  EXPECT_FALSE(w.session().dialogs.nameList);
  QTest::mouseClick(d.ui().closeButton, Qt::LeftButton);
}

TEST(TemporaryCaptionsDialog, TheNextFrameReadBringsBackTheFrameFileTexts) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  const std::string title = captionText(w, CaptionKind::Title);
  gui::TemporaryCaptionsDialog& d = releaseOverTitle(w);
  retype(d.ui().titleText, "卒業式");
  QTest::mouseClick(d.ui().closeButton, Qt::LeftButton);
  ASSERT_EQ(captionText(w, CaptionKind::Title), "卒業式");

  f.prompter.chooseNext(f.exeFolder() + "Frame/frame001.ini");
  // Reading a frame file through the choose-frame button puts the frame's own title back in the
  // store and clears the temporary-change flag.
  QTest::mouseClick(w.ui().chooseFrameButton, Qt::LeftButton);
  EXPECT_EQ(captionText(w, CaptionKind::Title), title);
  EXPECT_FALSE(w.session().state.captionsChangedTemporarily);
  // And the dialog opens with the file's text again.
  releaseOverTitle(w);
  // d is the same dialog object as before, reopened with the restored title.
  EXPECT_EQ(d.ui().titleText->text().toStdString(), title);
  QTest::mouseClick(d.ui().closeButton, Qt::LeftButton);
}

}  // namespace
}  // namespace kov
