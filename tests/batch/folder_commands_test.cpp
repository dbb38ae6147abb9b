/*
 * Tests the main window's folder commands: the two folder browsers, choosing a photo folder,
 * leaving the photo-folder field and dropping files. A ScriptedHost supplies each folder choice
 * and records messages, status panels, progress and opened browsers. The fixture builds a
 * temporary Event folder with two real JPEGs, a text file and a sub-folder holding a third JPEG.
 * It also gives the state a frame path, frame sizes and the output prefix "TA", so the photo list
 * can be built. Each test reads back the edit fields, the photo list, the processing-button flag
 * and the host's records. Two further tests read the frames the build places beside the
 * executables and check their pixels and alpha.
 */
#include "batch/folder_commands.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/session.h"
#include "batch/folder_scan.h"
#include "document/frame_check.h"
#include "document/frame_file.h"
#include "imagefiles/bmp_codec.h"
#include "imagefiles/jpeg_codec.h"
#include "imagefiles/tga_read.h"

#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// The output field as the tests place it, in client coordinates.
constexpr FieldRect kEdit2{100, 80, 300, 20};

// A temporary folder with Event/ (two photos, a text file and a sub-folder
// holding a third photo), a frame accepted and the prefix "TA".
class FolderCommandsTest : public ::testing::Test {
 protected:
  // constructMainWindow runs first, so every assignment after it overrides its defaults. The frame
  // width and height are set above zero because building the photo list refuses a frame of zero or
  // negative size.
  FolderCommandsTest() {
    constructMainWindow(state, host, portablePlaces(dir.path()));
    state.windowCaption = "Kovanta";
    state.outputFolderPrefix = "TA";
    state.controls.frameImagePath = dir.file("frame.bmp");
    state.frame.width = 120;
    state.frame.height = 160;
    state.preview.photoWidth = 30;
    state.preview.photoHeight = 40;
    // create_directories makes Event and Event/sub in one call. Counted without recursion, Event
    // then holds one sub-folder, three files (a.jpg, b.jpg, notes.txt) and two JPEGs, the counts
    // 1, 3 and 2 in the status text the tests expect.
    fs::create_directories(dir.file("Event/sub"));
    writePhoto("Event/a.jpg");
    writePhoto("Event/b.jpg");
    writePhoto("Event/sub/c.jpg");
    dir.write("Event/notes.txt", "x");
  }

  // Writes a real, decodable 64 x 48 JPEG at quality 90 so that loading the first photo can
  // succeed. ASSERT_EQ inside this void helper ends only the helper, not the calling test.
  void writePhoto(const std::string& name) {
    WorkImage photo(64, 48);
    photo.fill(makeColour(30, 160, 90));
    ASSERT_EQ(writeJpegFile(dir.file(name), photo, 90), JpegResult::Ok);
  }

  // Only OK messages shown under the caption set in the constructor are returned.
  std::vector<std::string> messageTexts() const { return host.okMessageTexts("Kovanta"); }

  // The drop handler compares this point with the field rectangle passed to it.
  void pointerAt(int x, int y) {
    state.dropPointX = x;
    state.dropPointY = y;
  }

  std::string event() const { return dir.file("Event"); }
  // The list expected without sub-folder search: Event's own two JPEGs in name order.
  // Event/sub/c.jpg joins only when searchSubfolders is on.
  Paths eventPhotos() const { return {dir.file("Event/a.jpg"), dir.file("Event/b.jpg")}; }

  test::TempDir dir;
  test::ScriptedHost host;
  Session session{host};
  MainWindowState& state = session.state;
  DialogValues& dialogs = session.dialogs;
};

