/*
 * Tests the JPEG folder scan and the photo-list steps built on it. listJpegFiles fills a path list
 * and stores sub-folder, file and JPEG counts in the state's photos. The Listing helper runs it on
 * a fresh state and copies those counts out. Cases cover extension matching, recursion order,
 * trailing separators, directory links, missing and unreadable folders and the name order
 * fileNameLess defines. They also cover buildPhotoList and loadFirstPhoto on a fixture-prepared
 * state, where a check that fails early keeps the previous list and shows one message.
 */
#include "batch/folder_scan.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/session.h"
#include "imagefiles/jpeg_codec.h"
#include "photo/photo_load.h"

#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

struct Listing {
  Paths list;
  int subfolders = 0, files = 0, jpegs = 0;
};

// Each call uses a new MainWindowState, so counts start at zero and nothing carries over between
// listings. Only searchSubfolders is set.
Listing listOf(const std::string& folder, bool subfolders) {
  MainWindowState state;
  state.controls.searchSubfolders = subfolders;
  Listing r;
  listJpegFiles(state, folder, r.list);
  r.subfolders = state.photos.subfolderCount;
  r.files = state.photos.fileCount;
  r.jpegs = state.photos.jpegCount;
  return r;
}

// Parent folders are created first, so nested names such as "B/C/c.jpg" work. Each file holds the
// single byte "x": the listing goes by name, not content.
void makeFiles(const test::TempDir& dir, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    fs::create_directories(fs::path(dir.file(name)).parent_path());
    dir.write(name, "x");
  }
}

// Only the .jpg extension matches, in any letter case; .jpeg and .jpg.bak do not, while a file
// named just ".jpg" does. All five count as files and three as JPEGs, and ".jpg" sorts first
// because '.' is below every letter.
TEST(ListJpegFiles, JpgInAnyCaseHiddenIncludedSortedByName) {
  test::TempDir dir;
  makeFiles(dir, {"d.Jpg", "b.jpeg", "a.JPG", "c.jpg.bak", ".jpg"});
  const Listing r = listOf(dir.path(), false);
  EXPECT_EQ(r.list, (Paths{dir.file(".jpg"), dir.file("a.JPG"), dir.file("d.Jpg")}));
  EXPECT_EQ(r.files, 5);
  EXPECT_EQ(r.jpegs, 3);
  EXPECT_EQ(r.subfolders, 0);
}

TEST(ListJpegFiles, SubFoldersCountedAlwaysEnteredOnlyWhenAskedDepthFirst) {
  test::TempDir dir;
  makeFiles(dir,
            {"a.jpg", "b.jpg", "z.jpg", "B/b1.jpg", "B/C/c.jpg", "B/notes.txt", "y/TA/old.jpg"});
  fs::create_directory(dir.file("Empty"));

  const Listing flat = listOf(dir.path(), false);
  EXPECT_EQ(flat.list, (Paths{dir.file("a.jpg"), dir.file("b.jpg"), dir.file("z.jpg")}));
  // Without recursion, sub-folders are still counted, but files only at the top level.
  EXPECT_EQ(flat.subfolders, 3);  // B, Empty, y
  EXPECT_EQ(flat.files, 3);
  EXPECT_EQ(flat.jpegs, 3);

  // Each sub-folder's photos at the folder's place among its parent's names
  // ("B" sorts before "b.jpg"), an output folder inside the photo folder included.
  const Listing deep = listOf(dir.path(), true);
  EXPECT_EQ(deep.list, (Paths{dir.file("a.jpg"), dir.file("B/b1.jpg"), dir.file("B/C/c.jpg"),
                              dir.file("b.jpg"), dir.file("y/TA/old.jpg"), dir.file("z.jpg")}));
  // The files are the three top-level ones plus b1.jpg, c.jpg, notes.txt and old.jpg. Six of them
  // are JPEGs.
  EXPECT_EQ(deep.subfolders, 5);  // B, B/C, Empty, y, y/TA
  EXPECT_EQ(deep.files, 7);
  EXPECT_EQ(deep.jpegs, 6);
}

TEST(ListJpegFiles, AFolderEndingInTheSeparatorGetsNoSecondOne) {
  test::TempDir dir;
  makeFiles(dir, {"a.jpg", "s/b.jpg"});
  // A trailing separator on the folder is kept in every listed path, and sub-folder paths get only
  // one.
  const Listing r = listOf(dir.path() + "/", true);
  EXPECT_EQ(r.list, (Paths{dir.path() + "/a.jpg", dir.path() + "/s/b.jpg"}));
}

