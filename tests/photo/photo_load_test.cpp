#include "photo/photo_load.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window_state.h"
#include "imagefiles/jpeg_codec.h"
#include "pipeline/plain_stretch.h"
#include "pipeline/quarter_turn.h"
#include "pipeline/reduce_high_quality.h"
#include "pixels/area_shrink.h"

#include "support/made_jpeg.h"
#include "support/noise_picture.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace kov::test {
namespace {

// A JPEG of the picture, with an EXIF block giving `orientation` when it is not 0.
std::string jpegBytes(const WorkImage& image, int orientation = 0) {
  std::string bytes;
  EXPECT_EQ(encodeJpeg(image, 95, bytes), JpegResult::Ok);
  return orientation == 0 ? bytes : withOrientation(std::move(bytes), orientation);
}

// What the codec makes of a file, for exact comparisons.
WorkImage decoded(const std::string& path) {
  WorkImage image;
  EXPECT_EQ(decodeJpegFile(path, image), JpegResult::Ok);
  return image;
}

class PhotoLoadTest : public ::testing::Test {
 protected:
  // A landscape 3000 x 2000 frame with a 400 x 300 preview window, or portrait.
  void frame(int width, int height) {
    state.frame.width = width;
    state.frame.height = height;
    state.preview.photoWidth = width >= height ? 400 : 300;
    state.preview.photoHeight = width >= height ? 300 : 400;
  }
  std::string photo(const std::string& name, const WorkImage& image, int orientation = 0) {
    dir.write(name, jpegBytes(image, orientation));
    return dir.file(name);
  }

