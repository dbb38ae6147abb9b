#include "pipeline/save_jpeg.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "pixels/work_image.h"
#include "system/file_util.h"

#include "support/file_size_limit.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace kov {
namespace {

// What goes wrong comes back as the failure, worded by its table with the folder or file.
TEST(SaveJpeg, CreatesMissingFoldersAndReturnsWhatFails) {
  test::TempDir dir;
  WorkImage picture(8, 8);
  picture.fill(makeColour(200, 30, 30));
  EXPECT_EQ(saveJpeg(dir.file("a/b/c.jpg"), picture, 90).kind, FailureKind::None);
  EXPECT_TRUE(fileExists(dir.file("a/b/c.jpg")));
  EXPECT_EQ(saveJpeg(dir.file("a/b/c.jpg"), picture, 0).kind, FailureKind::None);

  EXPECT_EQ(failureMessage(saveJpeg("/x", picture, 90)), "保存先フォルダが指定されていません。");

  dir.write("file", "in the way");
  EXPECT_EQ(failureMessage(saveJpeg(dir.file("file/sub/c.jpg"), picture, 90)),
            "保存先フォルダを作成出来ません。\n" + dir.file("file/sub") +
                "\n途中にフォルダではなくファイルがあります。");

  // A folder where the file should go: nothing is written, nothing left behind.
  ASSERT_TRUE(createFolders(dir.file("out/taken.jpg")));
  EXPECT_EQ(failureMessage(saveJpeg(dir.file("out/taken.jpg"), picture, 90)),
            "保存先ファイルを書き込めません。\n" + dir.file("out/taken.jpg") +
                "\n同じ名前のフォルダがあります。");
  EXPECT_EQ(dir.list("out"), std::vector<std::string>{"taken.jpg"});

  // A file that is to be kept, there by the time the picture is written: it stays, and the
  // failure says why nothing was saved.
  dir.write("out/kept.jpg", "another run's");
  EXPECT_EQ(failureMessage(saveJpeg(dir.file("out/kept.jpg"), picture, 90, Existing::Keep)),
            "同名のファイルが作られていたため、保存しませんでした。\n" + dir.file("out/kept.jpg"));
  EXPECT_EQ(dir.read("out/kept.jpg"), "another run's");

  // The disk fills up half-way through the file: the old file stays whole.
  const std::string old = dir.read("a/b/c.jpg");
  WorkImage larger(200, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) larger.setPixel(x, y, makeColour(x, y, x ^ y));
  PhotoFailure full;
  {
    const test::FileSizeLimit diskFull(100);
    full = saveJpeg(dir.file("a/b/c.jpg"), larger, 90);
  }
  EXPECT_EQ(full.kind, FailureKind::DiskFull);
  EXPECT_EQ(failureMessage(full), "保存先のディスクに空きがありません。\n" + dir.file("a/b/c.jpg") +
                                      "\nファイルが大きすぎます。");
  EXPECT_EQ(dir.read("a/b/c.jpg"), old);
  EXPECT_EQ(dir.list("a/b"), std::vector<std::string>{"c.jpg"});
}

TEST(SaveJpeg, AFolderThatCannotBeWrittenIsNamed) {
  test::TempDir dir;
  ASSERT_TRUE(createFolders(dir.file("locked")));
  test::ReadOnlyFolder locked(dir.file("locked"));
  if (!locked.locked()) GTEST_SKIP() << "no folder that cannot be written here";
  EXPECT_EQ(failureMessage(saveJpeg(dir.file("locked/a.jpg"), WorkImage(8, 8), 90)),
            "保存先フォルダに書き込めません。\n" + dir.file("locked") + "\n" +
                fileErrorText(locked.error()));
}

TEST(SaveJpeg, OutputNames) {
  struct Case {
    const char *out, *photos, *photo, *expected;
  } cases[] = {
      {"/out", "/p", "/p/a.jpg", "/out/a.jpg"},
      {"/out/", "/p/", "/p/a.jpg", "/out/a.jpg"},
      {"/out", "/p", "/p/day1/a.jpg", "/out/day1/a.jpg"},
      {"/out", "/p/", "/p/day1/sub/a.JPG", "/out/day1/sub/a.JPG"},
      {"/out", "/q", "/p/a.jpg", "/out/a.jpg"},   // not under the photo folder: its name
      {"/out", "/p", "/pp/a.jpg", "/out/a.jpg"},  // a prefix of the name is no folder
      {"/out", "/p/運動会", "/p/運動会/表.jpg", "/out/表.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(outputPathFor(c.out, c.photos, c.photo), c.expected);
}

}  // namespace
}  // namespace kov