TEST_F(FolderCommandsTest, BrowsingThePhotoFolderProposesASubFolderAndShowsTheCounts) {
  struct Case {
    std::string chosen;
    std::string edit1;
    std::string edit2;
  };
  // The photo field gets the chosen path with exactly one trailing separator. The empty output
  // field gets that path plus the prefix. Event becomes Event/ and Event/TA, while the root "/"
  // gains no second separator and gives /TA.
  const Case cases[] = {
      {event(), event() + "/", event() + "/TA"},
      {event() + "/", event() + "/", event() + "/TA"},  // no second separator
      {"/", "/", "/TA"},                                // the root folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // The output field is cleared before each case, so a proposal is made every time.
    state.controls.outputFolder.clear();
    host.chooseNext(c.chosen);
    EXPECT_EQ(browsePhotoFolder(state, host), BrowseResult::Ok);
    EXPECT_EQ(state.controls.photoFolder, c.edit1);
    EXPECT_EQ(state.controls.outputFolder, c.edit2);
  }
  // A fresh browse of Event shows its counts in status panel 0. The state's copy of the panel text
  // must equal the host's last status, and no message appears.
  host.chooseNext(event());
  ASSERT_EQ(browsePhotoFolder(state, host), BrowseResult::Ok);
  EXPECT_EQ(host.status[0].back(), "サブフォルダ数 1  全ファイル数 3   JPEGファイル数 2");
  EXPECT_EQ(state.controls.statusPanels[0], host.status[0].back());
  EXPECT_TRUE(host.messages.empty());

  // An output folder already given stays.
  state.controls.outputFolder = "/kept/";
  // A non-empty output field is kept rather than replaced by a proposal.
  host.chooseNext(dir.path());
  ASSERT_EQ(browsePhotoFolder(state, host), BrowseResult::Ok);
  EXPECT_EQ(state.controls.outputFolder, "/kept/");
  // Each queued folder choice must have been consumed.
  EXPECT_TRUE(host.allAnswersUsed());
}

TEST_F(FolderCommandsTest, BrowsersTakeNothingWhenCancelledOrTheFolderIsUnusable) {
  dir.write("plain.txt", "x");
  struct Case {
    std::optional<std::string> chosen;
    bool message;
  };
  // Cancelling, an empty path or the one-byte relative "x" are turned down silently. A missing
  // path or a plain file brings the unusable-folder message. In every case both fields keep their
  // earlier values.
  const Case cases[] = {
      {std::nullopt, false},
      {"", false},
      {"x", false},  // one byte that is not the root
      {dir.file("missing"), true},
      {dir.file("plain.txt"), true},
  };
  // Both browsers share the same rejection rules, so each case runs through each one.
  const std::function<BrowseResult()> browsers[] = {
      [&] { return browsePhotoFolder(state, host); },
      [&] { return browseOutputFolder(state, host); }};
  for (const auto& browse : browsers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.chosen.value_or("(cancelled)"));
      host.messages.clear();
      state.controls.photoFolder = "/photos/";
      state.controls.outputFolder = "/out/";
      host.chooseNext(c.chosen);
      EXPECT_EQ(browse(), BrowseResult::NotTaken);
      EXPECT_EQ(messageTexts(), c.message ? Paths{std::string(kUnusableFolderMessage)} : Paths{});
      EXPECT_EQ(state.controls.photoFolder, "/photos/");
      EXPECT_EQ(state.controls.outputFolder, "/out/");
    }
  }
  // Status panel 0 stays empty: a rejected folder is never counted.
  EXPECT_TRUE(host.status[0].empty());
}

// The output browser sets only the output field, with a trailing separator. It leaves the photo
// field and the JPEG count alone and writes no status.
TEST_F(FolderCommandsTest, BrowsingTheOutputFolderCountsNothing) {
  host.chooseNext(event());
  EXPECT_EQ(browseOutputFolder(state, host), BrowseResult::Ok);
  EXPECT_EQ(state.controls.outputFolder, event() + "/");
  EXPECT_EQ(state.controls.photoFolder, "");
  EXPECT_EQ(state.photos.jpegCount, 0);
  EXPECT_TRUE(host.status[0].empty());
}

