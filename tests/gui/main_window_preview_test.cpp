// What the main window shows: the frame at start-up, the preview after a resize, the
// high-quality preview.
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "app/main_window_state.h"
#include "app/session.h"
#include "batch/window_commands.h"
#include "gui/caption_lines_dialog.h"
#include "gui/caption_settings_dialog.h"
#include "gui/frame_editor_dialog.h"
#include "gui/main_window.h"
#include "gui/preview_area.h"
#include "gui/program_dialogs.h"
#include "gui/settings_dialog.h"
#include "gui/temporary_captions_dialog.h"
#include "gui/widget_host.h"
#include "gui_fixture.h"
#include "textdata/cp932.h"
#include "ui_main_window.h"
#include "ui_temporary_captions_dialog.h"

namespace kov {
namespace {

using test::GuiFixture;
using test::waitFor;
namespace fs = std::filesystem;

std::string titleText(gui::MainWindow& w) {
  return w.session().dialogs.captionStore[CaptionKind::Title].text;
}

// Resizes the window and waits for the reload that follows the border, however loaded the
// machine (the bound catches a reload that never comes).
void resizeAndWait(gui::MainWindow& w, int width, int height) {
  w.resize(width, height);
  ASSERT_TRUE(waitFor(
      [&] {
        return w.session().state.controls.previewAreaWidth == width - 24 - 4 &&
               !w.session().state.busy && !w.reloadPending();
      },
      30000));
}

// Without its default frame the window asks for one; with one it refuses it says why; when
// no frame is taken it says a frame is needed first, and a resize then reloads nothing.
TEST(MainWindowPreview, StartsWithoutAUsableDefaultFrame) {
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "rejected");
    GuiFixture f;
    const std::string frame = f.exeFolder() + "Frame/frame001.ini";
    if (missing)
      fs::remove(frame);
    else
      f.dir.write("Frame/frame001.ini", "[Frame]\r\nPhotoFile=none.bmp\r\nFramewidth=x\r\n");
    if (missing) f.prompter.chooseNext(std::nullopt);  // the selection dialog cancelled
    gui::MainWindow& w = f.start();
    EXPECT_EQ(f.prompter.fileDialogs.size(), missing ? 1u : 0u);
    ASSERT_EQ(f.prompter.messages.size(), missing ? 1u : 2u);
    if (!missing) {
      EXPECT_EQ(f.prompter.messages[0].text,
                "フレームサイズが０です。(フレーム選択)\n無効な値なので読込を中止しました。\n" + frame);
    }
    EXPECT_EQ(f.prompter.messages.back().text, std::string(kChooseFrameFirstMessage));
    EXPECT_FALSE(w.session().state.frameSelected());
    EXPECT_TRUE(w.session().state.frameFilePath.empty());
    resizeAndWait(w, 1100, 850);
    EXPECT_EQ(f.prompter.messages.size(), missing ? 1u : 2u);
  }
}

// Temporary captions outlive the reload a resize makes; the preview is drawn again at the
// new size, and the outputs use the temporary captions.
TEST(MainWindowPreview, AResizeKeepsTheTemporaryCaptionsAndRedrawsThePreview) {
  GuiFixture f;
  const std::string photos = f.plainPhotoFolder(2, makeColour(60, 140, 200));
  gui::MainWindow& w = f.start();
  f.choosePhotos(photos);
  ASSERT_EQ(w.session().state.photos.paths.size(), 2u);

  QTest::mouseClick(w.previewArea().captionView(0), Qt::LeftButton, {}, QPoint(3, 3));
  gui::TemporaryCaptionsDialog& d = w.dialogs().temporaryCaptions();
  ASSERT_TRUE(d.isVisible());
  d.ui().titleText->selectAll();
  test::typeText(d.ui().titleText, "卒業式");
  QTest::mouseClick(d.ui().closeButton, Qt::LeftButton);
  ASSERT_EQ(titleText(w), "卒業式");
  const QSize frameBefore = w.previewArea().framePicture().size();
  const QImage titleBefore = w.previewArea().captionView(0)->picture();
  const std::size_t previewsBefore = f.prompter.pictures.size();

  resizeAndWait(w, 1200, 950);
  EXPECT_EQ(titleText(w), "卒業式");
  EXPECT_TRUE(w.session().state.captionsChangedTemporarily);
  EXPECT_GT(w.previewArea().framePicture().height(), frameBefore.height());
  EXPECT_GT(f.prompter.pictures.size(), previewsBefore);
  EXPECT_GT(w.previewArea().captionView(0)->picture().height(), titleBefore.height());
  EXPECT_TRUE(f.prompter.messages.empty());

  const std::string output = f.dir.file("desktop");
  w.session().state.controls.outputFolder = output;
  w.showModel();
  QTest::mouseClick(w.ui().wholeFolderButton, Qt::LeftButton);
  f.expectKovantaBatchWritesTheSame(photos, output, 2, "--title 卒業式");
}

