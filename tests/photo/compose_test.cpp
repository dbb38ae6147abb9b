/*
 * Tests composePhoto through the FramedWindow fixture. The photo is placed into the frame's 400 x
 * 500 window at (100, 100) on a 600 x 800 canvas, and captions are drawn only when they carry
 * visible text. Preview mode composes at preview size without writing anything, and a missing
 * input stops with exactly one message box. The output is written under the output folder, keeping
 * the photo's sub-folders. Skips and write errors are read back through failureMessage on
 * state.photos.failure, and the last test checks that no arrangement of links lets an output
 * replace its own photo.
 */
#include "photo/compose.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "frame/frame_preview.h"
#include "photo/photo_load.h"
#include "system/file_util.h"

#include "support/framed_window.h"

namespace kov {
namespace {

constexpr Colour kRed = makeColour(255, 0, 0);

using Fixture = test::FramedWindow;

TEST(Compose, TheFrameLiesOverThePlacedPhotoOnRed) {
  Fixture f;
  const std::string path = f.photo("a.jpg");
  ASSERT_EQ(composePhoto(f.session, path, false, false), ComposeResult::Ok);
  const WorkImage& out = f.state.pictures.composeBitmap;
  ASSERT_EQ(out.width(), 600);
  ASSERT_EQ(out.height(), 800);
  const WorkImage& placed = f.state.pictures.scratchBitmap;  // the photo as placed into the window
  ASSERT_EQ(placed.width(), 400);
  ASSERT_EQ(placed.height(), 500);
  // Every pixel inside the window must equal the placed photo, so the photo reaches the canvas
  // unchanged and the frame leaves the window alone.
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 400; ++x) ASSERT_EQ(out.pixel(100 + x, 100 + y), placed.pixel(x, y));
  // Pure black in the frame is see-through and shows the red canvas, while (0, 0, 1), one step
  // from black, is kept as frame colour.
  EXPECT_EQ(out.pixel(10, 10), kRed) << "black frame pixels show the canvas";
  EXPECT_EQ(out.pixel(11, 10), makeColour(0, 0, 1)) << "(0, 0, 1) is frame";
  EXPECT_EQ(out.pixel(0, 799), makeColour(20, 40, 220));
  EXPECT_TRUE(fileExists(f.dir.file("out/a.jpg")));
  // The second status panel shows the path of the photo just composed.
  EXPECT_EQ(f.state.controls.statusPanels[1], path);
  EXPECT_TRUE(f.host.messages.empty());
  EXPECT_FALSE(f.host.busyCursor);
}

TEST(Compose, ATitleIsDrawnOnlyWhenItHasText) {
  Fixture f;
  const std::string path = f.photo("a.jpg");
  ASSERT_EQ(composePhoto(f.session, path, false, false), ComposeResult::Ok);
  const WorkImage without = f.state.pictures.composeBitmap;
  // Underlined and struck out, blanks drawn as a line would leave ink: they are not drawn.
  FontHolder& font = f.dialogs.captionStore[CaptionKind::Title].font;
  // Underline and strike-out would leave ink even for blank text, so turning them on makes the
  // check strict: nothing at all may be drawn.
  font.style.underline = font.style.strikeOut = true;
  for (const char* blank : {" ", "  ", "\t", " \r\n "}) {
    f.dialogs.captionStore[CaptionKind::Title].text = blank;
    ASSERT_EQ(composePhoto(f.session, "", false, false), ComposeResult::Ok);
    EXPECT_TRUE(samePixels(f.state.pictures.composeBitmap, without))
        << "blanks draw nothing: \"" << blank << "\"";
  }
  font.style.underline = font.style.strikeOut = false;
  f.dialogs.captionStore[CaptionKind::Title].text = "運動会";
  f.dialogs.captionStore[CaptionKind::Title].font.colour = makeColour(0, 200, 0);
  drawFramePreview(f.session);
  ASSERT_EQ(composePhoto(f.session, "", false, false), ComposeResult::Ok);
  int green = 0;
  // Counts title-coloured pixels in rows 600 to 799, the bottom margin below the window, which
  // ends at row 600.
  for (int y = 600; y < 800; ++y)
    for (int x = 0; x < 600; ++x)
      green += f.state.pictures.composeBitmap.pixel(x, y) == makeColour(0, 200, 0);
  EXPECT_GT(green, 100) << "the title lies below its anchor in the bottom margin";
}

TEST(Compose, PreviewModeComposesAtPreviewSizeAndWritesNothing) {
  Fixture f;
  f.state.photos.paths = {f.photo("a.jpg")};
  ASSERT_EQ(loadPhoto(f.state, f.host, f.state.photos.paths[0]), LoadResult::Ok);
  // refreshPreview must compose at the preview's size, create no output folder and send the
  // picture to the frame preview target.
  refreshPreview(f.session);
  EXPECT_EQ(f.state.pictures.composeBitmap.width(), f.state.preview.width);
  EXPECT_EQ(f.state.pictures.composeBitmap.height(), f.state.preview.height);
  EXPECT_FALSE(folderExists(f.dir.file("out")));
  ASSERT_FALSE(f.host.pictures.empty());
  EXPECT_EQ(f.host.pictures.back().first, PictureTarget::FramePreview);
}

TEST(Compose, MissingInputsStopWithTheirMessages) {
  struct Case {
    std::function<void(MainWindowState&)> change;
    const char* message;
  } cases[] = {
      {[](auto& s) { s.controls.photoFolder.clear(); }, "入力フォルダが指定されていません。"},
      {[](auto& s) { s.controls.outputFolder.clear(); }, "出力フォルダが指定されていません。"},
      {[](auto& s) { s.controls.frameImagePath.clear(); }, "枠ファイルが指定されていません。"},
      {[](auto& s) { s.frame.height = 0; }, "枠ファイルが指定されていません。"},
  };
  // A fresh fixture for each case means only the one input is missing. Each case must stop with
  // exactly one message, and a frame height of 0 counts the same as having no frame file.
  for (const auto& c : cases) {
    Fixture f;
    c.change(f.state);
    EXPECT_EQ(composePhoto(f.session, f.dir.file("photos/x.jpg"), true, false),
              ComposeResult::Stop);
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].text, c.message);
    EXPECT_EQ(f.host.messages[0].caption, "Kovanta");
  }
}