// Choosing a photo folder browses, builds the list and loads the first photo. The index goes from
// 3 back to 0, a.jpg becomes the loaded photo, processing is enabled and progress is reset once to
// 0. Panel 1 names the photo, and busy is false again afterwards.
TEST_F(FolderCommandsTest, PhotoSelectionBuildsTheListAndShowsTheFirstPhoto) {
  host.chooseNext(event());
  state.photos.index = 3;
  host.progress.clear();
  choosePhotoFolder(session);
  EXPECT_EQ(state.photos.paths, eventPhotos());
  EXPECT_EQ(state.photos.index, 0);
  EXPECT_EQ(state.photos.loadedPath, dir.file("Event/a.jpg"));
  EXPECT_TRUE(state.controls.buttons.processing);
  EXPECT_EQ(host.progress, std::vector<int>{0});
  EXPECT_EQ(host.status[1].back(), dir.file("Event/a.jpg"));
  EXPECT_EQ(state.controls.statusPanels[1], dir.file("Event/a.jpg"));
  EXPECT_FALSE(state.busy);
  EXPECT_TRUE(host.messages.empty());

  // Cancelled: the list is still rebuilt from the photo folder, now with the sub-folder.
  state.controls.searchSubfolders = true;
  host.chooseNext(std::nullopt);
  photoFolderBrowseButton(session);
  EXPECT_EQ(state.photos.paths.size(), 3u);
  EXPECT_EQ(state.photos.paths[2], dir.file("Event/sub/c.jpg"));
  // The browser starts at the folder in the field.
  ASSERT_EQ(host.folderBrowsers.size(), 2u);
  EXPECT_EQ(host.folderBrowsers.back(), state.controls.photoFolder);
}

// Without a frame image, the no-frame message is shown. The earlier list stays, processing stays
// off and panel 1 is not written.
TEST_F(FolderCommandsTest, PhotoSelectionWithoutAFrameSaysSoAndKeepsTheList) {
  state.controls.frameImagePath.clear();
  state.photos.paths = {"previous.jpg"};
  host.chooseNext(event());
  choosePhotoFolder(session);
  EXPECT_EQ(messageTexts(), Paths{std::string(kNoFrameMessage)});
  EXPECT_EQ(state.photos.paths, Paths{"previous.jpg"});
  EXPECT_FALSE(state.controls.buttons.processing);
  EXPECT_TRUE(host.status[1].empty());
}

// While busy, none of the three commands opens a browser, builds a list or clears the busy flag.
// Once busy is false, the same output button works.
TEST_F(FolderCommandsTest, ButtonsDoNothingWhileBusy) {
  state.busy = true;
  photoFolderBrowseButton(session);
  outputFolderBrowseButton(session);
  state.controls.photoFolder = event();
  photoFolderFieldLeft(session);
  EXPECT_TRUE(host.folderBrowsers.empty());
  EXPECT_TRUE(state.photos.paths.empty());
  EXPECT_TRUE(state.busy);

  state.busy = false;
  host.chooseNext(dir.path());
  outputFolderBrowseButton(session);
  EXPECT_EQ(state.controls.outputFolder, dir.path() + "/");
  EXPECT_FALSE(state.busy);
}

// Leaving an empty field shows nothing and re-enables the command buttons. Leaving it with Event
// builds the list quietly: no output proposal, no counts in panel 0, no first-photo name in panel
// 1 and no progress.
TEST_F(FolderCommandsTest, LeavingEdit1BuildsTheListQuietly) {
  photoFolderFieldLeft(session);  // empty: nothing at all
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(state.busy);
  EXPECT_TRUE(state.controls.buttons.commands);

  state.controls.photoFolder = event();
  photoFolderFieldLeft(session);
  EXPECT_EQ(state.photos.paths, eventPhotos());
  EXPECT_TRUE(state.controls.buttons.processing);
  EXPECT_EQ(state.controls.outputFolder, "");  // no proposal
  EXPECT_TRUE(host.status[0].empty());
  EXPECT_TRUE(std::find(host.status[1].begin(), host.status[1].end(), state.photos.paths[0]) ==
              host.status[1].end());
  EXPECT_TRUE(host.progress.empty());
  EXPECT_FALSE(state.busy);
}

// kEdit2 spans x from 100 to 400 and y from 80 to 100, edges included. A dropped folder becomes
// the output folder with a separator, and a dropped file gives its parent folder. The photo field
// and list are never touched.
TEST_F(FolderCommandsTest, DropOntoTheOutputFieldSetsOnlyTheOutputFolder) {
  fs::create_directory(dir.file("Out"));
  dir.write("Out/photo.jpg", "x");
  struct Case {
    std::string dropped;
    int x, y;
    std::string edit2;
  };
  const Case cases[] = {
      {event(), 100, 80, event() + "/"},   // top-left corner
      {event(), 400, 100, event() + "/"},  // bottom-right corner: edges count
      {dir.file("Out/photo.jpg"), 250, 90, dir.file("Out") + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped);
    state.controls.photoFolder = "/photos";
    state.controls.outputFolder = "/old/";
    state.photos.paths = {"previous.jpg"};
    pointerAt(c.x, c.y);
    handleDroppedFiles(session, {c.dropped}, true, kEdit2);
    EXPECT_EQ(state.controls.outputFolder, c.edit2);
    EXPECT_EQ(state.controls.photoFolder, "/photos");
    EXPECT_EQ(state.photos.paths, Paths{"previous.jpg"});
  }
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.status[0].empty());
}

