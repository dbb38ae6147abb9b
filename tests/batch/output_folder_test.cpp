#include "batch/output_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "support/temp_dir.h"

namespace kov {
namespace {

TEST(OutputFolder, ProposalIsASubFolderOrASiblingNamedByThePrefix) {
  struct Case {
    const char* photoFolder;
    const char* prefix;
    const char* proposal;
  };
  const Case cases[] = {
      {"/p/Event/", "TA", "/p/Event/TA"},  // browsed: ends in the separator
      {"/p/Event", "TA", "/p/TAEvent"},    // dropped: as it came
      {"/p/運動会", "済_", "/p/済_運動会"}, {"/", "TA", "/TA"}, {"/p/Event", "", "/p/Event"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(proposedOutputFolder(c.photoFolder, c.prefix), c.proposal) << c.photoFolder;
}

// A killed run's leftovers go from the folders this run writes into (the output folder and
// the mirror of a photo's sub-folder), and from nowhere else.
TEST(OutputFolder, StaleTemporariesGoOnlyWhereTheRunWrites) {
  test::TempDir dir;
  for (const char* folder : {"out/sub", "out/other"})
    std::filesystem::create_directories(dir.file(folder));
  for (const char* file : {"out/a.jpg.kovanta-tmp-Ab12Cd", "out/sub/b.jpg.kovanta-tmp-Cd34Ef",
                           "out/other/c.jpg.kovanta-tmp-Gh56Ij"})
    dir.write(file, "half a photo");
  const std::string photos = dir.file("photos/");
  EXPECT_EQ(removeStaleOutputTemporaries(dir.file("out/"), photos,
                                         {photos + "a.jpg", photos + "sub/b.jpg"}),
            2);
  EXPECT_TRUE(dir.list("out/sub").empty());
  EXPECT_EQ(dir.list("out/other"), std::vector<std::string>{"c.jpg.kovanta-tmp-Gh56Ij"});
}

TEST(OutputFolder, TrailingSeparatorAppendedOnlyWhenMissing) {
  EXPECT_EQ(withTrailingSeparator("/p/Out"), "/p/Out/");
  EXPECT_EQ(withTrailingSeparator("/p/Out/"), "/p/Out/");
  EXPECT_EQ(withTrailingSeparator("/"), "/");
  // A path of 2048 bytes or more never counts as ending in the separator.
  const std::string longPath = "/" + std::string(2046, 'a') + "/";
  EXPECT_EQ(withTrailingSeparator(longPath), longPath + "/");
}

TEST(OutputFolder, DroppedPathGivesItsFolderOrTheFolderHoldingIt) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.file("Out"));
  dir.write("Out/photo.jpg", "x");
  const std::string out = dir.file("Out") + "/";
  struct Case {
    std::string dropped;
    std::string folder;
  };
  const Case cases[] = {
      {dir.file("Out"), out},
      {out, out},
      {dir.file("Out/photo.jpg"), out},
      {dir.file("gone/item"), dir.file("gone") + "/"},
      {"/", "/"},
      {"photo.jpg", "./"},
  };
  for (const Case& c : cases) EXPECT_EQ(droppedOutputFolder(c.dropped), c.folder) << c.dropped;
}

// Every output would bear its photo's name in the photo folder: refused however the two
// paths reach that folder, before anything is made; any other folder is left to the run.
TEST(OutputFolder, ThePhotoFolderItselfIsRefusedAsTheOutputFolder) {
  test::TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.file("photos/sub"));
  fs::create_directory_symlink(dir.file("photos"), dir.file("link"));
  const std::string photos = dir.file("photos");
  struct Case {
    std::string output;
    std::string photoFolder;
    bool refused;
  };
  const Case cases[] = {
      {photos, photos, true},
      {photos + "/", photos, true},
      {photos, photos + "/", true},
      {dir.file("link"), photos, true},
      {photos + "/", dir.file("link/"), true},
      {dir.file("photos/sub/.."), photos, true},
      {dir.file("photos/sub"), photos, false},  // a sub-folder: the scan leaves it out
      {dir.path(), photos, false},
      {dir.file("new"), photos, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output + " for " + c.photoFolder);
    const std::optional<std::string> refused = photoFolderAsOutput(c.output, c.photoFolder);
    EXPECT_EQ(refused.has_value(), c.refused);
    const std::optional<std::string> unusable = unusableOutputFolder(c.output, c.photoFolder);
    if (c.refused) {
      EXPECT_EQ(refused, "出力フォルダが写真フォルダと同じです。\n" + c.output);
      EXPECT_EQ(unusable, refused);
    } else {
      EXPECT_EQ(unusable, std::nullopt);
    }
  }
  EXPECT_FALSE(photoFolderAsOutput(dir.file("gone"), dir.file("gone")).has_value());
  EXPECT_FALSE(photoFolderAsOutput("", "").has_value());
  EXPECT_TRUE(fs::exists(dir.file("new"))) << "made by the check that may make it";
  EXPECT_EQ(dir.list("photos"), std::vector<std::string>{"sub"});
}

}  // namespace
}  // namespace kov