// An existing output is replaced only once that was agreed to; until then it is kept and the
// failure says so. Nothing is asked here.
TEST(Compose, AnExistingOutputIsReplacedOnlyWhenAgreedTo) {
  Fixture f;
  const std::string a = f.photo("a.jpg");
  ASSERT_TRUE(createFolders(f.dir.file("out")));
  f.dir.write("out/a.jpg", "old a");
  // With an existing file and no agreement, the result is Skipped, the old bytes stay, and the
  // failure names the existing path. Once overwriteConfirmed is set, the same call replaces the
  // file and clears the failure.
  EXPECT_EQ(composePhoto(f.session, a, false, false), ComposeResult::Skipped);
  EXPECT_EQ(f.dir.read("out/a.jpg"), "old a");
  EXPECT_EQ(failureMessage(f.state.photos.failure),
            "同名のファイルが作られていたため、保存しませんでした。\n" + f.dir.file("out/a.jpg"));
  f.state.overwriteConfirmed = true;
  EXPECT_EQ(composePhoto(f.session, a, false, false), ComposeResult::Ok);
  EXPECT_NE(f.dir.read("out/a.jpg"), "old a");
  EXPECT_EQ(f.state.photos.failure.kind, FailureKind::None);
  EXPECT_TRUE(f.host.messages.empty());
}