// The frame file gone since it was loaded: a resize keeps what is shown and says nothing.
TEST(MainWindowPreview, AResizeAfterTheFrameFileVanishedKeepsThePreview) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  ASSERT_FALSE(w.previewArea().framePicture().isNull());
  fs::remove(f.exeFolder() + "Frame/frame001.ini");
  resizeAndWait(w, 1100, 900);
  EXPECT_FALSE(w.previewArea().framePicture().isNull());
  EXPECT_TRUE(f.prompter.messages.empty());
  EXPECT_TRUE(w.isVisible());
}

// "高画質プレビュー" composes the photo in hand as an output would be, shows it, writes
// nothing, and leaves the window as it was.
TEST(MainWindowPreview, HighQualityPreviewShowsWithoutWriting) {
  GuiFixture f;
  const std::string photos = f.plainPhotoFolder(1, makeColour(200, 90, 30));
  gui::MainWindow& w = f.start();
  f.choosePhotos(photos);
  const std::string output = f.dir.file("out");
  w.session().state.controls.outputFolder = output;
  w.showModel();
  const std::size_t before = f.prompter.pictures.size();
  QTest::mouseClick(w.ui().highQualityPreviewButton, Qt::LeftButton);
  EXPECT_GT(f.prompter.pictures.size(), before);
  EXPECT_FALSE(fs::exists(output) && !fs::is_empty(output));
  EXPECT_TRUE(f.prompter.messages.empty());
  EXPECT_FALSE(w.session().state.busy);
  EXPECT_TRUE(w.ui().wholeFolderButton->isEnabled());
}

// A long photo path in status panel 1 is shortened in the middle: the file name stays.
TEST(MainWindowPreview, ALongPathInTheStatusBarKeepsItsFileName) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  const std::string path = "/home/user/" + std::string(120, 'x') + "/卒業式/DSC01234.JPG";
  w.setStatusText(1, path);
  const QList<QLabel*> panels = w.ui().statusBar->findChildren<QLabel*>();
  ASSERT_EQ(panels.size(), 3);
  const QString shown = panels[1]->text();
  EXPECT_EQ(panels[1]->width(), 400);
  EXPECT_LE(panels[1]->fontMetrics().horizontalAdvance(shown), 400);
  EXPECT_TRUE(shown.startsWith("/home/user/")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("DSC01234.JPG")) << shown.toStdString();
  EXPECT_EQ(panels[1]->toolTip().toStdString(), path);
}

// The fixed-size windows ask the window manager for their own boxes: no maximise box.
TEST(MainWindowPreview, FixedSizeWindowsHaveNoMaximiseBox) {
  GuiFixture f;
  gui::MainWindow& w = f.start();
  gui::ProgramDialogs& d = w.dialogs();
  const std::pair<const char*, QWidget*> windows[] = {
      {"main", &w},
      {"editor", &d.frameEditor()},
      {"settings", &d.settings()},
      {"caption settings", &d.captionSettings()},
      {"lines", &d.captionLines()},
      {"temporary", &d.temporaryCaptions()},
  };
  for (const auto& [name, window] : windows) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(window->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  }
}

// A frame whose caption faces are not installed says which faces draw them, with the frame
// file, once as it is loaded: not again when the window redraws it.
TEST(MainWindowPreview, AFrameWhoseFacesAreNotInstalledIsToldOnce) {
  GuiFixture f;
  const std::string framePath = f.exeFolder() + "Frame/frame001.ini";
  std::string frame = cp932ToUtf8(f.dir.read("Frame/frame001.ini"));
  const std::size_t title = frame.find("[Title]");
  const std::size_t name = frame.find("Name=", title);
  frame.replace(name, frame.find('\r', name) - name, "Name=游明朝");
  f.dir.write("Frame/frame001.ini", *utf8ToCp932(frame));
  const std::string told =
      "フォント「游明朝」がないため、「IPAex明朝」で描きます。\n\n" + framePath;

  gui::MainWindow& w = f.start();
  ASSERT_EQ(f.prompter.messages.size(), 1u);
  EXPECT_EQ(f.prompter.messages[0].text, told);
  EXPECT_EQ(f.prompter.messages[0].icon, Icon::Information);
  resizeAndWait(w, 1100, 850);
  QTest::mouseClick(w.previewArea().captionView(0), Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseClick(w.dialogs().temporaryCaptions().ui().closeButton, Qt::LeftButton);
  EXPECT_EQ(f.prompter.messages.size(), 1u) << "told once";

  // Another frame with installed faces says nothing; this one again is told again.
  f.prompter.chooseNext(f.exeFolder() + "Frame/frame002.ini");
  QTest::mouseClick(w.ui().chooseFrameButton, Qt::LeftButton);
  EXPECT_EQ(f.prompter.messages.size(), 1u);
  f.prompter.chooseNext(framePath);
  QTest::mouseClick(w.ui().chooseFrameButton, Qt::LeftButton);
  ASSERT_EQ(f.prompter.messages.size(), 2u);
  EXPECT_EQ(f.prompter.messages[1].text, told);
}

// The widget that is modal once the events queued so far have run, handed to `look` and
// closed; `open` opens it.
template <typename Dialog>
void whileOpen(const std::function<void()>& open, const std::function<void(Dialog&)>& look) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    seen = true;
    look(*dialog);
    dialog->reject();
  });
  open();
  EXPECT_TRUE(seen);
}

