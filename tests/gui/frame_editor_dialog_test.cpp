/*
 * Drives the frame editor dialog through its widgets and checks what it shows, writes and hands
 * back to the main window. Each test builds an EditorFixture, which starts the main window over
 * the copied default frame. Answers and chosen files are queued on the prompter before the click
 * that asks for them. When the editor opens modally from the main window's button, that click does
 * not return until the dialog closes, so the test's actions are first scheduled with onceShown and
 * run inside the modal loop.
 */
#include "gui/frame_editor_dialog.h"

#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/main_window_state.h"
#include "frame/editor_commands.h"
#include "gui/preview_area.h"
#include "gui/program_dialogs.h"
#include "gui/settings_dialog.h"
#include "gui/translucency.h"
#include "gui_fixture.h"
#include "imagefiles/bmp_codec.h"
#include "imagefiles/jpeg_codec.h"
#include "support/plain_frame_image.h"
#include "system/file_util.h"
#include "textdata/cp932.h"
#include "ui_frame_editor_dialog.h"
#include "ui_main_window.h"
#include "ui_settings_dialog.h"

namespace kov {
namespace {

using F = EditorField;
using test::GuiFixture;
using test::waitFor;

// The main window started over the default frame and its editor shown.
struct EditorFixture : GuiFixture {
  // Owned by the base fixture; valid until GuiFixture's destructor resets it.
  gui::MainWindow* window = nullptr;
  // Belongs to the main window's dialogs, so it lives exactly as long as `window`.
  gui::FrameEditorDialog* editor = nullptr;

  EditorFixture() {
    window = &start();
    editor = &window->dialogs().frameEditor();
  }
  // Runs before GuiFixture's destructor destroys the main window, so the editor is closed while
  // its owner still exists.
  ~EditorFixture() {
    if (editor->isVisible()) editor->hide();
  }
  Ui::FrameEditorDialog& ui() { return editor->ui(); }
  Session& session() { return window->session(); }
  std::string frame(std::string_view name) const {
    return exeFolder() + "Frame/" + std::string(name);
  }