// x = 401 is one past the field's right edge, so the drop counts as elsewhere, and only the first
// dropped path is used. The folder goes into the photo field unchanged, and the output proposal is
// a sibling: parent, then "TA", then the folder's name, giving TAEvent.
TEST_F(FolderCommandsTest, DroppedFolderBecomesThePhotoFolderWithASiblingProposal) {
  pointerAt(401, 80);  // just right of the output field
  handleDroppedFiles(session, {event(), dir.file("ignored")}, true, kEdit2);
  EXPECT_EQ(state.controls.photoFolder, event());
  EXPECT_EQ(state.controls.outputFolder, dir.file("TAEvent"));
  EXPECT_EQ(host.status[0], Paths{"サブフォルダ数 1  全ファイル数 3   JPEGファイル数 2"});
  EXPECT_EQ(state.photos.paths, eventPhotos());
  EXPECT_TRUE(state.controls.buttons.processing);
  EXPECT_EQ(host.progress, std::vector<int>{0});
  EXPECT_EQ(host.status[1].back(), dir.file("Event/a.jpg"));
  EXPECT_FALSE(state.busy);
  EXPECT_TRUE(host.messages.empty());
}

// A dropped file elsewhere goes into the photo field as it is and counts as an empty folder. The
// list is emptied, the no-JPEG message appears and processing stays off. The non-empty output
// field keeps "/out/".
TEST_F(FolderCommandsTest, DroppedFileElsewhereGivesAnEmptyList) {
  state.photos.paths = {"previous.jpg"};
  state.controls.outputFolder = "/out/";
  handleDroppedFiles(session, {dir.file("Event/a.jpg")}, true, kEdit2);
  EXPECT_EQ(state.controls.photoFolder, dir.file("Event/a.jpg"));
  EXPECT_EQ(state.controls.outputFolder, "/out/");
  EXPECT_EQ(host.status[0], Paths{"サブフォルダ数 0  全ファイル数 0   JPEGファイル数 0"});
  EXPECT_TRUE(state.photos.paths.empty());
  EXPECT_EQ(messageTexts(), Paths{std::string(kNoJpegMessage)});
  EXPECT_FALSE(state.controls.buttons.processing);
}

// While busy, a drop still fills the field and counts the folder (jpegCount 2), but builds no list
// and leaves busy set.
TEST_F(FolderCommandsTest, DropWhileBusyOnlySetsTheFields) {
  state.busy = true;
  handleDroppedFiles(session, {event()}, true, kEdit2);
  EXPECT_EQ(state.controls.photoFolder, event());
  EXPECT_EQ(state.photos.jpegCount, 2);
  EXPECT_TRUE(state.photos.paths.empty());
  EXPECT_TRUE(state.busy);
  EXPECT_TRUE(host.messages.empty());
}

// A drop outside the client area ignores the dropped path and rebuilds from the current photo
// folder, with no output proposal. An empty drop inside, with an empty photo field, gives the
// no-photo-folder message and keeps the earlier list.
TEST_F(FolderCommandsTest, DropOutsideTheClientAreaRebuildsFromTheCurrentFolder) {
  state.controls.photoFolder = event();
  handleDroppedFiles(session, {dir.file("other")}, false, kEdit2);
  EXPECT_EQ(state.controls.photoFolder, event());
  EXPECT_EQ(state.controls.outputFolder, "");
  EXPECT_EQ(state.photos.paths, eventPhotos());

  state.controls.photoFolder.clear();
  state.photos.paths = {"previous.jpg"};
  handleDroppedFiles(session, {}, true, kEdit2);
  EXPECT_EQ(messageTexts(), Paths{std::string(kNoPhotoFolderMessage)});
  EXPECT_EQ(state.photos.paths, Paths{"previous.jpg"});
}