  MainWindowState state;
  ScriptedHost host;
  TempDir dir;
};

TEST_F(PhotoLoadTest, ResultsForMissingEmptyAndUnreadablePaths) {
  frame(3000, 2000);
  dir.write("broken.jpg", "not a JPEG at all");
  std::filesystem::create_directory(dir.file("folder.jpg"));
  struct Case {
    std::string path;
    LoadResult result;
  } cases[] = {
      {"", LoadResult::EmptyPath},  // even while nothing is held (the held path is empty too)
      {dir.file("missing.jpg"), LoadResult::NoFile},
      {dir.file("folder.jpg"), LoadResult::NoFile},
      {dir.file("broken.jpg"), LoadResult::DecodeFailed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loadPhoto(state, host, c.path), c.result) << c.path;
    EXPECT_EQ(state.photos.loadedPath, "");
  }
  EXPECT_EQ(state.pictures.scratchBitmap.width(), 1);  // as made before decoding
  EXPECT_EQ(state.pictures.scratchBitmap.height(), 1);
}

TEST_F(PhotoLoadTest, TheSamePathAgainOnlyCopiesThePhotoHeld) {
  frame(3000, 2000);
  const std::string path = photo("a.jpg", noise(40, 30, 1));
  ASSERT_EQ(loadPhoto(state, host, path), LoadResult::Ok);
  EXPECT_EQ(state.photos.loadedPath, path);
  EXPECT_TRUE(samePixels(state.pictures.scratchBitmap, state.pictures.photoBitmap));
  EXPECT_GE(host.pumps, 1);

  // Gone from the disk and marked in memory: the second load decodes nothing.
  std::filesystem::remove(path);
  state.pictures.photoBitmap.setPixel(0, 0, makeColour(1, 2, 3));
  const WorkImage preview = state.pictures.photoPreviewBitmap;
  state.pictures.scratchBitmap = WorkImage(2, 2);
  ASSERT_EQ(loadPhoto(state, host, path), LoadResult::Ok);
  EXPECT_TRUE(samePixels(state.pictures.scratchBitmap, state.pictures.photoBitmap));
  EXPECT_EQ(state.pictures.scratchBitmap.pixel(0, 0), makeColour(1, 2, 3));
  EXPECT_TRUE(samePixels(state.pictures.photoPreviewBitmap, preview));

  // A failed load forgets the photo held.
  ASSERT_EQ(loadPhoto(state, host, dir.file("missing.jpg")), LoadResult::NoFile);
  dir.write("bad.jpg", "xx");
  ASSERT_EQ(loadPhoto(state, host, dir.file("bad.jpg")), LoadResult::DecodeFailed);
  EXPECT_EQ(state.photos.loadedPath, "");
}

TEST_F(PhotoLoadTest, ThePhotoIsTurnedWhenItsOrientationDiffersFromTheFrames) {
  struct Case {
    int w, h, frameW, frameH;
    bool turned;
  } cases[] = {
      {40, 30, 2000, 3000, true},   // landscape photo, portrait frame
      {40, 30, 3000, 2000, false},  // landscape, landscape
      {30, 40, 3000, 2000, true},   // portrait photo, landscape frame
      {30, 40, 2000, 3000, false},
      {32, 32, 2000, 3000, true},  // a square photo counts as landscape
      {32, 32, 3000, 2000, false},
      {32, 32, 2500, 2500, false},  // and so does a square frame
      {30, 40, 0, 0, true},         // no frame yet: landscape
      // Wider or taller than the reduction's planes: turned all the same.
      {kMaxPlaneSize + 1, 20, 2000, 3000, true},
      {20, kMaxPlaneSize + 1, 3000, 2000, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    frame(c.frameW, c.frameH);
    const std::string path = photo("p" + std::to_string(n++) + ".jpg", noise(c.w, c.h, 7));
    ASSERT_EQ(loadPhoto(state, host, path), LoadResult::Ok);
    const WorkImage plain = decoded(path);
    WorkImage expected = plain;
    if (c.turned) {
      expected.reset(plain.height(), plain.width());
      turnQuarter(plain, expected);
    }
    EXPECT_TRUE(samePixels(state.pictures.photoBitmap, expected)) << c.w << "x" << c.h;
    EXPECT_TRUE(samePixels(state.pictures.scratchBitmap, expected)) << c.w << "x" << c.h;
  }
}

TEST_F(PhotoLoadTest, AFewPixelsTurnedStayUnturnedInScratch) {
  // Turned to 8 x 12, the photo is 10 pixels wide or less: scratchBitmap keeps it unturned.
  frame(3000, 2000);
  const std::string path = photo("tiny.jpg", noise(8, 12, 3));
  ASSERT_EQ(loadPhoto(state, host, path), LoadResult::Ok);
  EXPECT_EQ(state.pictures.photoBitmap.width(), 12);
  EXPECT_EQ(state.pictures.photoBitmap.height(), 8);
  EXPECT_TRUE(samePixels(state.pictures.scratchBitmap, decoded(path)));
}

TEST_F(PhotoLoadTest, PreviewSizeFollowsTheLongerSideOfTheWindow) {
  state.preview.photoWidth = 400;
  state.preview.photoHeight = 300;
  struct Case {
    int w, h;
    PictureSize expected;
  } cases[] = {
      {4000, 3000, {400, 300}}, {3000, 4000, {300, 400}}, {3000, 3000, {400, 400}},
      {1000, 333, {400, 133}},  {10, 4000, {1, 400}},     {100000, 1, {400, 0}},
      {0, 0, {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(previewPhotoSize(state, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST_F(PhotoLoadTest, ThePreviewIsAveragedOrReducedAsAsked) {
  frame(3000, 2000);
  state.preview.photoWidth = 20;  // a 64 x 48 photo previews at 20 x 15
  state.preview.photoHeight = 14;
  const std::string path = photo("p.jpg", noise(64, 48, 5));
  for (bool highQuality : {false, true}) {
    state.controls.highQualityPreview = highQuality;
    state.photos.loadedPath.clear();
    ASSERT_EQ(loadPhoto(state, host, path), LoadResult::Ok);
    WorkImage expected = state.pictures.photoBitmap;
    if (highQuality) {
      MainWindowState other;
      ASSERT_EQ(reduceHighQuality(reductionWorkOf(other, host), expected, 15, 20), ReduceResult::Ok);
    } else {
      expected.reset(20, 15);
      ASSERT_TRUE(shrinkByArea(state.pictures.photoBitmap, expected, 20, 15));
    }
    EXPECT_TRUE(samePixels(state.pictures.photoPreviewBitmap, expected))
        << "high quality " << highQuality;
  }
  // A preview larger than the photo is refused by the reduction and the shrink, and stretched.
  state.preview.photoWidth = 100;
  state.photos.loadedPath.clear();
  ASSERT_EQ(loadPhoto(state, host, path), LoadResult::Ok);
  WorkImage expected(100, 75);
  plainStretch(state.pictures.photoBitmap, expected);
  EXPECT_TRUE(samePixels(state.pictures.photoPreviewBitmap, expected));
}

TEST_F(PhotoLoadTest, ExifOrientationIsAppliedBeforeTheFramesOrientationIsLookedAt) {
  const WorkImage stored = noise(48, 32, 9);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const std::string plainPath = photo("plain.jpg", stored);
    WorkImage expected;
    applyExifOrientation(decoded(plainPath), expected, orientation);
    // The frame has the upright photo's orientation, so nothing else turns it.
    if (expected.width() >= expected.height()) {
      frame(3000, 2000);
    } else {
      frame(2000, 3000);
    }
    const std::string path = photo("o" + std::to_string(orientation) + ".jpg", stored, orientation);
    ASSERT_EQ(loadPhoto(state, host, path), LoadResult::Ok);
    EXPECT_TRUE(samePixels(state.pictures.photoBitmap, expected)) << "orientation " << orientation;
  }
}

double meanDifference(const WorkImage& a, const WorkImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (std::size_t i = 0; i < a.stride(); ++i) sum += std::abs(a.row(y)[i] - b.row(y)[i]);
  return sum / (double(a.stride()) * a.height());
}

TEST_F(PhotoLoadTest, CameraPhotosTaggedSidewaysStandUpright) {
  // The same scenes stored upright (orientation 1) and sideways with orientation 6.
  for (const char* scene : {"landscape", "portrait"}) {
    const std::string upright = testDataPath(std::string("photos/") + scene + "_1.jpg");
    const std::string sideways = testDataPath(std::string("photos/") + scene + "_6.jpg");
    if (upright.empty() || sideways.empty()) GTEST_SKIP() << "no test data";
    if (std::string(scene) == "landscape") {
      frame(3000, 2000);
    } else {
      frame(2000, 3000);
    }
    ASSERT_EQ(loadPhoto(state, host, upright), LoadResult::Ok);
    const WorkImage reference = state.pictures.photoBitmap;
    ASSERT_EQ(loadPhoto(state, host, sideways), LoadResult::Ok);
    ASSERT_EQ(state.pictures.photoBitmap.width(), reference.width()) << scene;
    ASSERT_EQ(state.pictures.photoBitmap.height(), reference.height()) << scene;
    // Alike but for the two files' JPEG losses and the figure drawn into each
    // scene (about 15 apart on average); upside down, as the tag unread would
    // leave it after the turn into the frame, they are 55 and more apart.
    WorkImage halfTurned;
    applyExifOrientation(state.pictures.photoBitmap, halfTurned, 3);
    EXPECT_LT(meanDifference(state.pictures.photoBitmap, reference), 25.0) << scene;
    EXPECT_GT(meanDifference(halfTurned, reference), 40.0) << scene;
  }
}

// Records what is shown on the preview.
class PreviewHost : public ScriptedHost {
 public:
  void showPicture(PictureTarget target, const WorkImage& picture) override {
    targets.push_back(target);
    shown = picture;
  }
  std::vector<PictureTarget> targets;
  WorkImage shown;
};

TEST(ShowFittedTest, DrawsThePictureAtItsProportionsOnGrey) {
  struct Case {
    int gw, gh, controlW, controlH, drawnW, drawnH;
  } cases[] = {
      {1000, 500, 400, 400, 400, 200},  // wider: full width, the lower half grey
      {500, 1000, 400, 400, 200, 400},  // taller: full height
      {800, 400, 400, 200, 400, 200},   // the same proportions fill the control
      {3, 1, 10, 10, 10, 3},
      {0, 0, 10, 10, 0, 0},  // nothing to draw: all grey
      {30, 20, 0, 0, 0, 0},  // no control size: an empty picture
  };
  for (const Case& c : cases) {
    MainWindowState state;
    PreviewHost host;
    const WorkImage picture = noise(c.gw, c.gh, 4);
    // Shrunk by averaging, enlarged plainly.
    WorkImage fitted(c.drawnW, c.drawnH);
    if (!shrinkByArea(picture, fitted, c.drawnW, c.drawnH)) plainStretch(picture, fitted);
    showFitted(state, host, picture, c.controlW, c.controlH);
    ASSERT_EQ(host.targets.size(), 1u);
    EXPECT_EQ(host.targets[0], PictureTarget::FramePreview);
    ASSERT_TRUE(samePixels(host.shown, state.pictures.displayBitmap));
    ASSERT_EQ(state.pictures.displayBitmap.width(), c.controlW);
    ASSERT_EQ(state.pictures.displayBitmap.height(), c.controlH);
    for (int y = 0; y < c.controlH; ++y)
      for (int x = 0; x < c.controlW; ++x) {
        const bool drawn = x < c.drawnW && y < c.drawnH;
        const Colour expected = drawn ? fitted.pixel(x, y) : makeColour(128, 128, 128);
        ASSERT_EQ(state.pictures.displayBitmap.pixel(x, y), expected)
            << c.gw << "x" << c.gh << " in " << c.controlW << "x" << c.controlH << " at " << x
            << "," << y;
      }
  }
}

// A full-size picture shown on the preview (the frame alone, the high-quality preview) keeps
// its one-pixel lines as paler lines instead of losing those between the pixels picked.
TEST(ShowFittedTest, AOnePixelLineOfAFullSizePictureStaysVisible) {
  WorkImage picture(400, 300);
  picture.fill(kWhite);
  for (int y = 0; y < 300; ++y) picture.setPixel(201, y, kBlack);
  for (int x = 0; x < 400; ++x) picture.setPixel(x, 150, kBlack);
  MainWindowState state;
  PreviewHost host;
  showFitted(state, host, picture, 100, 75);
  const WorkImage& shown = state.pictures.displayBitmap;
  for (int y = 0; y < 75; ++y) EXPECT_LT(redOf(shown.pixel(50, y)), 255) << y;
  for (int x = 0; x < 100; ++x) EXPECT_LT(redOf(shown.pixel(x, 37)), 255) << x;
  EXPECT_EQ(shown.pixel(10, 10), kWhite);
}

TEST(ShowFittedTest, TheFramePreviewHasThePreviewSize) {
  MainWindowState state;
  state.preview.width = 60;
  state.preview.height = 40;
  PreviewHost host;
  showFitted(state, host, noise(10, 10, 2));
  EXPECT_EQ(host.shown.width(), 60);
  EXPECT_EQ(host.shown.height(), 40);
  // Showing the display picture itself works from a copy.
  const WorkImage before = state.pictures.displayBitmap;
  showFitted(state, host, state.pictures.displayBitmap);
  EXPECT_TRUE(samePixels(state.pictures.displayBitmap, before));
}

}  // namespace
}  // namespace kov::test

namespace kov::test {
namespace {

// A new preview size: refitting the photo held gives exactly what loading it again gives,
// and a photo whose file changed, or a frame of the other orientation, is loaded again.
TEST_F(PhotoLoadTest, RefitGivesWhatLoadingAgainGives) {
  for (bool highQualityPreview : {false, true}) {
    SCOPED_TRACE(highQualityPreview);
    state.controls.highQualityPreview = highQualityPreview;
    frame(2000, 3000);  // portrait: the landscape photo is turned
    const std::string path = photo("a.jpg", noise(640, 480, 7));
    ASSERT_EQ(loadPhoto(state, host, path), LoadResult::Ok);
    const int pumpsAfterLoad = host.pumps;

    state.preview.photoWidth = 211;
    state.preview.photoHeight = 333;
    ASSERT_EQ(refitPhoto(state, host, path), LoadResult::Ok);
    const WorkImage refitted = state.pictures.photoPreviewBitmap;
    const WorkImage refittedScratch = state.pictures.scratchBitmap;
    EXPECT_EQ(refitted.height(), 333);
    // Not decoded again (decoding pumps once); the reduction pumps on its own.
    if (!highQualityPreview) {
      EXPECT_EQ(host.pumps, pumpsAfterLoad);
    }

    state.photos.loadedPath.clear();
    ASSERT_EQ(loadPhoto(state, host, path), LoadResult::Ok);
    EXPECT_TRUE(samePixels(refitted, state.pictures.photoPreviewBitmap));
    EXPECT_TRUE(samePixels(refittedScratch, state.pictures.scratchBitmap));
  }

  // The file replaced by another photo of the same name: decoded again.
  frame(2000, 3000);
  const std::string path = photo("b.jpg", noise(640, 480, 1));
  ASSERT_EQ(loadPhoto(state, host, path), LoadResult::Ok);
  photo("b.jpg", noise(480, 640, 2));
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  ASSERT_EQ(refitPhoto(state, host, path), LoadResult::Ok);
  EXPECT_TRUE(samePixels(state.pictures.photoBitmap, decoded(path)));  // portrait: unturned

  // A landscape frame now: the photo is turned back.
  frame(3000, 2000);
  ASSERT_EQ(refitPhoto(state, host, path), LoadResult::Ok);
  EXPECT_EQ(state.pictures.photoBitmap.width(), 640);
}

}  // namespace
}  // namespace kov::test
