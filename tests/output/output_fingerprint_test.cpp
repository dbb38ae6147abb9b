/*
 * Tests that recipeDigest folds every compose setting into a 32-hex-digit digest but leaves folder
 * paths out. They also test that outputFingerprint combines that digest with the photo's name,
 * modification time, picture size and the photo's own name-list row. Finally, a composed JPEG must
 * carry the fingerprint as its only comment, so that carriesFingerprint can match it. The helpers
 * build a shared name list from CSV text and pin a file's times, so each check can change exactly
 * one input.
 */
#include "output/output_fingerprint.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <set>
#include <sys/stat.h>

#include "app/session.h"
#include "imagefiles/jpeg_codec.h"
#include "photo/compose.h"
#include "photo/window_recipe.h"
#include "textdata/name_list.h"

#include "support/framed_window.h"

namespace kov {
namespace {

using Fixture = test::FramedWindow;

// Parses the CSV into a NameList. A parse failure is reported through the test's expectation, with
// the reason, and yields nullptr, the same value the tests pass when there is no list.
std::shared_ptr<const NameList> names(std::string_view csv) {
  std::string why;
  std::optional<NameList> list = NameList::fromBytes(csv, {}, why);
  EXPECT_TRUE(list) << why;
  return list ? std::make_shared<const NameList>(std::move(*list)) : nullptr;
}

void setModified(const std::string& path, long seconds) {
  // Access and modification time are both set to the same whole second with zero nanoseconds, so a
  // later call with the same seconds restores exactly the earlier time.
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(OutputFingerprint, EverySettingChangesTheRecipesDigestAndItsFoldersDoNot) {
  Fixture f;
  const Recipe base = recipeOf(f.session);
  // The copy differs from the frame by a single pixel, so the digest must react to one changed
  // pixel of the frame image.
  WorkImage otherFrame = *base.frameImage;
  otherFrame.setPixel(300, 20, makeColour(1, 2, 3));
  // Each lambda alters one setting on a copy of base. The set must grow with every change, so two
  // changes that collide, or a change that leaves base's digest, fail with their index.
  const std::function<void(Recipe&)> changes[] = {
      [](Recipe& r) { r.frame.titleY += 1; },
      [](Recipe& r) { r.frame.leftMargin += 1; },
      [&](Recipe& r) { r.frameImage = &otherFrame; },
      [](Recipe& r) { r.captions[0].text = "卒業式"; },
      [](Recipe& r) { r.captions[1].text = "{撮影日}"; },
      [](Recipe& r) { r.captions[2].font.name = "IPAGothic"; },
      [](Recipe& r) { r.captions[2].font.height -= 1; },
      [](Recipe& r) { r.captions[2].font.style.bold = true; },
      [](Recipe& r) { r.captions[2].font.style.italic = true; },
      [](Recipe& r) { r.captions[2].font.colour = makeColour(0, 0, 1); },
      [](Recipe& r) { r.captions[0].angleText = "30"; },
      [](Recipe& r) { r.titleVertical = true; },
      [](Recipe& r) { r.dateOtherVertical = true; },
      [](Recipe& r) { r.trimming = TrimmingReference::Bottom; },
      [](Recipe& r) { r.jpegQuality -= 1; },
      [](Recipe& r) { r.blurPattern += 1; },
      [](Recipe& r) { r.metadata = MetadataPolicy::DropAll; },
      [](Recipe& r) { r.lineSpacing = 1.2f; },
      [](Recipe& r) { r.highQualityReduction = !r.highQualityReduction; },
      [](Recipe& r) { r.sharpen = !r.sharpen; },
      [](Recipe& r) { r.nameList = names("file,name\na,A\n"); },
  };
  std::set<std::string> digests = {recipeDigest(base)};
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    Recipe changed = base;
    changes[i](changed);
    EXPECT_TRUE(digests.insert(recipeDigest(changed)).second) << "change " << i;
  }
  // Only where the files lie changes here: the photo folder, the output folder and the frame's
  // path must all be left out of the digest.
  Recipe moved = base;
  moved.photoFolder = "/elsewhere/photos";
  moved.outputFolder = "/elsewhere/out";
  moved.frameImagePath = "/elsewhere/frame.bmp";
  EXPECT_EQ(recipeDigest(moved), recipeDigest(base));
  EXPECT_TRUE(std::regex_match(recipeDigest(base), std::regex("[0-9a-f]{32}")));
}

TEST(OutputFingerprint, ThePhotosNameSizeTimeAndOwnNameListRow) {
  Fixture f;
  const std::string digest = recipeDigest(recipeOf(f.session));
  const std::string a = f.photo("a.jpg");
  const std::string b = f.photo("b.jpg");
  // Both photos get the same time, so the only difference between a and b is their name.
  setModified(a, 1700000000);
  setModified(b, 1700000000);
  const std::string first = outputFingerprint(digest, a, nullptr);
  EXPECT_TRUE(std::regex_match(first, std::regex("kovanta-fingerprint 1 [0-9a-f]{32}"))) << first;
  EXPECT_EQ(outputFingerprint(digest, a, nullptr), first);
  EXPECT_NE(outputFingerprint(digest, b, nullptr), first) << "the same bytes under another name";
  // A different recipe digest must give a different fingerprint for the same photo.
  EXPECT_NE(outputFingerprint(std::string(32, '0'), a, nullptr), first);
  setModified(a, 1700000001);
  EXPECT_NE(outputFingerprint(digest, a, nullptr), first) << "touched";
  // The time is restored and a is rewritten at 480 x 600 with the time pinned again, so the
  // picture size is the only thing that differs from first.
  setModified(a, 1700000000);
  f.photo("a.jpg", 480, 600);
  setModified(a, 1700000000);
  EXPECT_NE(outputFingerprint(digest, a, nullptr), first) << "another size";
  // A photo that does not exist yields the empty string instead of a fingerprint.
  EXPECT_EQ(outputFingerprint(digest, f.dir.file("gone.jpg"), nullptr), "");

  const auto list = names("ファイル名,氏名\na,山田\nb,田中\n");
  const std::string withList = outputFingerprint(digest, a, list.get());
  // Only photo a's own row counts: changing b's name keeps the fingerprint, while changing a's
  // name or dropping a's row changes it.
  EXPECT_EQ(outputFingerprint(digest, a, names("ファイル名,氏名\na,山田\nb,佐藤\n").get()), withList)
      << "another photo's row";
  EXPECT_NE(outputFingerprint(digest, a, names("ファイル名,氏名\na,山本\nb,田中\n").get()), withList);
  EXPECT_NE(outputFingerprint(digest, a, names("ファイル名,氏名\nb,田中\n").get()), withList);
}

TEST(OutputFingerprint, AnOutputCarriesItsFingerprint) {
  Fixture f;
  const std::string a = f.photo("a.jpg");
  // After composing, the output's JPEG comments must be exactly the one fingerprint built from the
  // session's current recipe and the photo.
  ASSERT_EQ(composePhoto(f.session, a, false, false), ComposeResult::Ok);
  const std::string expected = outputFingerprint(recipeDigest(recipeOf(f.session)), a, nullptr);
  const std::string output = f.dir.file("out/a.jpg");
  EXPECT_EQ(readJpegComments(output), std::vector<std::string>{expected});
  EXPECT_TRUE(carriesFingerprint(output, expected));
  // Touching the photo changes its expected fingerprint, so the existing output no longer matches.
  // An empty fingerprint matches nothing.
  setModified(a, 1600000000);
  EXPECT_FALSE(carriesFingerprint(output, outputFingerprint(recipeDigest(recipeOf(f.session)), a,
                                                            nullptr)));
  EXPECT_FALSE(carriesFingerprint(output, ""));
}

}  // namespace
}  // namespace kov
