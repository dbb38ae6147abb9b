/*
 * Drives the frame editor's commands from end to end: showing it over the main window's frame,
 * starting a new design, loading, saving and overwriting. It also covers closing, preparing the
 * caption dialog and the main window's frame-settings command. Each test builds a Fixture: a
 * temporary folder laid out as a portable install with a Frame folder, a ScriptedHost and a
 * Session. The host records messages, pictures and file dialogs and hands out the answers and file
 * choices queued before a command. Results are checked on disk as CP932 ini text and BMP frame
 * images, in the editor's fields, and in its three flags: settings modified, geometry modified and
 * offer to apply.
 */
#include "frame/editor_commands.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/session.h"
#include "frame/editor_input_check.h"
#include "frame/editor_state.h"
#include "frame/frame_load.h"
#include "imagefiles/bmp_codec.h"
#include "system/file_util.h"
#include "system/program_places.h"
#include "textdata/cp932.h"

#include "support/file_size_limit.h"
#include "support/plain_frame_image.h"
#include "support/read_only_folder.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace kov {
namespace {

using F = EditorField;
using M = Measure;

// A 40 x 60 frame with a 20 x 30 window at (10, 10), its captions and trimming.
std::string designText(std::string_view photoFile, std::string_view title) {
  // CP932 text with CRLF line ends. ReferencePosition=3 loads as bottom trimming and Bar5=40 as
  // the captions' line spacing, as `ShowingLoadsTheMainWindowsFrame` checks.
  return *utf8ToCp932(
      std::string("[Frame]\r\nPhotoFile=") + std::string(photoFile) +
      "\r\nFramewidth=40\r\nFrameheight=60\r\nPhotowidth=20\r\nPhotoheight=30\r\n"
      "Leftwidth=10\r\nRightwidth=10\r\nTopheight=10\r\nBottomheight=20\r\n"
      "FontPositionX=20\r\nFontPositionY=45\r\nDatePositionX=30\r\nDatePositionY=50\r\n"
      "ReferencePosition=3\r\n[Title]\r\nText=" +
      std::string(title) + "\r\nSize=36\r\n[Config]\r\nBar5=40\r\n");
}

WorkImage designImage() {
  // The same size as the design's frame, in one colour, so a plain frame image drawn over it
  // differs from it.
  WorkImage picture(40, 60);
  picture.fill(makeColour(10, 120, 200));
  return picture;
}

// The pixel fields of a 40 x 60 frame with a 20 x 30 window at (10, 10), as typed.
constexpr MeasureTexts kTypedPixels = {"40", "60", "10", "20", "10", "20", "30",
                                       "10", "20", "45", "30", "50", "",   ""};

// A fresh temp folder, host and session for each test. `state` and `dialogs` are references into
// `session`, so they must stay declared after it.
struct Fixture {
  test::TempDir dir;
  test::ScriptedHost host;
  Session session{host};
  MainWindowState& state = session.state;
  DialogValues& dialogs = session.dialogs;
  FrameEditorState editor;

