/*
 * Tests how a decoded photo is cut and fitted into the frame's photo window. photoPart picks the
 * largest part with the window's proportions for a trimming reference. placePhoto reduces that
 * part with high quality or stretches it. preparePhoto reads a file, skips small photos, records
 * failures and redraws the held photo when given an empty path. The fixture holds a Session built
 * on a scripted host and sets a 3000 x 2000 frame with a 150 x 100 photo window and a 60 x 40
 * preview window; expected pictures are rebuilt by running the same reduction or stretch on a
 * copied part.
 */
#include "photo/photo_place.h"

#include <cstdint>
#include <cerrno>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "app/main_window_state.h"
#include "app/session.h"
#include "imagefiles/jpeg_codec.h"
#include "photo/photo_load.h"
#include "pipeline/plain_stretch.h"
#include "pipeline/reduce_high_quality.h"

#include "support/noise_picture.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace kov::test {
namespace {

class PhotoPlaceTest : public ::testing::Test {
 protected:
  // Every test starts from these sizes; tests that need another photo window overwrite
  // frame.photoWidth and photoHeight before placing.
  PhotoPlaceTest() {
    state.windowCaption = "Kovanta";
    state.frame.width = 3000;
    state.frame.height = 2000;
    state.frame.photoWidth = 150;
    state.frame.photoHeight = 100;
    state.preview.photoWidth = 60;
    state.preview.photoHeight = 40;
  }
  // Writes the picture as a quality-90 JPEG into the temporary directory and returns its full
  // path, so a file goes through JPEG losses before it is read back.
  std::string photo(const std::string& name, const WorkImage& image) {
    std::string bytes;
    EXPECT_EQ(encodeJpeg(image, 90, bytes), JpegResult::Ok);
    dir.write(name, bytes);
    return dir.file(name);
  }
  // Places `picture` held as the full-size photo into the full-size window.
  PlaceResult place(const WorkImage& picture) {
    // Both held pictures are set as a load would leave them; placePhoto works from photoBitmap and
    // the tests read its result from scratchBitmap.
    state.pictures.photoBitmap = picture;
    state.pictures.scratchBitmap = picture;
    return placePhoto(session, state.pictures.photoBitmap, false);
  }
  // What the high-quality path gives for a part of `picture`.
  WorkImage reduced(const WorkImage& picture, const PhotoPart& part, int tw, int th) {
    WorkImage cut;
    copyPixels(picture, part.left, part.top, part.width, part.height, cut);
    // A separate state keeps the expected reduction away from the state under test; only sharpen
    // is copied, so the expected picture is sharpened exactly when the placed one is.
    MainWindowState other;
    other.controls.sharpen = state.controls.sharpen;
    // reduceHighQuality takes the target height before the width, so th comes first; it reduces
    // cut in place, which is why cut is returned.
    EXPECT_EQ(reduceHighQuality(reductionWorkOf(other, host), cut, th, tw), ReduceResult::Ok);
    return cut;
  }
  // The low-quality path: the same part plainly stretched to tw x th, with no sharpening.
  WorkImage stretched(const WorkImage& picture, const PhotoPart& part, int tw, int th) {
    WorkImage cut;
    copyPixels(picture, part.left, part.top, part.width, part.height, cut);
    WorkImage out(tw, th);
    plainStretch(cut, out);
    return out;
  }

