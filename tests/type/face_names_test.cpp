/*
 * Tests how a requested font name becomes a face file. aliasedFamily maps known names to the
 * family drawn in their place. faceClassOf guesses a style from words in the name, and chooseFace,
 * faceInUse and familyFace resolve to a FaceFile, which is a path plus an index within a
 * collection. faceFileHasFamily confirms a result against the family names stored in the font file
 * itself.
 */
#include "type/face_names.h"

#include <gtest/gtest.h>
#include <string>

#include "type/face_family.h"
#include "type/font_faces.h"

#include "support/face_file_print.h"

namespace kov {
namespace {

// Spellings that differ in weight suffix, script, spacing, ASCII case or character width map to
// one family. A bare fragment shared by several names maps to "".
TEST(FaceName, TodaysWindowsFacesMapOntoFreeFacesOfTheirStyle) {
  const std::pair<const char*, const char*> cases[] = {
      {"游明朝", "IPAexMincho"},
      {"游明朝 Demibold", "IPAexMincho"},
      {"游明朝体", "IPAexMincho"},
      {"Yu Mincho Light", "IPAexMincho"},
      {"yumincho", "IPAexMincho"},
      {"游ゴシック Medium", "IPAexGothic"},
      {"Yu Gothic UI", "IPAexGothic"},
      {"メイリオ", "IPAexGothic"},
      {"Meiryo UI", "IPAexGothic"},
      {"BIZ UDPゴシック", "BIZ UDPGothic"},
      {"BIZ UDGothic", "BIZ UDGothic"},
      {"BIZ UDP明朝 Medium", "BIZ UDPMincho"},
      {"BIZ UD明朝 Medium", "BIZ UDMincho"},
      {"UD デジタル 教科書体 NK-R", "Klee One"},
      {"UD デジタル 教科書体 NP-B", "Klee One"},
      {"UD Digi Kyokasho N-R", "Klee One"},
      {"HG丸ｺﾞｼｯｸM-PRO", "MotoyaLMaru"},
      {"ＨＧ丸ｺﾞｼｯｸＭ－ＰＲＯ", "MotoyaLMaru"},
      {"HG丸ゴシックM-PRO", "MotoyaLMaru"},
      {"HGMaruGothicMPRO", "MotoyaLMaru"},
      {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"Yu", ""},
      {"明朝", ""},
      {"BIZ UD", ""},
  };
  for (auto [name, family] : cases) EXPECT_EQ(aliasedFamily(name), family) << name;
}

// Style words decide the class, and any other name, including an empty one, is Gothic. A name
// containing "Sans Serif" or サンセリフ is Gothic even though it also contains the serif word.
TEST(FaceName, UnknownNamesKeepTheirStyle) {
  const std::pair<const char*, FaceClass> cases[] = {
      {"存在しない明朝", FaceClass::Mincho},   {"Some Mincho Pro", FaceClass::Mincho},
      {"Noto Serif CJK JP", FaceClass::Mincho}, {"丸明朝", FaceClass::Mincho},
      {"ふいセリフ", FaceClass::Mincho},        {"Microsoft Sans Serif", FaceClass::Gothic},
      {"サンセリフ体", FaceClass::Gothic},      {"じゆう丸", FaceClass::Rounded},
      {"Unknown MARU", FaceClass::Rounded},     {"M PLUS Rounded 1c", FaceClass::Rounded},
      {"Foo", FaceClass::Gothic},               {"", FaceClass::Gothic},
  };
  for (auto [name, style] : cases) EXPECT_EQ(faceClassOf(name), style) << name;
}

// Each name, the family that draws it, and whether the user hears that it stands in.
TEST(FaceInUse, EachNameDrawsWithTheFamilyOfItsStyle) {
  const struct {
    const char* name;
    const char* family;
    bool replaced;
  } cases[] = {
      {"ＭＳ Ｐゴシック", "IPAPGothic", false},
      {"MS Mincho", "IPAMincho", false},
      {"游明朝", "IPAexMincho", true},
      {"Yu Gothic UI", "IPAexGothic", true},
      {"メイリオ", "IPAexGothic", true},
      {"BIZ UDPゴシック", "BIZ UDPGothic", false},
      {"BIZ UD明朝 Medium", "BIZ UDMincho", false},
      {"UD デジタル 教科書体 NK-R", "Klee One", true},
      {"HG丸ｺﾞｼｯｸM-PRO", "MotoyaLMaru", true},
      {"IPAex明朝", "IPAexMincho", false},  // installed under its Japanese name
      {"klee one", "Klee One", false},
      {"存在しない明朝", "IPAexMincho", true},
      {"Unknown Maru", "MotoyaLMaru", true},
      {"Foo", "IPAGothic", true},
      {"", "IPAGothic", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // bold is false here, as is the last flag.
    const FaceChoice choice = chooseFace(c.name, false, false);
    // The chosen file must really hold the family, and must be the same file familyFace gives for
    // that family.
    EXPECT_TRUE(faceFileHasFamily(choice.file.path, choice.file.index, c.family))
        << choice.file.path;
    EXPECT_EQ(choice.file, familyFace(c.family, false, false));
    // substituted is true whenever the name is not drawn by a family of its own name.
    EXPECT_EQ(choice.substituted, c.replaced);
    const FaceUse use = faceInUse(c.name, false, false);
    EXPECT_EQ(use.replaced, c.replaced);
    EXPECT_FALSE(use.family.empty());
  }
  // An unrecognised name falls back to the same file japaneseFallbackFace returns.
  EXPECT_EQ(japaneseFallbackFace(false, false), chooseFace("Foo", false, false).file);
  // The family as the user knows it: the Japanese name where the face has one.
  EXPECT_EQ(faceInUse("游明朝 Demibold", false, false).family, "IPAex明朝");
  EXPECT_EQ(faceInUse("ＭＳ Ｐゴシック", false, false).family, "IPA Pゴシック");
  // A name that is installed and has no alias keeps its own family name.
  EXPECT_EQ(faceInUse("DejaVu Sans", false, false).family, "DejaVu Sans");
}

TEST(FaceInUse, BoldAsksForTheBoldFileWhereTheFamilyHasOne) {
  // The second argument selects bold; with true, a different file of the same family comes back.
  const FaceFile regular = chooseFace("BIZ UDゴシック", false, false).file;
  const FaceFile bold = chooseFace("BIZ UDゴシック", true, false).file;
  EXPECT_NE(regular, bold);
  EXPECT_TRUE(faceFileHasFamily(bold.path, bold.index, "BIZ UDGothic"));
  // Noto CJK comes in collections: the Japanese face, not another of the same file.
  const FaceFile noto = cjkFallbackFace(FaceClass::Gothic, true, false);
  EXPECT_TRUE(faceFileHasFamily(noto.path, noto.index, "Noto Sans CJK JP"));
  const FaceFile serif = cjkFallbackFace(FaceClass::Mincho, false, false);
  EXPECT_TRUE(faceFileHasFamily(serif.path, serif.index, "Noto Serif CJK JP"));
}

// The family match ignores ASCII case and accepts the localized name stored in the file, but only
// as a whole name: a prefix such as "IPAex" fails.
TEST(FaceFamily, TheFileItselfSaysWhichFamilyItHolds) {
  const FaceFile exGothic = familyFace("IPAexGothic", false, false);
  ASSERT_FALSE(exGothic.path.empty());
  EXPECT_TRUE(faceFileHasFamily(exGothic.path, exGothic.index, "ipaexgothic"));
  EXPECT_TRUE(faceFileHasFamily(exGothic.path, exGothic.index, "IPAexゴシック"));
  EXPECT_FALSE(faceFileHasFamily(exGothic.path, exGothic.index, "IPAGothic"));
  EXPECT_FALSE(faceFileHasFamily(exGothic.path, exGothic.index, "IPAex"));

  // In a collection the index picks the face.
  const FaceFile japanese = familyFace("Noto Sans CJK JP", false, false);
  const FaceFile korean = familyFace("Noto Sans CJK KR", false, false);
  // Both regions share one collection file and differ only by index.
  ASSERT_EQ(japanese.path, korean.path);
  ASSERT_NE(japanese.index, korean.index);
  EXPECT_TRUE(faceFileHasFamily(korean.path, korean.index, "Noto Sans CJK KR"));
  EXPECT_FALSE(faceFileHasFamily(korean.path, japanese.index, "Noto Sans CJK KR"));

  // An index beyond the collection, a missing path and an empty path each give false.
  EXPECT_FALSE(faceFileHasFamily(exGothic.path, 99, "IPAexGothic"));
  EXPECT_FALSE(faceFileHasFamily("/nonexistent/font.ttf", 0, "IPAexGothic"));
  EXPECT_FALSE(faceFileHasFamily("", 0, "IPAexGothic"));
}

}  // namespace
}  // namespace kov