  Fixture() {
    // The caption that the host's questions and save errors carry, checked against "Kovanta"
    // below.
    state.windowCaption = "Kovanta";
    // Program places rooted in the temp folder, so the load and save dialogs start in its Frame/
    // folder.
    state.places = portablePlaces(dir.path() + "/");
    createFolders(dir.file("Frame"));
  }
  // A design and its image in Frame/.
  std::string design(std::string_view name, std::string_view title = "卒業") {
    const std::string base(name);
    // The ini names its image by file name only, and both files land in Frame/.
    dir.write("Frame/" + base + ".ini", designText(base + ".bmp", title));
    EXPECT_TRUE(writeBmpFile(dir.file("Frame/" + base + ".bmp"), designImage()));
    return dir.file("Frame/" + base + ".ini");
  }
  // The main window showing `path` as its frame, then the editor shown.
  void showEditorOver(const std::string& path) {
    // An empty path stands for a main window with no frame: its frame path is cleared before the
    // editor is shown.
    if (!path.empty()) {
      EXPECT_EQ(loadFrameIntoWindow(session, path), FrameLoadResult::Ok);
    } else {
      state.frameFilePath.clear();
    }
    frameEditorShown(session, editor);
  }
  void type(const MeasureTexts& pixels) {
    // Sets every pixel field from the given texts, in Measure order.
    for (std::size_t i = 0; i < kMeasureCount; ++i) editor.setText(pixelField(M(i)), pixels[i]);
  }
};

struct Flags {
  // settingsModified, geometryModified and offerToApply, compared as one value so a failure shows
  // all three.
  bool settings, geometry, offer;
  bool operator==(const Flags&) const = default;
};
Flags flagsOf(const FrameEditorState& e) {
  return {e.settingsModified(), e.geometryModified(), e.offerToApply()};
}

// White with the 20 x 30 window at (10, 10) black.
void expectPlainFrameImage(const std::string& path) {
  WorkImage image;
  ASSERT_EQ(readBmpFile(path, image), BmpResult::Ok) << path;
  test::expectPlainFrameImage(image, 40, 60, 10, 10, 30, 40);
}

TEST(EditorCommands, ShowingLoadsTheMainWindowsFrame) {
  Fixture f;
  const std::string path = f.design("school");
  ASSERT_EQ(loadFrameIntoWindow(f.session, path), FrameLoadResult::Ok);
  // A line spacing, title text and trimming set before showing, so the file's values can be seen
  // replacing the caption store's.
  f.dialogs.settings.setLineSpacing(10);
  f.dialogs.captionStore[CaptionKind::Title].text = "入学";
  f.dialogs.trimmingReference = TrimmingReference::Centre;
  const std::size_t shownBefore = f.host.pictures.size();
  frameEditorShown(f.session, f.editor);
  EXPECT_TRUE(f.host.messages.empty());
  // The editor takes over the main window's file as the one it edits.
  EXPECT_EQ(f.editor.editedFramePath(), path);
  EXPECT_EQ(f.editor.text(F::FrameWidthPixels), "40");
  EXPECT_EQ(f.editor.text(F::BottomMarginPixels), "20");
  EXPECT_EQ(f.editor.text(F::DateYPixels), "50");
  // 60 pixels at 300 dpi is 5.08 mm, shown as 5.
  EXPECT_EQ(f.editor.text(F::FrameHeightMm), "5");
  EXPECT_EQ(flagsOf(f.editor), (Flags{false, false, false}));
  // The captions, trimming and caption line spacing are the file's at once; the main
  // window redrew with them, its own frame unchanged.
  EXPECT_EQ(f.dialogs.captionStore[CaptionKind::Title].text, "卒業");
  EXPECT_EQ(f.dialogs.trimmingReference, TrimmingReference::Bottom);
  EXPECT_EQ(f.dialogs.captionStore.lineSpacing.position(), 40);
  // The caption store takes the file's line spacing while the settings keep their own 10.
  EXPECT_EQ(f.dialogs.settings.lineSpacing().position(), 10);
  EXPECT_GT(f.host.pictures.size(), shownBefore);
  EXPECT_EQ(f.state.frameFilePath, path);

  // Without a frame in the main window the fields keep what they hold.
  f.editor.setText(F::FrameWidthPixels, "41");
  // The editor is shown again, this time with no frame in the main window.
  f.showEditorOver("");
  EXPECT_EQ(f.editor.text(F::FrameWidthPixels), "41");
  EXPECT_EQ(flagsOf(f.editor), (Flags{false, false, false}));
}

TEST(EditorCommands, LoadingWhileTheMainWindowHasNoFrameDrawsNothingThere) {
  Fixture f;
  const std::string path = f.design("a");
  f.showEditorOver("");
  f.host.chooseNext(path);
  loadFrameDesign(f.session, f.editor);
  EXPECT_EQ(f.editor.editedFramePath(), path);
  EXPECT_EQ(f.editor.text(F::FrameWidthPixels), "40");
  EXPECT_TRUE(f.host.messages.empty());
  // With no frame in the main window, loading in the editor draws no pictures there.
  EXPECT_TRUE(f.host.pictures.empty());
}

TEST(EditorCommands, NewDesignResetsFieldsCaptionsAndTrimming) {
  Fixture f;
  f.showEditorOver(f.design("school"));
  f.dialogs.settings.setLineSpacing(25);

  // Answering No to the question leaves every field and caption as it was.
  f.host.answer(Answer::No);
  newFrameDesign(f.session, f.editor);
  EXPECT_EQ(f.editor.text(F::FrameWidthPixels), "40");
  EXPECT_EQ(f.dialogs.captionStore[CaptionKind::Title].text, "卒業");

  f.host.answer(Answer::Yes);
  newFrameDesign(f.session, f.editor);
  // Asked under the window's caption.
  EXPECT_EQ(f.host.messages.back().text, std::string(kNewDesignQuestion));
  EXPECT_EQ(f.host.messages.back().caption, "Kovanta");
  EXPECT_EQ(f.editor.pixelTexts(), MeasureTexts{});
  EXPECT_EQ(f.editor.text(F::Resolution), "300");
  EXPECT_EQ(f.editor.editedFramePath(), "");
  EXPECT_EQ(flagsOf(f.editor), (Flags{false, false, true}));
  const CaptionStore& store = f.dialogs.captionStore;
  // The initial font heights: -64 is 48 points, and -48 is 36, at 96 pixels per inch.
  const int heights[3] = {-64, -48, -48};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(store.captions[i].text, i == 0 ? "[タイトル文字列]" : "");
    EXPECT_EQ(store.captions[i].angleText, "");
    FontHolder initial;
    initial.height = heights[i];
    EXPECT_EQ(store.captions[i].font, initial);
  }
  EXPECT_FALSE(store.titleVertical || store.dateOtherVertical);
  // The caption line spacing becomes the settings' 25, not the file's 40.
  EXPECT_EQ(store.lineSpacing.position(), 25);
  EXPECT_EQ(f.dialogs.trimmingReference, TrimmingReference::Top);
}