  // host is declared before session, so it is already built when session is constructed from it;
  // state and dialogs are references into session and see every change placePhoto and preparePhoto
  // make.
  ScriptedHost host;
  Session session{host};
  MainWindowState& state = session.state;
  DialogValues& dialogs = session.dialogs;
  TempDir dir;
};

// Width kept, height cut: 4000 x 3000 into 1500 x 1000 gives height 4000 * 1000 / 1500 = 2666,
// rounded down, and, centred, top (3000 - 2666) / 2 = 167. Top and Bottom only move a vertical
// cut; a horizontal cut, as in the second case, stays centred. Bottom puts the part at the photo's
// height minus its own: 600 - 533 = 67.
TEST(PhotoPartTest, TheLargestPartWithTheWindowsProportions) {
  struct Case {
    int sw, sh, tw, th;
    TrimmingReference reference;
    PhotoPart expected;  // left, top, width, height
  } cases[] = {
      {4000, 3000, 1500, 1000, TrimmingReference::Centre, {0, 167, 4000, 2666}},
      {3000, 4000, 1000, 1500, TrimmingReference::Top, {167, 0, 2666, 4000}},
      {3000, 4000, 1000, 1000, TrimmingReference::Bottom, {0, 1000, 3000, 3000}},
      {3000, 3000, 1500, 1000, TrimmingReference::Centre, {0, 500, 3000, 2000}},
      {3000, 3000, 1000, 1500, TrimmingReference::Top, {500, 0, 2000, 3000}},
      {800, 600, 1500, 1000, TrimmingReference::Top, {0, 0, 800, 533}},
      {800, 600, 1500, 1000, TrimmingReference::Bottom, {0, 67, 800, 533}},
      // A portrait photo in a landscape window keeps its width and loses height.
      {3000, 4000, 1500, 1000, TrimmingReference::Centre, {0, 1000, 3000, 2000}},
      // With no reference chosen, the centre.
      {4000, 3000, 1500, 1000, TrimmingReference(0), {0, 167, 4000, 2666}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(photoPart(c.sw, c.sh, c.tw, c.th, c.reference), c.expected)
        << c.sw << "x" << c.sh << " in " << c.tw << "x" << c.th;
}

TEST_F(PhotoPlaceTest, ThePartIsReducedWithHighQualityOrStretched) {
  const WorkImage picture = noise(400, 300, 1);  // part 400 x 266 at top 17
  dialogs.trimmingReference = TrimmingReference::Centre;
  // Computed here so the expected pictures cut the same part; centred, the top is (300 - 266) / 2
  // = 17.
  const PhotoPart part = photoPart(400, 300, 150, 100, TrimmingReference::Centre);
  ASSERT_EQ(part, (PhotoPart{0, 17, 400, 266}));
  // Both paths run with sharpen off and on; the stretched result must come out the same either
  // way.
  for (bool sharpen : {false, true}) {
    state.controls.sharpen = sharpen;
    state.controls.highQualityReduction = true;
    ASSERT_EQ(place(picture), PlaceResult::Ok);
    EXPECT_TRUE(samePixels(state.pictures.scratchBitmap, reduced(picture, part, 150, 100)));
    // Without the high-quality reduction: stretched, never sharpened.
    state.controls.highQualityReduction = false;
    ASSERT_EQ(place(picture), PlaceResult::Ok);
    EXPECT_TRUE(samePixels(state.pictures.scratchBitmap, stretched(picture, part, 150, 100)));
  }
}

TEST_F(PhotoPlaceTest, APhotoSmallerThanTheWindowIsStretchedOverIt) {
  // 800 x 600 in 1500 x 1000, top: the part 800 x 533 is an enlargement (-15).
  state.frame.photoWidth = 1500;
  state.frame.photoHeight = 1000;
  dialogs.trimmingReference = TrimmingReference::Top;
  const WorkImage picture = noise(800, 600, 2);
  ASSERT_EQ(place(picture), PlaceResult::Ok);
  // The enlargement message is left in reductionMessage, and the part is stretched instead of
  // reduced.
  EXPECT_EQ(state.reductionMessage, "拡大なので高画質圧縮を中断しました。");
  EXPECT_TRUE(
      samePixels(state.pictures.scratchBitmap, stretched(picture, {0, 0, 800, 533}, 1500, 1000)));
}

TEST_F(PhotoPlaceTest, PartsOfOtherProportionsKeepThemAndTheRestIsWhite) {
  // A 10 x 3 window: the part of a 200 x 11 photo is 36 x 11 (its width cut
  // short), 327 against 333 hundredths, which the reduction refuses (-10). The
  // part is stretched at its own proportions to 9 x 3; the last column is white,
  // whatever was there before.
  state.frame.photoWidth = 10;
  state.frame.photoHeight = 3;
  dialogs.trimmingReference = TrimmingReference::Centre;
  // A red picture of the window's size is set beforehand; the last column of the result must still
  // come out white.
  state.pictures.captionBitmap = WorkImage(10, 3);
  state.pictures.captionBitmap.fill(makeColour(255, 0, 0));
  const WorkImage picture = noise(200, 11, 3);
  ASSERT_EQ(place(picture), PlaceResult::Ok);
  // rfind from position 0 can only match at the start, so this checks that the message begins with
  // the proportions prefix.
  EXPECT_EQ(state.reductionMessage.rfind("比率が違うので", 0), 0u) << state.reductionMessage;
  ASSERT_EQ(state.pictures.scratchBitmap.width(), 10);
  ASSERT_EQ(state.pictures.scratchBitmap.height(), 3);
  // Centred, left = (200 - 36) / 2 = 82; stretched at its own proportions, the 36 x 11 part fills
  // 9 of the window's 10 columns.
  const WorkImage part = stretched(picture, {82, 0, 36, 11}, 9, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(state.pictures.scratchBitmap.pixel(x, y), x < 9 ? part.pixel(x, y) : kWhite)
          << x << "," << y;
}

TEST_F(PhotoPlaceTest, AnAbortedReductionStopsAndClearsTheFirstStatusPanel) {
  // With an abort already requested, placing stops; the status panel set here must come back
  // empty, and the host must have received exactly one update for it, an empty one.
  state.controls.statusPanels[0] = "処理中";
  state.abortRequested = true;
  const WorkImage picture = noise(400, 300, 4);
  ASSERT_EQ(place(picture), PlaceResult::Aborted);
  EXPECT_EQ(state.controls.statusPanels[0], "");
  ASSERT_EQ(host.status[0].size(), 1u);
  EXPECT_EQ(host.status[0][0], "");
  // The window-sized top left of the part, unreduced.
  WorkImage expected;
  copyPixels(picture, 0, 0, 150, 100, expected);  // part at top 0 (top reference)
  EXPECT_TRUE(samePixels(state.pictures.scratchBitmap, expected));
  // The same through the preparation: stop.
  const std::string path = photo("a.jpg", picture);
  // Set again before the preparation, so it sees a pending abort whatever placing left in the
  // flag.
  state.abortRequested = true;
  EXPECT_EQ(preparePhoto(session, path, false), PrepareResult::Stop);
  EXPECT_EQ(state.photos.failure.kind, FailureKind::Aborted);
}

TEST_F(PhotoPlaceTest, PhotosOf320By240OrLessAreSkipped) {
  struct Case {
    int w, h;
    PrepareResult result;
  } cases[] = {
      {320, 240, PrepareResult::Skip}, {240, 320, PrepareResult::Skip},
      {241, 240, PrepareResult::Skip}, {200, 200, PrepareResult::Skip},
      {320, 241, PrepareResult::Ok},   {241, 320, PrepareResult::Ok},
      {321, 240, PrepareResult::Ok},
  };
  // A photo is skipped when its longer side is at most 320 and its shorter side at most 240: 241 x
  // 240 is skipped, while 320 x 241 and 321 x 240 are placed.
  for (const Case& c : cases) {
    const std::string path =
        photo(std::to_string(c.w) + "x" + std::to_string(c.h) + ".jpg", noise(c.w, c.h, 5));
    // Cleared each time so the kind checked comes from this call alone.
    state.photos.failure = {};
    EXPECT_EQ(preparePhoto(session, path, false), c.result) << c.w << "x" << c.h;
    // A skipped photo says why in the failure value; no run tells it.
    EXPECT_EQ(state.photos.failure.kind,
              c.result == PrepareResult::Skip ? FailureKind::TooSmall : FailureKind::None);
    EXPECT_FALSE(failureIsTold(state.photos.failure.kind));
    // A placed photo fills the 150 x 100 photo window.
    if (c.result == PrepareResult::Ok) {
      EXPECT_EQ(state.pictures.scratchBitmap.width(), 150);
      EXPECT_EQ(state.pictures.scratchBitmap.height(), 100);
    }
  }
  // No case, skipped or placed, showed a message.
  EXPECT_TRUE(host.messages.empty());
}

// A missing or unreadable photo fails with the failure kept, asking nothing: the run asks.
TEST_F(PhotoPlaceTest, MissingOrUnreadablePhotosFailWithTheirReason) {
  // Three ways to fail: a file never written, bytes that are not a JPEG, and the first half of a
  // valid 400 x 300 JPEG.
  dir.write("bad.jpg", "no JPEG");
  WorkImage whole(400, 300);
  std::string bytes;
  ASSERT_EQ(encodeJpeg(whole, 90, bytes), JpegResult::Ok);
  dir.write("cut.jpg", bytes.substr(0, bytes.size() / 2));
  struct Case {
    std::string name, question, reason;
    JpegResult decoded;
    int systemError;
  } cases[] = {
      {"gone.jpg", "JPEGファイルが存在しません。中断しますか？\n\n", "", JpegResult::CannotOpen,
       ENOENT},
      {"bad.jpg", "JPEGファイルを読み込めませんでした。中断しますか？\n\n",
       "\nJPEG形式ではないか、壊れています。", JpegResult::Damaged, 0},
      {"cut.jpg", "JPEGファイルを読み込めませんでした。中断しますか？\n\n",
       "\nファイルが途中で終わっています。", JpegResult::Truncated, 0},
  };
  // Each failure keeps its path, the codec result and the system error, which is ENOENT only for
  // the missing file; stopQuestion joins the question, the path and a reason that is empty for a
  // missing file.
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    EXPECT_EQ(preparePhoto(session, path, false), PrepareResult::Failed);
    EXPECT_EQ(state.photos.failure.path, path);
    EXPECT_EQ(state.photos.failure.decoded, c.decoded) << c.name;
    EXPECT_EQ(state.photos.failure.systemError, c.systemError) << c.name;
    EXPECT_EQ(stopQuestion(state.photos.failure), c.question + path + c.reason);
    // A failure does not request an abort by itself.
    EXPECT_FALSE(state.abortRequested);
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(PhotoPlaceTest, AnEmptyPathRedrawsThePhotoHeld) {
  // Nothing held (the start-up 10 x 10 pictures): nothing to redraw.
  state.pictures.photoBitmap = WorkImage(10, 10);
  state.pictures.photoPreviewBitmap = WorkImage(10, 10);
  EXPECT_EQ(preparePhoto(session, "", false), PrepareResult::NothingHeld);
  EXPECT_EQ(preparePhoto(session, "", true), PrepareResult::NothingHeld);

  const WorkImage picture = noise(400, 300, 6);
  ASSERT_EQ(loadPhoto(state, host, photo("p.jpg", picture)), LoadResult::Ok);  // preview 60 x 45
  dialogs.trimmingReference = TrimmingReference::Centre;
  // The true flag works from the held 60 x 45 preview: it is cut centred to 60 x 40 and reduced at
  // the preview window's size.
  ASSERT_EQ(preparePhoto(session, "", true), PrepareResult::Ok);
  const PhotoPart part = photoPart(60, 45, 60, 40, TrimmingReference::Centre);
  EXPECT_TRUE(samePixels(state.pictures.scratchBitmap,
                         reduced(state.pictures.photoPreviewBitmap, part, 60, 40)));
  // The false flag works from the full-size photo and fills the 150 x 100 photo window.
  ASSERT_EQ(preparePhoto(session, "", false), PrepareResult::Ok);
  EXPECT_EQ(state.pictures.scratchBitmap.width(), 150);
  EXPECT_EQ(state.pictures.scratchBitmap.height(), 100);
}

}  // namespace
}  // namespace kov::test