  // For tests that drive the editor directly: show() does not block, unlike opening it from the
  // main window's button.
  void show() {
    editor->show();
    ASSERT_TRUE(waitFor([&] { return editor->isVisible(); }));
  }
  void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // What the user types into a field, replacing what it held.
  void type(F field, const char* text) {
    // Select-all then Delete empties the field first, so the keystrokes replace the text instead
    // of adding to it. Real key events pass through the 4-character limit, so "123456" ends as
    // "1234".
    QLineEdit* edit = editor->field(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  // "新規作成" answered Yes, then the pixel fields of a 40 x 60 frame with a 20 x 30
  // window at (10, 10) typed in.
  void newSmallDesign() {
    // Answers the editor's question about starting a new design.
    prompter.answer(Answer::Yes);
    click(ui().newDesignButton);
    // The values fit together: 10 + 20 + 10 = 40 across and 10 + 30 + 20 = 60 down, so the window
    // lies from (10, 10) to (30, 40).
    const std::pair<F, const char*> typed[] = {
        {F::FrameWidthPixels, "40"},  {F::FrameHeightPixels, "60"},  {F::LeftMarginPixels, "10"},
        {F::RightMarginPixels, "10"}, {F::TopMarginPixels, "10"},    {F::BottomMarginPixels, "20"},
        {F::WindowWidthPixels, "20"}, {F::WindowHeightPixels, "30"}, {F::TitleXPixels, "20"},
        {F::TitleYPixels, "45"},      {F::DateXPixels, "20"},        {F::DateYPixels, "50"},
    };
    for (const auto& [field, text] : typed) type(field, text);
  }
  // A copy of the default frame (same image) whose title is `title`.
  std::string otherDesign(std::string_view name, std::string_view title) {
    // The file is held in CP932 and is edited as UTF-8. The default frame must contain the
    // searched line; otherwise find gives npos and replace throws std::out_of_range.
    std::string text = cp932ToUtf8(dir.read("Frame/frame001.ini"));
    const std::string from = "Text=記念撮影";
    text.replace(text.find(from), from.size(), "Text=" + std::string(title));
    dir.write("Frame/" + std::string(name), *utf8ToCp932(text));
    return frame(name);
  }
  // What the user does in the editor opened modally, once its showing has finished.
  void onceShown(const std::function<void()>& action) {
    // Polls every 10 ms and reschedules itself until the editor is visible and no longer in its
    // show handling. It must be queued before the blocking click; it then fires from inside the
    // dialog's modal loop.
    QTimer::singleShot(10, [this, action] {
      if (!editor->isVisible() || editor->running())
        onceShown(action);
      else
        action();
    });
  }
  // Returns an empty string when no message was shown, so a test can compare without checking the
  // count first.
  std::string lastMessage() const {
    return prompter.messages.empty() ? "" : prompter.messages.back().text;
  }
};

// The caption set the outputs use, which is shared by the editor and the main window.
std::string titleText(Session& s) { return s.dialogs.captionStore[CaptionKind::Title].text; }

TEST(FrameEditorDialog, FormAndFields) {
  EditorFixture f;
  gui::FrameEditorDialog& d = *f.editor;
  EXPECT_EQ(d.windowTitle(), "フレーム設定");
  EXPECT_TRUE(d.isModal());
  EXPECT_EQ(d.minimumSize(), QSize(611, 640));
  EXPECT_EQ(d.maximumSize(), QSize(611, 640));
  // Covers every field by its enum index. Resolution is checked apart because it is read-only and
  // has no length limit.
  for (std::size_t i = 0; i < kEditorFieldCount; ++i) {
    const F field = F(i);
    QLineEdit* edit = d.field(field);
    ASSERT_NE(edit, nullptr) << editorFieldName(field);
    EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled)) << editorFieldName(field);
    if (field == F::Resolution) continue;
    EXPECT_EQ(edit->maxLength(), 4) << editorFieldName(field);
    EXPECT_TRUE(edit->isEnabled() && !edit->isReadOnly());
  }
  QLineEdit* resolution = d.field(F::Resolution);
  EXPECT_EQ(resolution->text(), "300");
  EXPECT_TRUE(resolution->isReadOnly());
  EXPECT_EQ(resolution->focusPolicy(), Qt::NoFocus);

  const std::pair<QWidget*, const char*> captions[] = {
      {f.ui().convertButton, "ｍｍからｐｉｘ へ計算"},
      {f.ui().roundingNote, "(注意）計算まるめ誤差があります。"},
      {f.ui().newDesignButton, "新規作成"},
      {f.ui().loadButton, "読み込み"},
      {f.ui().saveButton, "上書き保存"},
      {f.ui().saveAsButton, "新規保存"},
      {f.ui().otherSettingsButton, "その他の設定"},
      {f.ui().captionSettingsButton, "文字列設定"},
      {f.ui().closeButton, "閉じる"},
      {f.ui().keepFrameImageBox, "枠画像を上書きしない"},
      {f.ui().trimTopButton, "上合わせ"},
      {f.ui().trimCentreButton, "中央合わせ"},
      {f.ui().trimBottomButton, "下合わせ"},
      {f.ui().frameWidthLabel, "フレーム幅"},
      {f.ui().windowHeightLabel, "内枠縦"},
      {f.ui().otherYLabel, "その他縦位置"},
      {f.ui().resolutionLabel, "解像度"},
      {f.ui().dpiLabel, "dpi"},
  };
  for (const auto& [widget, text] : captions) {
    QString shown = widget->property("text").toString();
    EXPECT_EQ(shown.toStdString(), text);
    // Nothing cut off: each control is as wide as its caption needs.
    EXPECT_LE(widget->sizeHint().width(), widget->width()) << text;
  }
  EXPECT_EQ(f.ui().trimmingGroup->title(), "画像トリミング設定");