TEST(ListJpegFiles, LinksToFoldersAreFollowedButNoFolderIsSearchedTwice) {
  test::TempDir dir;
  makeFiles(dir, {"root/a.jpg", "root/sub/s.jpg", "elsewhere/x.jpg"});
  // ext leads outside root and is followed. loop and up lead back to root, and again leads to sub,
  // so those targets are already searched: each is counted but not entered again. Each JPEG is
  // therefore listed once, ext before sub by name.
  fs::create_directory_symlink(dir.file("elsewhere"), dir.file("root/ext"));
  fs::create_directory_symlink(".", dir.file("root/loop"));
  fs::create_directory_symlink("..", dir.file("root/sub/up"));
  fs::create_directory_symlink("../sub", dir.file("root/sub/again"));

  const Listing r = listOf(dir.file("root"), true);
  EXPECT_EQ(r.list, (Paths{dir.file("root/a.jpg"), dir.file("root/ext/x.jpg"),
                           dir.file("root/sub/s.jpg")}));
  EXPECT_EQ(r.subfolders, 5);  // ext, loop, sub, sub/again, sub/up: counted, loops not entered
  EXPECT_EQ(r.jpegs, 3);
}

TEST(ListJpegFiles, MissingFoldersCountNothing) {
  test::TempDir dir;
  makeFiles(dir, {"file.jpg"});
  // A missing folder, a file given as a folder and the empty string all give an empty list and
  // zero counts.
  for (const std::string& folder : {dir.file("missing"), dir.file("file.jpg"), std::string()}) {
    const Listing r = listOf(folder, true);
    EXPECT_TRUE(r.list.empty()) << folder;
    EXPECT_EQ(r.subfolders + r.files + r.jpegs, 0) << folder;
  }
}

TEST(ListJpegFiles, AnUnreadableSubFolderIsCountedButNotRead) {
  test::TempDir dir;
  makeFiles(dir, {"file.jpg", "locked/in.jpg"});
  // The temporary folder is opened to everyone for reading and entry so that the unprivileged user
  // can list it, while locked gets no permissions at all.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec |
                                  fs::perms::group_read);
  fs::permissions(dir.file("locked"), fs::perms::none);
  // In a child process, as nobody when the tests run as root (root reads everything).
  const auto listAsUser = [&] {
    // EXPECT_EXIT runs this in a child process, so dropping root there leaves the test process
    // unchanged. Exit code 3 marks a failed setuid, 1 a wrong listing.
    if (::geteuid() == 0 && ::setuid(65534) != 0) std::_Exit(3);
    const Listing r = listOf(dir.path(), true);
    const bool ok =
        r.list == Paths{dir.file("file.jpg")} && r.subfolders == 1 && r.files == 1 && r.jpegs == 1;
    std::_Exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(listAsUser(), ::testing::ExitedWithCode(0), "");
}

// countFolder resets the preset counts of 7 and counts only the top level: two files, one JPEG,
// one sub-folder. The path list is left as it was.
TEST(ListJpegFiles, CountFolderStartsFromZeroAndAddsNothingToAList) {
  test::TempDir dir;
  makeFiles(dir, {"a.jpg", "b.txt", "s/c.jpg"});
  MainWindowState state;
  state.photos.subfolderCount = state.photos.fileCount = state.photos.jpegCount = 7;
  state.photos.paths = {"kept"};
  countFolder(state, dir.path());
  EXPECT_EQ(state.photos.subfolderCount, 1);
  EXPECT_EQ(state.photos.fileCount, 2);
  EXPECT_EQ(state.photos.jpegCount, 1);
  EXPECT_EQ(state.photos.paths, Paths{"kept"});
}

TEST(FileNameOrder, CaseInsensitiveByUpperCasedUtf16Units) {
  struct Case {
    const char* a;
    const char* b;
  };
  // Each pair in order: a < b and not b < a.
  const Case cases[] = {
      {"a.jpg", "B.jpg"},       // case ignored
      {"img_10", "IMG_9.jpg"},  // by characters, not numbers
      {"zz", "_a"},             // '_' sorts after the upper-cased letters
      {"Z", "é"},               // é as É (U+00C9)
      {"Ё", "я"},               // я as Я (U+042F)
      {"ｂ", "Ｃ"},             // full-width letters too
      {"あ", "ア"},             // kana by code unit
      {"😀", "\xee\x80\x80"},    // a surrogate pair sorts below U+E000
      {"A", "a"},               // equal but for case: by bytes, never by chance
      {"z", "\xff"},            // a byte that is not UTF-8 sorts as a lone surrogate
  };
  for (const Case& c : cases) {
    // Each pair is checked in both directions, so the order is strict, and equal names are checked
    // not to be less.
    EXPECT_TRUE(fileNameLess(c.a, c.b)) << c.a << " < " << c.b;
    EXPECT_FALSE(fileNameLess(c.b, c.a)) << c.b << " < " << c.a;
  }
  EXPECT_FALSE(fileNameLess("same", "same"));
}

class PhotoListTest : public ::testing::Test {
 protected:
  PhotoListTest() {
    constructMainWindow(state, host, portablePlaces(dir.path()));
    state.windowCaption = "Kovanta";
    state.controls.photoFolder = dir.file("photos");
    state.controls.frameImagePath = dir.file("frame001.bmp");
    state.frame.width = 120;
    state.frame.height = 160;
    state.preview.photoWidth = 30;
    state.preview.photoHeight = 40;
    fs::create_directory(dir.file("photos"));
  }

  void writePhoto(const std::string& name) {
    WorkImage photo(64, 48);
    photo.fill(makeColour(200, 100, 50));
    ASSERT_EQ(writeJpegFile(dir.file(name), photo, 90), JpegResult::Ok);
  }