TEST(EditorCommands, SaveAsWritesTheFileAndAPlainFrameImage) {
  // With no image at the target yet, keeping the frame image changes nothing.
  for (const bool keep : {false, true}) {
    Fixture f;
    f.editor.setKeepFrameImage(keep);
    f.host.answer(Answer::Yes);
    newFrameDesign(f.session, f.editor);
    f.dialogs.captionStore[CaptionKind::Date].text = "令和８年";
    f.dialogs.captionStore[CaptionKind::Title].angleText = "+30";  // as the sign label invites
    f.dialogs.trimmingReference = TrimmingReference::Centre;
    f.type(kTypedPixels);
    const std::string target = f.dir.file("Frame/school.ini");
    f.host.chooseNext(target);
    EXPECT_TRUE(saveFrameDesignAs(f.session, f.editor));

    ASSERT_EQ(f.host.fileDialogs.size(), 1u);
    const FileDialog& dialog = f.host.fileDialogs[0];
    EXPECT_EQ(dialog.kind, FileDialog::Kind::Save);
    EXPECT_EQ(dialog.title, "設定の保存");
    EXPECT_EQ(dialog.initialFolder, f.dir.file("Frame/"));
    EXPECT_EQ(dialog.fileName, "");
    EXPECT_EQ(dialog.filter, "ini files (*.ini)|*.ini|All files (*.*)|*.*");
    EXPECT_TRUE(dialog.askBeforeReplacing);
    EXPECT_EQ(f.host.messages.back().text, "保存しました。");
    EXPECT_EQ(f.host.messages.back().caption, "");

    expectPlainFrameImage(f.dir.file("Frame/school.bmp"));
    const std::string written = cp932ToUtf8(f.dir.read("Frame/school.ini"));
    // The file starts with the frame section and names the image after the saved file. Other, left
    // empty, is saved at a quarter of the frame width (40 / 4 = 10) at the title's height (45).
    // Centre is written as 2, Size=48 is the title's initial -64 height, and the plus sign is
    // dropped from the angle.
    EXPECT_EQ(written.rfind("[Frame]\r\nPhotoFile=school.bmp\r\nFramewidth=40\r\n", 0), 0u);
    for (const char* line : {"OtherPositionX=10\r\n", "OtherPositionY=45\r\n",
                             "ReferencePosition=2\r\n", "Text=令和８年\r\n", "Size=48\r\n",
                             "Angle=30\r\n"})
      EXPECT_NE(written.find(line), std::string::npos) << line;
    EXPECT_EQ(f.editor.editedFramePath(), target);
    // The save clears the settings flag; the geometry flag and the offer to apply stay set.
    EXPECT_EQ(flagsOf(f.editor), (Flags{false, true, true}));
  }
}