TEST(Compose, SubFoldersAreKeptAndAFailedWriteIsAnError) {
  Fixture f;
  // A photo in a sub-folder of the photo folder is written under the same sub-folder of the output
  // folder.
  const std::string inner = f.photo("day2/a.jpg");
  ASSERT_EQ(composePhoto(f.session, inner, false, false), ComposeResult::Ok);
  EXPECT_TRUE(fileExists(f.dir.file("out/day2/a.jpg")));

  // A plain file sitting where the output folder should be makes folder creation fail. That is an
  // Error, not a Skip, and the failure names the blocked path.
  f.dir.write("blocked", "a file where the output folder should be");
  f.state.controls.outputFolder = f.dir.file("blocked");
  EXPECT_EQ(composePhoto(f.session, f.photo("b.jpg"), false, false), ComposeResult::Error);
  EXPECT_EQ(failureMessage(f.state.photos.failure), "保存先フォルダを作成出来ません。\n" +
                                                        f.dir.file("blocked") +
                                                        "\n同じ名前のファイルがあります。");
}

// However the folders reach the photo (a linked photo, a linked sub-folder, the photo folder
// under another name), the file its output would replace is never the photo itself: both
// the desktop's way (the photo held) and kovanta-batch's (placed once) refuse it, even in a
// run that was told to replace what it finds.
TEST(Compose, AnOutputNeverReplacesItsPhoto) {
  namespace fs = std::filesystem;
  // Each case links files or folders so that the output path resolves to the photo's own file.
  // output is where the output would go, relative to the fixture's folder.
  struct Case {
    const char* name;
    std::function<std::string(Fixture&)> arrange;  // gives the photo's path as listed
    const char* output;                            // under the fixture's folder
  };
  const Case cases[] = {
      {"linked photo",
       [](Fixture& f) {
         fs::create_directories(f.dir.file("out"));
         // The photo moves into the output folder and a link takes its old place, so the listed
         // photo and out/a.jpg are one file.
         fs::rename(f.photo("a.jpg"), f.dir.file("out/a.jpg"));
         fs::create_symlink(f.dir.file("out/a.jpg"), f.dir.file("photos/a.jpg"));
         return f.dir.file("photos/a.jpg");
       },
       "out/a.jpg"},
      {"linked sub-folder",
       [](Fixture& f) {
         (void)f.photo("day2/a.jpg");
         fs::create_directories(f.dir.file("out"));
         // The whole day2 sub-folder moves under out and is linked back, so only the folder link
         // joins the two paths.
         fs::rename(f.dir.file("photos/day2"), f.dir.file("out/day2"));
         fs::create_directory_symlink(f.dir.file("out/day2"), f.dir.file("photos/day2"));
         return f.dir.file("photos/day2/a.jpg");
       },
       "out/day2/a.jpg"},
      {"photo folder under another name",
       [](Fixture& f) {
         // out itself becomes a link to the photos folder.
         fs::create_directory_symlink(f.dir.file("photos"), f.dir.file("out"));
         return f.photo("a.jpg");
       },
       "out/a.jpg"},
  };
  // Both ways of using the photo, held and once, must refuse, with the same failure.
  for (PhotoUse use : {PhotoUse::Held, PhotoUse::Once}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (use == PhotoUse::Held ? ", held" : ", once"));
      Fixture f;
      const std::string photo = c.arrange(f);
      const std::optional<std::string> before = readFileBytes(photo);
      ASSERT_TRUE(before);
      // Replacing is agreed to, so only the same-file check can stop the write.
      f.state.overwriteConfirmed = true;
      EXPECT_EQ(composePhoto(f.session, photo, false, false, use), ComposeResult::Error);
      // The photo's bytes must be unchanged, and the failure must name the output path as built
      // from the output folder, not the resolved path.
      EXPECT_TRUE(readFileBytes(photo) == before) << "the photo is replaced";
      EXPECT_EQ(failureMessage(f.state.photos.failure),
                "出力ファイルが写真そのものなので保存しません。\n" + f.dir.file(c.output));
    }
  }
}

}  // namespace
}  // namespace kov