  std::vector<std::string> messageTexts() const { return host.okMessageTexts("Kovanta"); }

  test::TempDir dir;
  test::ScriptedHost host;
  Session session{host};
  MainWindowState& state = session.state;
  DialogValues& dialogs = session.dialogs;
};

// The checks run in a fixed order. The first case lacks both the folder and the frame, yet only
// the no-photo-folder message appears. A missing frame image, or a frame width or height of zero
// or below, gives the no-frame message. In each case the earlier list survives.
TEST_F(PhotoListTest, ChecksInOrderAndKeepsTheListWhenStoppedEarly) {
  struct Case {
    const char* name;
    std::string edit1, edit3;
    int frameWidth, frameHeight;
    BuildResult result;
    std::string_view message;
  };
  const Case cases[] = {
      {"no photo folder and no frame", "", "", 0, 0, BuildResult::NoPhotoFolder,
       kNoPhotoFolderMessage},
      {"no frame image", "photos", "", 120, 160, BuildResult::NoFrame, kNoFrameMessage},
      {"frame width 0", "photos", "f.bmp", 0, 160, BuildResult::NoFrame, kNoFrameMessage},
      {"frame height below 0", "photos", "f.bmp", 120, -1, BuildResult::NoFrame, kNoFrameMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    state.photos.paths = {"previous.jpg"};
    state.controls.photoFolder = c.edit1;
    state.controls.frameImagePath = c.edit3;
    state.frame.width = c.frameWidth;
    state.frame.height = c.frameHeight;
    EXPECT_EQ(buildPhotoList(state, host), c.result);
    EXPECT_EQ(messageTexts(), Paths{std::string(c.message)});
    EXPECT_EQ(state.photos.paths, Paths{"previous.jpg"});
  }
}

// A folder with only a text file, and a missing folder, both give NoJpeg and an empty list. The
// zero file count after the missing folder shows that the counts are reset on each build.
TEST_F(PhotoListTest, NothingFoundEmptiesTheList) {
  dir.write("photos/readme.txt", "x");
  for (const std::string& folder : {dir.file("photos"), dir.file("missing")}) {
    host.messages.clear();
    state.photos.paths = {"previous.jpg"};
    state.controls.photoFolder = folder;
    EXPECT_EQ(buildPhotoList(state, host), BuildResult::NoJpeg);
    EXPECT_EQ(messageTexts(), Paths{std::string(kNoJpegMessage)});
    EXPECT_TRUE(state.photos.paths.empty());
  }
  EXPECT_EQ(state.photos.fileCount, 0);  // the missing folder's counts
}

// The counts preset to 9 are replaced, and A.jpg comes before b.jpg although lower-case b has the
// lower byte.
TEST_F(PhotoListTest, BuildsTheListFromEdit1) {
  writePhoto("photos/b.jpg");
  writePhoto("photos/A.jpg");
  state.photos.subfolderCount = state.photos.fileCount = state.photos.jpegCount = 9;
  EXPECT_EQ(buildPhotoList(state, host), BuildResult::Ok);
  EXPECT_EQ(state.photos.paths, (Paths{dir.file("photos/A.jpg"), dir.file("photos/b.jpg")}));
  EXPECT_EQ(state.photos.jpegCount, 2);
  EXPECT_EQ(state.photos.fileCount, 2);
  EXPECT_TRUE(host.messages.empty());
}

// Only the first path is tried, and the index is always reset to 0. A broken first photo gives
// DecodeFailed even though a good one follows, and shows one message that starts with a fixed
// line, then the path, then a newline.
TEST_F(PhotoListTest, LoadFirstPhotoEnablesProcessingOnlyWhenTheFirstLoads) {
  writePhoto("photos/good.jpg");
  dir.write("photos/broken.jpg", "not a JPEG");

  state.photos.index = 4;
  state.photos.paths = {dir.file("photos/broken.jpg"), dir.file("photos/good.jpg")};
  EXPECT_EQ(loadFirstPhoto(session), LoadResult::DecodeFailed);
  EXPECT_EQ(state.photos.index, 0);
  EXPECT_FALSE(state.controls.buttons.processing);
  // The buttons stay off, and the user is told why, the photo named.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text.rfind("最初の写真を読み込めませんでした。\n" +
                                            dir.file("photos/broken.jpg") + "\n",
                                        0),
            0u)
      << host.messages[0].text;
  host.messages.clear();

  state.photos.paths.clear();
  // An empty list gives EmptyPath and leaves processing disabled.
  EXPECT_EQ(loadFirstPhoto(session), LoadResult::EmptyPath);
  EXPECT_FALSE(state.controls.buttons.processing);

  state.photos.index = 4;
  state.photos.paths = {dir.file("photos/good.jpg"), dir.file("photos/broken.jpg")};
  EXPECT_EQ(loadFirstPhoto(session), LoadResult::Ok);
  EXPECT_EQ(state.photos.index, 0);
  EXPECT_EQ(state.photos.loadedPath, dir.file("photos/good.jpg"));
  EXPECT_TRUE(state.controls.buttons.processing);
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace kov