// Qt's own dialogs speak Japanese: the file and folder dialogs' buttons and column heads, large
// enough that the columns show; the folder browser's title.
TEST(MainWindowPreview, TheFileAndFolderDialogsAreJapanese) {
  test::TempDir dir;
  dir.write("frame001.ini", "[Frame]\r\n");
  std::filesystem::create_directories(dir.file("photos"));
  gui::WidgetHost host;
  const auto lookAt = [](QFileDialog& d) {
    QTreeView* view = d.findChild<QTreeView*>();
    ASSERT_TRUE(view);
    QStringList heads;
    for (int i = 0; i < view->model()->columnCount(); ++i)
      heads << view->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(heads.front(), "名前") << heads.join(",").toStdString();
    EXPECT_GE(d.width(), 900);
    EXPECT_GE(view->header()->sectionSize(0), 300);
    // Sizes and dates in Japanese, whatever the system's language.
    ASSERT_TRUE(waitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }));
    const QString year = QDateTime::currentDateTime().toString("yyyy/");
    for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i) {
      const QModelIndex row = view->model()->index(i, 0, view->rootIndex());
      EXPECT_TRUE(row.siblingAtColumn(3).data().toString().startsWith(year))
          << row.siblingAtColumn(3).data().toString().toStdString();
      if (row.data().toString() == "frame001.ini") {
        EXPECT_EQ(row.siblingAtColumn(1).data().toString(), "9 バイト");
      }
    }
    QStringList buttons;
    for (QPushButton* b : d.findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_TRUE(buttons.contains("キャンセル")) << buttons.join(",").toStdString();
  };
  whileOpen<QFileDialog>(
      [&] {
        FileDialog open;
        open.title = "フレーム設定ファイルを開く";
        open.initialFolder = dir.path();
        open.filter = "フレーム設定ファイル (*.ini)|*.ini";
        EXPECT_FALSE(host.chooseFile(open));
      },
      [&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), "フレーム設定ファイルを開く");
        lookAt(d);
      });
  whileOpen<QFileDialog>([&] { EXPECT_FALSE(host.chooseFolder(dir.path())); },
                         [&](QFileDialog& d) {
                           EXPECT_EQ(d.windowTitle(), "フォルダの選択");
                           EXPECT_EQ(d.fileMode(), QFileDialog::Directory);
                           lookAt(d);
                         });
}

// A box of a short text shows the whole of its title; a report offers its details under
// "詳細".
TEST(MainWindowPreview, MessageBoxesShowTheirTitleAndTheirDetails) {
  gui::WidgetHost host;
  whileOpen<QMessageBox>([&] { host.message("保存しました。", "Kovanta", Buttons::Ok, Icon::None); },
                         [](QMessageBox& box) {
                           EXPECT_GE(box.width(), 320);
                         });
  whileOpen<QMessageBox>(
      [&] { host.report("作業が終了しました。", "Kovanta", "写真が小さすぎるので\n  /a.jpg"); },
      [](QMessageBox& box) {
        EXPECT_EQ(box.text(), "作業が終了しました。");
        EXPECT_EQ(box.detailedText(), "写真が小さすぎるので\n  /a.jpg");
        QStringList buttons;
        for (QAbstractButton* b : box.findChildren<QAbstractButton*>()) buttons << b->text();
        EXPECT_TRUE(buttons.join(",").contains("詳細")) << buttons.join(",").toStdString();
      });
}

// A message without a caption of its own bears the program's name as its title.
TEST(MainWindowPreview, AMessageWithoutACaptionIsTitledKovanta) {
  gui::WidgetHost host;
  QString title;
  QTimer::singleShot(0, [&] {
    waitFor([] { return QApplication::activeModalWidget() != nullptr; });
    if (QWidget* box = QApplication::activeModalWidget()) {
      title = box->windowTitle();
      box->close();
    }
  });
  host.message("保存しました。", "", Buttons::Ok, Icon::None);
  EXPECT_EQ(title, "Kovanta");
}

}  // namespace
}  // namespace kov
