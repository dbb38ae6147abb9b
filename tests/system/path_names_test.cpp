/*
 * Checks the path helpers on absolute, root-level and bare names, where a dot can sit in a folder
 * name or a file can carry two extensions.
 */
#include "system/path_names.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

TEST(PathNames, TakesNamesApart) {
  EXPECT_EQ(replaceExtension("/a.b/c", ".tga"), "/a.b/c.tga");
  EXPECT_EQ(replaceExtension("/a/c.x.bmp", ".tga"), "/a/c.x.tga");
  EXPECT_EQ(baseName("/a/school.ini"), "school");
  EXPECT_EQ(fileNameOf("/a/school.ini"), "school.ini");
  EXPECT_EQ(fileNameOf("school.ini"), "school.ini");
  EXPECT_EQ(folderOf("/a/school.ini"), "/a");
  // A file directly under the root keeps "/" as its folder, while a bare name has no folder at
  // all.
  EXPECT_EQ(folderOf("/school.ini"), "/");
  EXPECT_EQ(folderOf("school.ini"), "");
}

}  // namespace
}  // namespace kov