  // At most four characters typed; the window's own values only through the model.
  f.show();
  f.type(F::TitleXPixels, "123456");
  EXPECT_EQ(d.field(F::TitleXPixels)->text(), "1234");
  EXPECT_EQ(d.editor().text(F::TitleXPixels), "1234");
  // A caption position counts only as a settings change. A margin counts as a geometry change,
  // which the LeftMarginMm field shows next.
  EXPECT_TRUE(d.editor().settingsModified());
  EXPECT_FALSE(d.editor().geometryModified());
  f.type(F::LeftMarginMm, "7");
  EXPECT_TRUE(d.editor().geometryModified());
}

TEST(FrameEditorDialog, ShowingLoadsTheMainWindowsFrame) {
  EditorFixture f;
  f.show();
  gui::FrameEditorDialog& d = *f.editor;
  EXPECT_TRUE(f.prompter.messages.empty());
  EXPECT_EQ(d.editor().editedFramePath(), f.frame("frame001.ini"));
  EXPECT_EQ(d.field(F::FrameWidthPixels)->text(), "1051");
  EXPECT_EQ(d.field(F::FrameWidthMm)->text(), "88");
  EXPECT_EQ(d.field(F::BottomMarginPixels)->text(), "256");
  EXPECT_TRUE(f.ui().trimCentreButton->isChecked());
  // Loading on show must leave nothing marked changed. Otherwise closing at once would ask to
  // save.
  EXPECT_FALSE(d.editor().settingsModified() || d.editor().offerToApply());
}

TEST(FrameEditorDialog, SchoolIniGetsAWhiteImageWithABlackWindow) {
  EditorFixture f;
  f.show();
  f.newSmallDesign();
  // Ticked even though school.bmp does not exist. The image is still drawn because there is none
  // to keep.
  f.click(f.ui().keepFrameImageBox);  // no school.bmp yet: drawn all the same
  EXPECT_TRUE(f.editor->editor().keepFrameImage());
  f.prompter.chooseNext(f.frame("school.ini"));
  f.click(f.ui().saveAsButton);
  EXPECT_EQ(f.lastMessage(), "保存しました。");
  EXPECT_NE(cp932ToUtf8(f.dir.read("Frame/school.ini")).find("PhotoFile=school.bmp"),
            std::string::npos);
  WorkImage image;
  ASSERT_EQ(readBmpFile(f.frame("school.bmp"), image), BmpResult::Ok);
  // The last four arguments are the window's corners from newSmallDesign: (10, 10) and (10 + 20,
  // 10 + 30).
  test::expectPlainFrameImage(image, 40, 60, 10, 10, 30, 40);
}

TEST(FrameEditorDialog, ACaptionOnlyChangeSavedUnderItsOwnNameKeepsTheImage) {
  EditorFixture f;
  f.show();
  const std::string image = f.dir.read("Frame/frame001.bmp");
  // What the caption dialog does when a text is changed there.
  f.session().dialogs.captionStore[CaptionKind::Title].text = "卒業式";
  // Sets the title directly and then calls the notifier, so only the captions differ from the
  // loaded frame and the geometry stays unmodified.
  f.editor->editor().captionSettingChanged();
  f.prompter.chooseNext(f.frame("frame001.ini"));
  f.click(f.ui().saveAsButton);
  EXPECT_EQ(f.lastMessage(), "保存しました。");
  EXPECT_NE(cp932ToUtf8(f.dir.read("Frame/frame001.ini")).find("Text=卒業式"), std::string::npos);
  // Byte-for-byte equal: with no geometry change the BMP is not redrawn, even when saving over the
  // same name.
  EXPECT_EQ(f.dir.read("Frame/frame001.bmp"), image);
}

TEST(FrameEditorDialog, OverwriteRightAfterNewDesignSavesAsNew) {
  EditorFixture f;
  f.show();
  f.newSmallDesign();
  f.prompter.chooseNext(f.frame("new.ini"));
  // After a new design there is no file to overwrite, so "上書き保存" falls back to a Save dialog.
  f.click(f.ui().saveButton);
  ASSERT_EQ(f.prompter.fileDialogs.size(), 1u);
  EXPECT_EQ(f.prompter.fileDialogs[0].title, "設定の保存");
  EXPECT_EQ(f.prompter.fileDialogs[0].kind, FileDialog::Kind::Save);
  EXPECT_EQ(f.lastMessage(), "保存しました。");
  EXPECT_TRUE(fileExists(f.frame("new.bmp")));
  EXPECT_EQ(f.editor->editor().editedFramePath(), f.frame("new.ini"));
}

TEST(FrameEditorDialog, FrameTxtIsProposedAgainAsFrameIni) {
  EditorFixture f;
  f.show();
  f.prompter.chooseNext(f.frame("frame.txt"));
  // Cancels the second dialog, which proposes the .ini name for the chosen .txt.
  f.prompter.chooseNext(std::nullopt);
  f.click(f.ui().saveAsButton);
  ASSERT_EQ(f.prompter.fileDialogs.size(), 2u);
  EXPECT_EQ(f.prompter.fileDialogs[1].fileName, "frame.ini");
  // Neither name is written and no message is shown, so a cancelled second dialog aborts the whole
  // save.
  EXPECT_FALSE(fileExists(f.frame("frame.ini")) || fileExists(f.frame("frame.txt")));
  EXPECT_TRUE(f.prompter.messages.empty());
}

TEST(FrameEditorDialog, AnUpperCaseIniIsRefusedOnLoading) {
  EditorFixture f;
  f.show();
  const std::string other = f.otherDesign("OTHER.INI", "入学式");
  f.prompter.chooseNext(other);
  // The refused name reopens the load dialog, and this nullopt cancels it.
  f.prompter.chooseNext(std::nullopt);
  f.click(f.ui().loadButton);
  ASSERT_EQ(f.prompter.fileDialogs.size(), 2u);
  EXPECT_EQ(f.prompter.fileDialogs[1].title, "フレーム設定ファイルの読み込み");
  // The captions and the edited path stay those of the default frame, so the refused file was
  // never read.
  EXPECT_EQ(titleText(f.session()), "記念撮影");
  EXPECT_EQ(f.editor->editor().editedFramePath(), f.frame("frame001.ini"));
}

TEST(FrameEditorDialog, ClosingAfterOnlyATrimmingChangeAsksNothingAndKeepsIt) {
  EditorFixture f;
  f.show();
  // The trimming reference takes effect in the session at once, not on saving.
  f.click(f.ui().trimBottomButton);
  EXPECT_EQ(f.session().dialogs.trimmingReference, TrimmingReference::Bottom);
  f.click(f.ui().closeButton);
  EXPECT_FALSE(f.editor->isVisible());
  EXPECT_TRUE(f.prompter.messages.empty());
  EXPECT_EQ(f.session().dialogs.trimmingReference, TrimmingReference::Bottom);
}

TEST(FrameEditorDialog, NotSavingOnClosingKeepsTheEditorsCaptions) {
  EditorFixture f;
  f.show();
  const std::string other = f.otherDesign("other.ini", "入学式");
  f.prompter.chooseNext(other);
  f.click(f.ui().loadButton);
  EXPECT_EQ(titleText(f.session()), "入学式");
  f.type(F::DateYPixels, "1400");

  // The first close is cancelled and the editor stays open.
  f.prompter.answer(Answer::Cancel);
  f.click(f.ui().closeButton);
  EXPECT_TRUE(f.editor->isVisible());
  f.prompter.answer(Answer::No);
  // Escape goes through the same save question as the close button.
  QTest::keyClick(f.editor, Qt::Key_Escape);
  EXPECT_FALSE(f.editor->isVisible());
  EXPECT_EQ(f.lastMessage(), "設定を保存して閉じますか？");
  EXPECT_EQ(f.prompter.messages.back().buttons, Buttons::YesNoCancel);
  EXPECT_EQ(f.prompter.messages.back().caption, "Kovanta");
  EXPECT_EQ(titleText(f.session()), "入学式");
  // The main window's frame path stays on frame001.ini while the captions loaded in the editor
  // remain. The two are kept apart on a "No".
  EXPECT_EQ(f.session().state.frameFilePath, f.frame("frame001.ini"));
}

// The captions kept from an editor closed without saving are what the outputs use: the
// main window's preview shows them at once.
TEST(FrameEditorDialog, NotSavingOnClosingShowsTheEditorsCaptionsOnThePreview) {
  EditorFixture f;
  // Taken before the editor opens, so the comparison shows the close redrew the preview.
  const QImage before = f.window->previewArea().captionView(0)->picture();
  f.onceShown([&] {
    // What the caption settings leave behind: a new title in the captions in force.
    f.session().dialogs.captionStore[CaptionKind::Title].text = "入学式";
    f.type(F::DateYPixels, "1400");
    f.prompter.answer(Answer::No);  // "設定を保存して閉じますか？"
    f.click(f.ui().closeButton);
  });
  // Blocks in the editor's modal loop until the queued action closes it.
  f.click(f.window->ui().frameSettingsButton);
  ASSERT_FALSE(f.editor->isVisible());
  ASSERT_EQ(titleText(f.session()), "入学式");
  EXPECT_NE(f.window->previewArea().captionView(0)->picture(), before);
}

TEST(FrameEditorDialog, ApplyingAfterNewDesignLetsTheUserChooseAFrame) {
  EditorFixture f;
  f.show();
  const std::string other = f.otherDesign("other.ini", "入学式");
  f.prompter.answer(Answer::Yes);
  // After a new design there is no saved file to apply, so answering Yes to apply opens a load
  // dialog to pick one.
  f.click(f.ui().newDesignButton);
  f.prompter.answer(Answer::Yes);  // "保存した設定を反映しますか？"
  f.prompter.chooseNext(other);
  f.click(f.ui().closeButton);
  EXPECT_FALSE(f.editor->isVisible());
  EXPECT_EQ(f.lastMessage(), "保存した設定を反映しますか？");
  ASSERT_EQ(f.prompter.fileDialogs.size(), 1u);
  EXPECT_EQ(f.prompter.fileDialogs[0].title, "フレーム設定ファイルの読み込み");
  EXPECT_EQ(f.session().state.frameFilePath, other);
  EXPECT_EQ(titleText(f.session()), "入学式");
  // Each queued answer and file was consumed, so no question was skipped.
  EXPECT_TRUE(f.prompter.allAnswersUsed());
}

TEST(FrameEditorDialog, AFolderThatCannotBeWrittenIsReported) {
  EditorFixture f;
  f.show();
  // The folder "gone" is never created, so the save fails on the missing directory.
  const std::string target = f.dir.file("gone/a.ini");
  f.prompter.chooseNext(target);
  f.click(f.ui().saveAsButton);
  EXPECT_EQ(f.lastMessage(), "保存できませんでした。\n" + target + "\nフォルダがありません。");
  EXPECT_EQ(f.prompter.messages.back().caption, "Kovanta");
  EXPECT_EQ(f.prompter.messages.size(), 1u);  // no "保存しました。"
  EXPECT_TRUE(f.editor->isVisible());
}

TEST(FrameEditorDialog, OpenedFromTheMainWindowsSettingsButton) {
  EditorFixture f;
  Session& s = f.session();
  // With temporary captions, No opens nothing and keeps them.
  s.state.captionsChangedTemporarily = true;
  f.prompter.answer(Answer::No);
  f.click(f.window->ui().frameSettingsButton);
  EXPECT_EQ(f.lastMessage(), std::string(kDiscardTemporaryCaptionsQuestion));
  EXPECT_FALSE(f.editor->isVisible());
  EXPECT_TRUE(s.state.captionsChangedTemporarily);

  // Yes opens the editor modally; "その他の設定" opens the settings modally over it.
  bool editorModal = false, settingsModal = false;
  gui::SettingsDialog& settings = f.window->dialogs().settings();
  // The inner timer is queued before the other-settings click because that click blocks in the
  // settings dialog's own modal loop. The timer fires inside it, records which widget is modal and
  // closes it. The editor's close button is then clicked once that loop returns.
  f.onceShown([&] {
    editorModal = QApplication::activeModalWidget() == f.editor;
    QTimer::singleShot(0, [&] {
      waitFor([&] { return settings.isVisible(); });
      settingsModal = QApplication::activeModalWidget() == &settings;
      f.click(settings.ui().closeButton);
    });
    f.click(f.ui().otherSettingsButton);
    f.click(f.ui().closeButton);
  });
  f.prompter.answer(Answer::Yes);
  // This second "Yes" answers the discard-temporary-captions question again.
  f.click(f.window->ui().frameSettingsButton);
  EXPECT_TRUE(editorModal);
  EXPECT_TRUE(settingsModal);
  EXPECT_FALSE(f.editor->isVisible());
  // Accepting the question clears the temporary-captions flag. The busy flag is released once the
  // modal editor returns.
  EXPECT_FALSE(s.state.captionsChangedTemporarily);
  EXPECT_FALSE(s.state.busy);
  EXPECT_TRUE(f.prompter.allAnswersUsed());
}

TEST(FrameEditorDialog, TheMainWindowRedrawsItsPhotoAfterTheEditorCloses) {
  EditorFixture f;
  // Counts each picture drawn into the frame preview that the prompter recorded.
  auto framePreviews = [&] {
    return std::count_if(f.prompter.pictures.begin(), f.prompter.pictures.end(),
                         [](const auto& p) { return p.first == PictureTarget::FramePreview; });
  };
  auto openAndClose = [&] {
    f.onceShown([&] { f.click(f.ui().closeButton); });  // nothing changed: no question
    f.click(f.window->ui().frameSettingsButton);
    EXPECT_FALSE(f.editor->isVisible());
  };
  auto before = framePreviews();
  openAndClose();  // no photo folder yet: the frame stays as the editor left it
  EXPECT_EQ(framePreviews(), before + 1);  // the editor's showing drew the frame once

  f.choosePhotos(f.plainPhotoFolder(1, makeColour(30, 60, 200)));
  ASSERT_EQ(f.session().state.photos.paths.size(), 1u);
  before = framePreviews();
  openAndClose();  // drawn at the showing, then the photo composed into it again
  // Three new drawings: one at the editor's showing, and two more once it closes with a photo
  // loaded.
  EXPECT_EQ(framePreviews(), before + 3);
  EXPECT_TRUE(f.prompter.messages.empty());
}

TEST(FrameEditorDialog, CaptionSettingsOpenOnlyAfterTheCheck) {
  EditorFixture f;
  f.show();
  std::vector<CaptionDialogOpening> opened;
  // Only what the editor asks for is recorded: the modal caption settings stay shut.
  QObject::disconnect(f.editor, &gui::FrameEditorDialog::captionSettingsRequested, nullptr,
                      nullptr);
  QObject::connect(f.editor, &gui::FrameEditorDialog::captionSettingsRequested, f.editor,
                   [&](const CaptionDialogOpening& opening) { opened.push_back(opening); });
  // "-5" fails two checks at once: the minus sign is not a half-width digit, and the value is
  // negative. Both lines are reported in one message.
  f.type(F::TitleYPixels, "-5");
  f.click(f.ui().captionSettingsButton);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(f.lastMessage(),
            "タイトル文字縦位置に半角数字以外が入力されています。\n"
            "タイトル文字縦位置にマイナス値が入力されています。\n");

  f.type(F::TitleYPixels, "1290");
  f.click(f.ui().captionSettingsButton);
  ASSERT_EQ(opened.size(), 1u);
  // For the main window at its design size: the frame of 1051 x 1500 fitted into the
  // main window's preview area less 20 on each side.
  const MainWindowState& s = f.session().state;
  // Worked width: the frame is fitted by height, so the preview width is 1051 × (area height − 20)
  // / 1500 in integer division. For an area height of 720 that is 1051 × 700 / 1500 = 490.
  EXPECT_EQ(opened[0].dialogWidth, 946 - 134);
  EXPECT_EQ(opened[0].dialogHeight, 720);
  EXPECT_EQ(opened[0].previewHeight, s.controls.previewAreaHeight - 20);
  EXPECT_EQ(opened[0].previewWidth, 1051 * (s.controls.previewAreaHeight - 20) / 1500);
  EXPECT_EQ(opened[0].framePicture.width(), opened[0].previewWidth);
}

TEST(FrameEditorDialog, TurnsTranslucentWithTheOtherWindows) {
  EditorFixture f;
  f.session().dialogs.settings.setInactiveTransparency(50);
  f.window->translucency().applicationActive(false);
  // A transparency of 50 gives an opacity of 127 / 255: half of 255 is 127.5, truncated to 127.
  // The settings dialog must follow the same setting.
  EXPECT_NEAR(f.editor->windowOpacity(), 127 / 255.0, 0.01);
  EXPECT_NEAR(f.window->dialogs().settings().windowOpacity(), 127 / 255.0, 0.01);
  f.window->translucency().applicationActive(true);
  EXPECT_EQ(f.editor->windowOpacity(), 1.0);
}

// A4 portrait from millimetres with 10 mm margins, saved, then used by kovanta-batch.
// Minimised and restored, the editor is the same showing: nothing typed is lost and the
// frame is not loaded again.
TEST(FrameEditorDialog, KeepsItsEditsAcrossMinimiseAndRestore) {
  EditorFixture f;
  f.show();
  gui::FrameEditorDialog& d = *f.editor;
  // 1200 is chosen because it differs from the loaded 1051. A reload on restore would put 1051
  // back and clear the modified flag.
  f.type(F::FrameWidthPixels, "1200");
  f.type(F::LeftMarginMm, "7");
  // Taken after the millimetre entry, so the check below also covers the pixel value derived from
  // it.
  const QString leftMarginPixels = d.field(F::LeftMarginPixels)->text();
  ASSERT_TRUE(d.editor().geometryModified());

  d.showMinimized();
  ASSERT_TRUE(waitFor([&] { return d.isMinimized(); }));
  d.showNormal();
  ASSERT_TRUE(waitFor([&] { return !d.isMinimized() && d.isVisible(); }));

  EXPECT_EQ(d.field(F::FrameWidthPixels)->text(), "1200");
  EXPECT_EQ(d.field(F::LeftMarginMm)->text(), "7");
  EXPECT_EQ(d.field(F::LeftMarginPixels)->text(), leftMarginPixels);
  EXPECT_TRUE(d.editor().geometryModified());
  EXPECT_EQ(d.editor().editedFramePath(), f.frame("frame001.ini"));
  EXPECT_TRUE(f.prompter.messages.empty());
}

TEST(FrameEditorDialog, AnA4FrameFromMillimetresWorksInKovantaBatch) {
  EditorFixture f;
  f.show();
  // Confirms the new design; the Yes before convertButton answers the conversion question.
  f.prompter.answer(Answer::Yes);
  f.click(f.ui().newDesignButton);
  const std::pair<F, const char*> millimetres[] = {
      {F::FrameWidthMm, "210"},  {F::FrameHeightMm, "297"},  {F::LeftMarginMm, "10"},
      {F::RightMarginMm, "10"},  {F::TopMarginMm, "10"},     {F::BottomMarginMm, "10"},
      {F::WindowWidthMm, "190"}, {F::WindowHeightMm, "277"}, {F::TitleXMm, "105"},
      {F::TitleYMm, "288"},      {F::DateXMm, "105"},        {F::DateYMm, "2"},
  };
  for (const auto& [field, text] : millimetres) f.type(field, text);
  f.prompter.answer(Answer::Yes);
  f.click(f.ui().convertButton);
  // At the 300 dpi shown in the resolution field these match mm / 25.4 × 300 rounded to the
  // nearest pixel. 210 mm gives 2480.3 → 2480, 297 mm gives 3507.9 → 3508, 10 mm gives 118.1 →
  // 118, and 277 mm gives 3271.7 → 3272.
  EXPECT_EQ(f.editor->field(F::FrameWidthPixels)->text(), "2480");
  EXPECT_EQ(f.editor->field(F::FrameHeightPixels)->text(), "3508");
  EXPECT_EQ(f.editor->field(F::LeftMarginPixels)->text(), "118");
  EXPECT_EQ(f.editor->field(F::WindowHeightPixels)->text(), "3272");
  const std::string a4 = f.frame("a4.ini");
  f.prompter.chooseNext(a4);
  f.click(f.ui().saveAsButton);
  ASSERT_EQ(f.lastMessage(), "保存しました。");

  // Taken over by the main window on closing.
  f.prompter.answer(Answer::Yes);  // "保存した設定を反映しますか？"
  f.click(f.ui().closeButton);
  EXPECT_EQ(f.session().state.frameFilePath, a4);
  EXPECT_EQ(f.session().state.frame.height, 3508);

  const Colour photoColour = makeColour(40, 160, 90);
  const std::string photos = f.plainPhotoFolder(2, photoColour);
  const std::string output = f.dir.file("a4out");
  // Runs the batch executable on the saved file with two generated plain photos.
  ASSERT_EQ(test::runKovantaBatch("--frame " + a4 + " " + photos + " " + output), 0);
  const auto written = test::folderFiles(output);
  ASSERT_EQ(written.size(), 2u);
  for (const auto& [name, bytes] : written) {
    WorkImage out;
    ASSERT_EQ(decodeJpegFile(output + "/" + name, out), JpegResult::Ok);
    EXPECT_EQ(out.width(), 2480);
    EXPECT_EQ(out.height(), 3508);
    // JPEG compression shifts colours, so each channel may differ by up to 11. This also absorbs
    // the +1 in red of the second generated photo.
    auto near = [](Colour a, Colour b) {
      return std::abs(redOf(a) - redOf(b)) < 12 && std::abs(greenOf(a) - greenOf(b)) < 12 &&
             std::abs(blueOf(a) - blueOf(b)) < 12;
    };
    // Inside the window, which spans 118..2362 across and 118..3390 down: the centre and points
    // just inside two corners.
    for (const auto& [x, y] : {std::pair{1240, 1754}, {130, 130}, {2350, 3380}})
      EXPECT_TRUE(near(out.pixel(x, y), photoColour))
          << name << " window " << x << "," << y << " " << std::hex << out.pixel(x, y);
    // Each point is about halfway into a 118-pixel margin, and (300, 3450) lies in the bottom one,
    // below 3390.
    for (const auto& [x, y] : {std::pair{59, 1754}, {1240, 59}, {2420, 1754}, {300, 3450}})
      EXPECT_TRUE(near(out.pixel(x, y), kWhite)) << name << " margin " << x << "," << y;
  }
}

}  // namespace
}  // namespace kov
