// A program of its own: the face lookups are made once per process, and this one must make
// them under a fontconfig configuration of its own, with a cache that no longer tells the truth.

#include <cstdlib>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <string>

#include "type/face_family.h"
#include "type/font_faces.h"

#include "support/face_file_print.h"
#include "support/temp_dir.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

// The system's file of a family, asked of a configuration of our own: the program's lookups
// must not start before the test's configuration is in place.
std::string systemFile(const char* family) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, nullptr);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = FcFontList(config, pattern, objects);
  std::string path;
  for (int i = 0; set && i < set->nfont && path.empty(); ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
        faceFileHasFamily(reinterpret_cast<const char*>(file), 0, family))
      path = reinterpret_cast<const char*>(file);
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return path;
}

// The families fontconfig's cache gives the file, under the configuration file.
std::string cachedFamily(const std::string& configFile, const std::string& path) {
  FcConfig* config = FcConfigCreate();
  std::string family;
  if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) &&
      FcConfigBuildFonts(config)) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
      FcChar8* file = nullptr;
      FcChar8* name = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
          path == reinterpret_cast<const char*>(file) &&
          FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char*>(name);
    }
  }
  FcConfigDestroy(config);
  return family;
}

TEST(StaleFontCache, AFamilyNeverResolvesToAFileThatNowHoldsAnother) {
  const std::string ipaGothic = systemFile("IPAGothic");
  const std::string ipaPGothic = systemFile("IPAPGothic");
  const std::string ipaExGothic = systemFile("IPAexGothic");
  ASSERT_FALSE(ipaGothic.empty() || ipaPGothic.empty() || ipaExGothic.empty());

  // A fonts folder with the Debian alternatives link, pointing at IPAGothic while fontconfig
  // writes its cache.
  test::TempDir dir;
  const fs::path fonts = fs::path(dir.path()) / "fonts";
  const fs::path link = fonts / "fonts-japanese-gothic.ttf";
  const fs::path pGothic = fonts / "ipagp.ttf";
  fs::create_directories(fonts);
  fs::create_directories(fs::path(dir.path()) / "cache");
  fs::create_symlink(ipaGothic, link);
  fs::create_symlink(ipaPGothic, pGothic);
  dir.write("fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                          "<fontconfig><dir>" + fonts.string() + "</dir><cachedir>" +
                              dir.path() + "/cache</cachedir></fontconfig>\n");
  const std::string configFile = dir.file("fonts.conf");
  ASSERT_EQ(cachedFamily(configFile, link.string()), "IPAGothic");

  // Installing IPAex re-points the link; the folder's time is put back, so the cache still
  // looks up to date.
  const fs::file_time_type folderTime = fs::last_write_time(fonts);
  fs::remove(link);
  fs::create_symlink(ipaExGothic, link);
  fs::last_write_time(fonts, folderTime);
  ASSERT_EQ(cachedFamily(configFile, link.string()), "IPAGothic") << "the cache was renewed";
  ASSERT_TRUE(faceFileHasFamily(link.string(), 0, "IPAexGothic"));

  ::setenv("FONTCONFIG_FILE", configFile.c_str(), 1);
  // IPAGothic's only file now holds IPAexGothic: IPAGothic is not installed.
  EXPECT_EQ(familyFace("IPAGothic", false, false), FaceFile{});
  const FaceChoice gothic = chooseFace("ＭＳ ゴシック", false, false);
  EXPECT_TRUE(gothic.substituted);
  EXPECT_EQ(gothic.file, (FaceFile{pGothic.string(), 0}));
  EXPECT_EQ(chooseFace("IPAGothic", false, false).file, gothic.file);
  EXPECT_EQ(japaneseFallbackFace(false, false), gothic.file);
  const FaceUse use = faceInUse("ＭＳ ゴシック", false, false);
  EXPECT_EQ(use.family, "IPA Pゴシック");
  EXPECT_TRUE(use.replaced);
  // A file that is what the cache says still counts.
  EXPECT_FALSE(chooseFace("IPAPGothic", false, false).substituted);
}

}  // namespace
}  // namespace kov