// Which saves draw the frame image: the editor shows the main window's frame a.ini
// (image a.bmp, whose bytes are marked), then one change and one save.
TEST(EditorCommands, FrameImageRules) {
  // AsSameName and AsOtherName go through the save-as dialog, while Over saves to the file in
  // hand.
  enum class Save { AsSameName, AsOtherName, Over };
  struct Case {
    const char* name;
    Save save;
    bool geometry;    // a geometry field changed, else only a caption text
    bool keep;        // "枠画像を上書きしない"
    bool otherImage;  // b.bmp exists before the save
    bool drawn;
  } cases[] = {
      {"caption change under its own name", Save::AsSameName, false, false, false, false},
      {"geometry change under its own name", Save::AsSameName, true, false, false, true},
      {"geometry change, own image kept", Save::AsSameName, true, true, false, false},
      {"another name without image", Save::AsOtherName, false, false, false, true},
      {"another name without image, kept", Save::AsOtherName, false, true, false, true},
      {"another name with image", Save::AsOtherName, false, false, true, true},
      {"another name with image, kept", Save::AsOtherName, false, true, true, false},
      {"overwrite after a caption change", Save::Over, false, false, false, false},
      {"overwrite after a geometry change", Save::Over, true, false, false, true},
      {"overwrite after a geometry change, kept", Save::Over, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const std::string a = f.design("a");
    const std::string b = f.dir.file("Frame/b.ini");
    f.showEditorOver(a);
    const std::string marker = "marker";
    // A marker in place of a.bmp makes any redraw visible, since a drawn image no longer equals
    // it.
    f.dir.write("Frame/a.bmp", marker);
    if (c.otherImage) f.dir.write("Frame/b.bmp", marker);
    f.editor.setKeepFrameImage(c.keep);
    // A geometry change moves two measures; otherwise only the title text changes, with the
    // caption flag marked.
    if (c.geometry) {
      f.editor.setText(F::BottomMarginPixels, "15");
      f.editor.setText(F::WindowHeightPixels, "35");
    } else {
      f.dialogs.captionStore[CaptionKind::Title].text = "入学";
      f.editor.captionSettingChanged();
    }
    // Saves under another name go to b.ini and all others to a.ini.
    const std::string target = c.save == Save::AsOtherName ? b : a;
    if (c.save == Save::Over) {
      EXPECT_TRUE(saveFrameDesign(f.session, f.editor));
      EXPECT_EQ(f.host.messages.back().text, "上書き保存しました。");
      EXPECT_TRUE(f.host.fileDialogs.empty());
    } else {
      f.host.chooseNext(target);
      EXPECT_TRUE(saveFrameDesignAs(f.session, f.editor));
    }
    const std::string imageName = c.save == Save::AsOtherName ? "Frame/b.bmp" : "Frame/a.bmp";
    // Drawn means the image exists and is no longer the marker.
    EXPECT_EQ(fileExists(f.dir.file(imageName)) && f.dir.read(imageName) != marker, c.drawn);
    const std::string written =
        cp932ToUtf8(f.dir.read(c.save == Save::AsOtherName ? "Frame/b.ini" : "Frame/a.ini"));
    EXPECT_NE(written.find(c.geometry ? "Bottomheight=15" : "Text=入学"), std::string::npos);
    EXPECT_EQ(f.editor.geometryModified(), c.geometry);  // a save leaves it as it was
  }
}

TEST(EditorCommands, SaveDialogShownAgainUntilTheNameEndsInIni) {
  Fixture f;
  f.type(kTypedPixels);
  const std::string other = f.dir.file("elsewhere");
  createFolders(other);
  // Both the .txt name and the upper-case .INI are refused. The dialog returns each time with the
  // name changed to frame.ini in the same folder, and the third time is cancelled.
  f.host.chooseNext(other + "/frame.txt");
  f.host.chooseNext(other + "/frame.INI");
  f.host.chooseNext(std::nullopt);
  EXPECT_FALSE(saveFrameDesignAs(f.session, f.editor));
  ASSERT_EQ(f.host.fileDialogs.size(), 3u);
  for (int i : {1, 2}) {
    EXPECT_EQ(f.host.fileDialogs[i].fileName, "frame.ini");
    EXPECT_EQ(f.host.fileDialogs[i].initialFolder, other + "/");
  }
  // Cancelled: nothing written, nothing said, nothing marked.
  EXPECT_TRUE(f.dir.list("elsewhere").empty());
  EXPECT_TRUE(f.host.messages.empty());
  EXPECT_EQ(f.editor.editedFramePath(), "");
  EXPECT_TRUE(f.editor.settingsModified());
}

TEST(EditorCommands, OverwriteWithoutAFileIsSaveAs) {
  Fixture f;
  f.showEditorOver(f.design("a"));
  f.host.answer(Answer::Yes);
  // The new design clears the edited path, so the plain save has no file and must ask for one.
  newFrameDesign(f.session, f.editor);
  f.type(kTypedPixels);
  f.host.chooseNext(f.dir.file("Frame/new.ini"));
  EXPECT_TRUE(saveFrameDesign(f.session, f.editor));
  ASSERT_EQ(f.host.fileDialogs.size(), 1u);
  EXPECT_EQ(f.host.fileDialogs[0].title, "設定の保存");
  EXPECT_EQ(f.host.messages.back().text, "保存しました。");
  expectPlainFrameImage(f.dir.file("Frame/new.bmp"));
  EXPECT_EQ(f.editor.editedFramePath(), f.dir.file("Frame/new.ini"));
}

TEST(EditorCommands, AFailedCheckStopsEverySave) {
  Fixture f;
  f.showEditorOver(f.design("a"));
  const std::string before = f.dir.read("Frame/a.ini");
  // An empty frame width fails the input check.
  f.editor.setText(F::FrameWidthPixels, "");
  const std::string errors = editorInputErrors(f.editor.pixelTexts());
  ASSERT_FALSE(errors.empty());
  CaptionDialogOpening opening;
  EXPECT_FALSE(saveFrameDesign(f.session, f.editor));
  EXPECT_FALSE(saveFrameDesignAs(f.session, f.editor));
  EXPECT_FALSE(prepareCaptionDialog(f.session, f.editor, 946, 745, opening));
  // Each of the three commands shows the same error text once, under an empty caption.
  EXPECT_EQ(f.host.okMessageTexts(""), std::vector<std::string>(3, errors));
  EXPECT_TRUE(f.host.fileDialogs.empty());
  EXPECT_EQ(f.dir.read("Frame/a.ini"), before);
}

TEST(EditorCommands, AFailedWriteSaysWhereAndWhyAndKeepsEverything) {
  Fixture f;
  f.showEditorOver(f.design("a"));
  f.editor.setText(F::BottomMarginPixels, "15");
  f.editor.setText(F::WindowHeightPixels, "35");
  const std::string before = f.dir.read("Frame/a.ini");
  const std::string beforeImage = f.dir.read("Frame/a.bmp");

  // The folder chosen is gone by the time of writing.
  const std::string gone = f.dir.file("gone/b.ini");
  // A path inside a folder that was never made.
  f.host.chooseNext(gone);
  EXPECT_FALSE(saveFrameDesignAs(f.session, f.editor));
  // The disk fills up half-way through the file in hand.
  {
    // The 8-byte file size limit holds only within this scope.
    const test::FileSizeLimit diskFull(8);
    EXPECT_FALSE(saveFrameDesign(f.session, f.editor));
  }
  // Each failure is reported once under the window's caption: the path first, then the reason.
  EXPECT_EQ(
      f.host.okMessageTexts("Kovanta"),
      (std::vector<std::string>{
          "保存できませんでした。\n" + gone + "\nフォルダがありません。",
          "保存できませんでした。\n" + f.dir.file("Frame/a.ini") + "\nファイルが大きすぎます。"}));
  EXPECT_EQ(f.host.messages[0].icon, Icon::Warning);
  EXPECT_EQ(f.dir.read("Frame/a.ini"), before);
  EXPECT_EQ(f.dir.read("Frame/a.bmp"), beforeImage);
  // Nothing else is left behind in Frame/.
  EXPECT_EQ(f.dir.list("Frame"), (std::vector<std::string>{"a.bmp", "a.ini"}));
  EXPECT_EQ(f.editor.editedFramePath(), f.dir.file("Frame/a.ini"));
  // Both modified flags stay set after the failures, and the offer to apply stays clear.
  EXPECT_EQ(flagsOf(f.editor), (Flags{true, true, false}));
}

TEST(EditorCommands, AReadOnlyFrameFileIsKept) {
  Fixture f;
  const std::string a = f.design("a");
  const std::string before = f.dir.read("Frame/a.ini");
  f.showEditorOver(a);
  // Root writes any file: its folder is made read-only instead.
  std::optional<test::ReadOnlyFolder> folder;
  // The errno expected for a file that cannot be written; under root, the locked folder reports
  // its own error.
  int error = EACCES;
  if (::geteuid() == 0) {
    folder.emplace(f.dir.file("Frame"));
    if (!folder->locked()) GTEST_SKIP() << "root may write any file, and cannot mount here";
    error = folder->error();
  } else {
    // Without root, removing write permission from the file is enough.
    ASSERT_EQ(::chmod(a.c_str(), 0444), 0);
  }
  // Marks a caption change so the save has something to write.
  f.editor.captionSettingChanged();
  EXPECT_FALSE(saveFrameDesign(f.session, f.editor));
  EXPECT_EQ(f.host.messages.back().text,
            "保存できませんでした。\n" + a + "\n" + fileErrorText(error));
  EXPECT_EQ(f.dir.read("Frame/a.ini"), before);
}

TEST(EditorCommands, LoadAsksAgainForAnUpperCaseExtension) {
  Fixture f;
  const std::string a = f.design("a");
  const std::string b = f.design("b", "入学");
  f.showEditorOver(a);
  f.editor.setText(F::TitleXPixels, "5");
  // B.INI is refused for its upper-case extension and the dialog is shown again, after which b.ini
  // is loaded.
  f.host.chooseNext(f.dir.file("Frame/B.INI"));
  f.host.chooseNext(b);
  loadFrameDesign(f.session, f.editor);
  ASSERT_EQ(f.host.fileDialogs.size(), 2u);
  EXPECT_EQ(f.host.fileDialogs[0].title, "フレーム設定ファイルの読み込み");
  EXPECT_EQ(f.host.fileDialogs[0].initialFolder, f.dir.file("Frame/"));
  EXPECT_EQ(f.host.fileDialogs[0].filter, "フレーム設定ファイル (*.ini)|*.ini");
  EXPECT_EQ(f.editor.editedFramePath(), b);
  // The 5 typed earlier is replaced by the file's title x of 20.
  EXPECT_EQ(f.editor.text(F::TitleXPixels), "20");
  EXPECT_EQ(f.dialogs.captionStore[CaptionKind::Title].text, "入学");
  EXPECT_EQ(flagsOf(f.editor), (Flags{false, false, true}));

  // Cancelled: no change at all.
  f.editor.setText(F::TitleXPixels, "5");
  // Cancelling the load keeps the typed change, which has set the settings flag.
  f.host.chooseNext(std::nullopt);
  loadFrameDesign(f.session, f.editor);
  EXPECT_EQ(flagsOf(f.editor), (Flags{true, false, true}));
}

TEST(EditorCommands, ARejectedLoadLeavesItsCaptionsButNotItsMeasures) {
  Fixture f;
  const std::string a = f.design("a");
  f.showEditorOver(a);
  // A design naming an image that does not exist.
  f.dir.write("Frame/broken.ini", designText("missing.bmp", "運動会"));
  f.host.chooseNext(f.dir.file("Frame/broken.ini"));
  loadFrameDesign(f.session, f.editor);
  // The message names the missing image and the design file on separate lines.
  EXPECT_EQ(f.host.okMessageTexts(""),
            std::vector<std::string>{"枠画像ファイルが存在しません。\n" +
                                     f.dir.file("Frame/missing.bmp") + "\n" +
                                     f.dir.file("Frame/broken.ini")});
  // The rejected file does not become the edited one and a's measures remain. Its title caption is
  // still taken, and the offer to apply is set.
  EXPECT_EQ(f.editor.editedFramePath(), a);
  EXPECT_EQ(f.dialogs.captionStore[CaptionKind::Title].text, "運動会");
  EXPECT_EQ(flagsOf(f.editor), (Flags{false, false, true}));
}

// Closing: what is asked, whether the editor closes and what the main window holds
// afterwards. The main window's frame is a.ini ("卒業"); the editor then loaded
// b.ini ("入学") unless the case starts over with "新規作成".
TEST(EditorCommands, Closing) {
  enum class Start { Shown, TrimmingOnly, Loaded, Changed, New };
  struct Case {
    const char* name;
    Start start;
    std::vector<Answer> answers;
    std::vector<std::string> questions;
    bool closes;
    const char* title;  // the main window's title text afterwards
  } cases[] = {
      {"nothing done", Start::Shown, {}, {}, true, "卒業"},
      {"only the trimming changed", Start::TrimmingOnly, {}, {}, true, "卒業"},
      {"changed, cancelled",
       Start::Changed,
       {Answer::Cancel},
       {"設定を保存して閉じますか？"},
       false,
       "入学!"},
      {"changed, not saved",
       Start::Changed,
       {Answer::No},
       {"設定を保存して閉じますか？"},
       true,
       "入学!"},
      {"changed, save cancelled, not applied",
       Start::Changed,
       {Answer::Yes, Answer::No},
       {"設定を保存して閉じますか？", "設定を反映しますか？"},
       true,
       "卒業"},
      {"changed, save cancelled, applied",
       Start::Changed,
       {Answer::Yes, Answer::Yes},
       {"設定を保存して閉じますか？", "設定を反映しますか？"},
       true,
       "入学"},
      {"loaded, applied",
       Start::Loaded,
       {Answer::Yes},
       {"保存した設定を反映しますか？"},
       true,
       "入学"},
      {"loaded, not applied",
       Start::Loaded,
       {Answer::No},
       {"保存した設定を反映しますか？"},
       true,
       "卒業"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const std::string a = f.design("a", "卒業");
    const std::string b = f.design("b", "入学");
    f.state.controls.previewAreaWidth = 200;
    f.state.controls.previewAreaHeight = 200;
    f.showEditorOver(a);
    if (c.start == Start::TrimmingOnly) f.dialogs.trimmingReference = TrimmingReference::Centre;
    if (c.start != Start::Shown && c.start != Start::TrimmingOnly) {
      f.host.chooseNext(b);
      // The editor now holds b.ini and its captions.
      loadFrameDesign(f.session, f.editor);
    }
    if (c.start == Start::Changed) {
      f.dialogs.captionStore[CaptionKind::Title].text = "入学!";
      f.editor.captionSettingChanged();
      // With two answers, the first Yes opens the save dialog; cancelling it leads on to the apply
      // question.
      if (c.answers.size() > 1) f.host.chooseNext(std::nullopt);  // the save dialog
    }
    for (Answer answer : c.answers) f.host.answer(answer);
    // Only the messages recorded after this point count as the questions closing asked.
    const std::size_t before = f.host.messages.size();
    EXPECT_EQ(frameEditorMayClose(f.session, f.editor), c.closes);
    std::vector<std::string> asked;
    for (std::size_t i = before; i < f.host.messages.size(); ++i)
      asked.push_back(f.host.messages[i].text);
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(f.dialogs.captionStore[CaptionKind::Title].text, c.title);
    if (c.start == Start::TrimmingOnly) {
      EXPECT_EQ(f.dialogs.trimmingReference, TrimmingReference::Centre);
    }
    // Every queued answer was used up, so no expected question was skipped.
    EXPECT_TRUE(f.host.allAnswersUsed());
  }
}

TEST(EditorCommands, ApplyingAfterNewDesignLetsTheUserChooseAFrame) {
  Fixture f;
  const std::string a = f.design("a", "卒業");
  const std::string b = f.design("b", "入学");
  f.showEditorOver(a);
  f.host.answer(Answer::Yes);
  newFrameDesign(f.session, f.editor);
  // After a new design, applying opens the load dialog so a frame can be chosen.
  f.host.answer(Answer::Yes);  // "保存した設定を反映しますか？"
  f.host.chooseNext(b);
  EXPECT_TRUE(frameEditorMayClose(f.session, f.editor));
  ASSERT_EQ(f.host.fileDialogs.size(), 1u);
  EXPECT_EQ(f.host.fileDialogs[0].title, "フレーム設定ファイルの読み込み");
  EXPECT_EQ(f.state.frameFilePath, b);
  EXPECT_EQ(f.dialogs.captionStore[CaptionKind::Title].text, "入学");
  EXPECT_TRUE(f.state.frameSelected());
}

TEST(EditorCommands, CaptionDialogSizes) {
  // The preview is the area less 20 on each axis, fitted to the frame's shape and truncated. For
  // example, 521 * 2480 / 3508 = 368.3 gives 368, 761 * 1000 / 3508 = 216.9 gives 216, and 1103 *
  // 40 / 60 = 735.3 gives 735.
  struct Case {
    int mainWidth, mainHeight, areaWidth, areaHeight;
    const char* frameWidth;
    const char* frameHeight;
    int dialogWidth, dialogHeight, previewWidth, previewHeight;
  } cases[] = {
      {946, 745, 781, 541, "2480", "3508", 812, 720, 368, 521},  // limited by the height
      {944, 740, 781, 541, "3508", "1000", 811, 720, 761, 216},  // by the width
      {1400, 1300, 1376, 1123, "40", "60", 1266, 1275, 735, 1103},
      {2000, 1600, 1976, 1423, "100", "100", 1866, 1575, 1200, 1200},  // at most 1200
      {946, 745, 781, 541, "0", "0", 812, 720, 0, 0},                  // nothing to fit
  };
  for (const Case& c : cases) {
    Fixture f;
    f.type(kTypedPixels);
    f.editor.setText(F::FrameWidthPixels, c.frameWidth);
    f.editor.setText(F::FrameHeightPixels, c.frameHeight);
    // With the margins and caption positions zeroed and the window set to the whole frame, only
    // the frame size varies between cases.
    f.editor.setText(F::LeftMarginPixels, "0");
    f.editor.setText(F::RightMarginPixels, "0");
    f.editor.setText(F::TopMarginPixels, "0");
    f.editor.setText(F::BottomMarginPixels, "0");
    f.editor.setText(F::WindowWidthPixels, c.frameWidth);
    f.editor.setText(F::WindowHeightPixels, c.frameHeight);
    f.editor.setText(F::TitleXPixels, "0");
    f.editor.setText(F::TitleYPixels, "0");
    f.editor.setText(F::DateXPixels, "0");
    f.editor.setText(F::DateYPixels, "0");
    f.state.controls.previewAreaWidth = c.areaWidth;
    f.state.controls.previewAreaHeight = c.areaHeight;
    CaptionDialogOpening opening;
    // The main window's size and its preview area set the dialog and preview sizes.
    ASSERT_TRUE(prepareCaptionDialog(f.session, f.editor, c.mainWidth, c.mainHeight, opening));
    EXPECT_EQ(opening.dialogWidth, c.dialogWidth) << c.frameWidth;
    EXPECT_EQ(opening.dialogHeight, c.dialogHeight) << c.frameWidth;
    EXPECT_EQ(opening.previewWidth, c.previewWidth) << c.frameWidth;
    EXPECT_EQ(opening.previewHeight, c.previewHeight) << c.frameWidth;
    // The frame picture is made at the preview's size.
    EXPECT_EQ(opening.framePicture.width(), c.previewWidth);
    EXPECT_EQ(opening.framePicture.height(), c.previewHeight);
  }
}

TEST(EditorCommands, CaptionDialogFramePictureIsTheFrameImageStretched) {
  Fixture f;
  f.type(kTypedPixels);
  f.state.controls.previewAreaWidth = 100;  // 80 x 120 available: the frame at double size
  f.state.controls.previewAreaHeight = 140;
  CaptionDialogOpening opening;
  ASSERT_TRUE(prepareCaptionDialog(f.session, f.editor, 946, 745, opening));
  // At double size the picture is 80 x 120, with the window from (20, 20) to (60, 80).
  test::expectPlainFrameImage(opening.framePicture, 80, 120, 20, 20, 60, 80);
  EXPECT_TRUE(f.host.messages.empty());
}

TEST(EditorCommands, FrameSettingsFromTheMainWindow) {
  Fixture f;
  int shown = 0;
  auto show = [&] { ++shown; };

  // Captions changed for the moment make the command ask first whether to discard them.
  f.state.captionsChangedTemporarily = true;
  f.host.answer(Answer::No);
  // No keeps them, and the editor is not shown.
  frameSettingsCommand(f.session, show);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(f.state.captionsChangedTemporarily);
  EXPECT_EQ(f.host.messages.back().text, std::string(kDiscardTemporaryCaptionsQuestion));
  EXPECT_EQ(f.host.messages.back().caption, "Kovanta");

  f.host.answer(Answer::Yes);
  frameSettingsCommand(f.session, show);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(f.state.captionsChangedTemporarily);

  frameSettingsCommand(f.session, show);  // nothing changed for the moment: no question
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(f.host.messages.size(), 2u);
  // The command leaves the session no longer busy.
  EXPECT_FALSE(f.state.busy);
}

}  // namespace
}  // namespace kov