// The frames shipped next to the executables, as the build placed them.
std::string builtFrame(const char* name) {
  return std::string(KOVANTA_BUILD_DIR) + "/Frame/" + name;
}

// frame001 must be accepted with an empty check result, and its image path resolves beside the ini
// file. The BMP must match the frame size. Then every pixel is compared: black exactly inside the
// half-open photo window [leftWidth, leftWidth+photoWidth) x [topHeight, topHeight+photoHeight),
// and not black elsewhere, with mismatches either way counted in wrong.
TEST(DefaultFrames, Frame001IsAcceptedWithABmpWhoseOnlyBlackIsTheWindow) {
  test::ScriptedHost host;
  const FrameReadResult r =
      readFrameFile(builtFrame("frame001.ini"), FrameContext::MainWindowLoad, host);
  ASSERT_EQ(r.status, FrameReadStatus::Ok);
  const FrameDefinition& f = r.definition;
  EXPECT_EQ(checkFrame(f, FrameContext::MainWindowLoad), "");
  EXPECT_EQ(f.imagePath, builtFrame("frame001.bmp"));
  EXPECT_TRUE(host.messages.empty());

  WorkImage image;
  ASSERT_EQ(readBmpFile(f.imagePath, image), BmpResult::Ok);
  ASSERT_EQ(image.width(), f.frameWidth);
  ASSERT_EQ(image.height(), f.frameHeight);
  long wrong = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const bool window = x >= f.leftWidth && x < f.leftWidth + f.photoWidth && y >= f.topHeight &&
                          y < f.topHeight + f.photoHeight;
      if ((image.pixel(x, y) == kBlack) != window) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

// frame002 must pass reading and checking in both load contexts before its TGA alpha is examined.
TEST(DefaultFrames, Frame002HasATgaWithASoftWindow) {
  test::ScriptedHost host;
  for (FrameContext context : {FrameContext::MainWindowLoad, FrameContext::EditorLoad}) {
    const FrameReadResult r = readFrameFile(builtFrame("frame002.ini"), context, host);
    ASSERT_EQ(r.status, FrameReadStatus::Ok);
    EXPECT_EQ(checkFrame(r.definition, context), "");
    EXPECT_EQ(r.definition.imagePath, builtFrame("frame002.tga"));
  }
  const FrameDefinition f =
      readFrameFile(builtFrame("frame002.ini"), FrameContext::MainWindowLoad, host).definition;
  WorkImage image;
  AlphaPlane alpha;
  ASSERT_EQ(readTgaImage(f.imagePath, image, alpha), TgaResult::Ok);
  ASSERT_EQ(image.width(), f.frameWidth);
  ASSERT_EQ(image.height(), f.frameHeight);
  // Opaque up to the window's edge, fading inwards over about 40 pixels.
  const int midY = f.topHeight + f.photoHeight / 2;
  const int midX = f.leftWidth + f.photoWidth / 2;
  // Along the middle row, alpha is 255 just outside the window and on both window edges. It is 0
  // at the centre and already at 40 pixels in, and between 64 and 192 at 20 pixels in.
  EXPECT_EQ(alpha.at(f.leftWidth - 1, midY), 255);
  EXPECT_EQ(alpha.at(f.leftWidth, midY), 255);
  EXPECT_EQ(alpha.at(f.leftWidth + f.photoWidth - 1, midY), 255);
  EXPECT_EQ(alpha.at(midX, f.topHeight), 255);
  EXPECT_EQ(alpha.at(midX, f.topHeight + f.photoHeight - 1), 255);
  EXPECT_EQ(alpha.at(midX, midY), 0);
  EXPECT_EQ(alpha.at(f.leftWidth + 40, midY), 0);
  const int half = alpha.at(f.leftWidth + 20, midY);
  EXPECT_GT(half, 64);
  EXPECT_LT(half, 192);
  // From the left edge to the centre, alpha must never rise, one pixel at a time.
  for (int x = f.leftWidth; x < midX; ++x) ASSERT_LE(alpha.at(x + 1, midY), alpha.at(x, midY)) << x;
  // The corners of the window are rounded off, never a hard step.
  EXPECT_EQ(alpha.at(f.leftWidth + 10, f.topHeight + 10), 255);
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace kov
