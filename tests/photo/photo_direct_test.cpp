// A photo placed straight from its file (only its part decoded, reduced while decoded, read
// through its EXIF orientation and the quarter turn) must give exactly what loading it whole
// and placing it gives.

#include "photo/photo_direct.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "app/main_window_state.h"
#include "app/session.h"
#include "imagefiles/jpeg_codec.h"
#include "photo/compose.h"
#include "photo/photo_place.h"
#include "system/file_util.h"

#include "support/framed_window.h"
#include "support/made_jpeg.h"
#include "support/noise_picture.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace kov::test {
namespace {

struct Window {
  int frameW, frameH, photoW, photoH;
};
constexpr Window kLandscape{3000, 2000, 150, 100};
constexpr Window kPortrait{2000, 3000, 100, 150};
constexpr Window kSquarish{2500, 2500, 131, 127};
constexpr Window kLarge{3000, 2000, 1500, 1000};

struct Placed {
  PrepareResult result;
  WorkImage picture;
  bool held;  // a photo is held afterwards
};

Placed place(const std::string& path, const Window& window, TrimmingReference reference,
             bool sharpen, bool highQuality, PhotoUse use) {
  ScriptedHost host;
  Session session{host};
  MainWindowState& state = session.state;
  state.frame.width = window.frameW;
  state.frame.height = window.frameH;
  state.frame.photoWidth = window.photoW;
  state.frame.photoHeight = window.photoH;
  state.preview.photoWidth = window.photoW / 3;
  state.preview.photoHeight = window.photoH / 3;
  state.controls.sharpen = sharpen;
  state.controls.highQualityReduction = highQuality;
  session.dialogs.trimmingReference = reference;
  const PrepareResult result = preparePhoto(session, path, false, use);
  return {result, state.pictures.scratchBitmap, !state.photos.loadedPath.empty()};
}

// Once against Held for every window, trimming reference and sharpening; `direct` says
// whether the photo suits the direct way (then nothing stays held).
void expectSameAsHeld(const std::string& path, const std::string& name, bool direct = true,
                      bool highQuality = true,
                      const std::vector<Window>& windows = {kLandscape, kPortrait, kSquarish}) {
  for (const Window& window : windows)
    for (TrimmingReference reference :
         {TrimmingReference::Top, TrimmingReference::Centre, TrimmingReference::Bottom})
      for (bool sharpen : {false, true}) {
        const Placed held = place(path, window, reference, sharpen, highQuality, PhotoUse::Held);
        const Placed once = place(path, window, reference, sharpen, highQuality, PhotoUse::Once);
        const std::string what = name + " in " + std::to_string(window.photoW) + "x" +
                                 std::to_string(window.photoH) + ", reference " +
                                 std::to_string(int(reference)) + (sharpen ? ", sharpened" : "");
        EXPECT_EQ(once.result, held.result) << what;
        EXPECT_TRUE(samePixels(once.picture, held.picture)) << what;
        EXPECT_EQ(once.held, !direct) << what;
      }
}

TEST(PhotoDirect, EveryOrientationAndFormPlacesAsALoadedPhoto) {
  TempDir dir;
  const WorkImage landscape = noise(419, 283, 21);
  const WorkImage portrait = noise(283, 419, 22);
  const WorkImage square = noise(333, 333, 23);
  struct Case {
    std::string name;
    const WorkImage& picture;
    JpegForm form;
    int orientation;  // 0: no EXIF block
    std::vector<Window> windows = {kLandscape, kPortrait, kSquarish};
  };
  std::vector<Case> cases;
  for (int orientation = 0; orientation <= 8; ++orientation) {
    cases.push_back({"landscape", landscape, {"4:2:0"}, orientation});
    cases.push_back({"portrait", portrait, {"4:2:2"}, orientation});
  }
  cases.push_back({"square", square, {"4:2:0"}, 0});
  cases.push_back({"square", square, {"4:2:0"}, 6});
  cases.push_back({"progressive", landscape, {"p", JCS_YCbCr, 2, 2, true}, 8});
  cases.push_back({"grey", portrait, {"g", JCS_GRAYSCALE}, 0});
  cases.push_back({"grey progressive", landscape, {"gp", JCS_GRAYSCALE, 1, 1, true}, 5});
  cases.push_back({"CMYK", landscape, {"c", JCS_CMYK, 1, 1}, 0});
  cases.push_back({"YCCK", portrait, {"y", JCS_YCCK, 2, 2}, 3});
  // Longer than the reduction's planes, turned for a portrait window; its part is not.
  const WorkImage wide = noise(kMaxPlaneSize + 1, 120, 24);
  cases.push_back({"wider than the planes", wide, {"4:2:0"}, 0, {kPortrait}});
  for (const Case& c : cases) {
    std::string bytes = madeJpeg(c.picture, c.form);
    if (c.orientation != 0) bytes = withOrientation(bytes, c.orientation);
    dir.write("p.jpg", bytes);
    expectSameAsHeld(dir.file("p.jpg"), c.name + " orientation " + std::to_string(c.orientation),
                     true, true, c.windows);
  }
}

TEST(PhotoDirect, RealPhotosPlaceAsLoadedPhotos) {
  const std::string folder = testDataPath("photos");
  if (folder.empty()) GTEST_SKIP() << "no test photos";
  for (const char* name : {"DSCN0010.jpg", "landscape_6.jpg", "pillow_pil_sample_cmyk.jpg",
                           "canon-ixus.jpg", "kodak-dc210.jpg"})
    expectSameAsHeld(folder + "/" + name, name, std::string(name) != "pillow_pil_sample_cmyk.jpg");
}

// Photos the direct way does not suit are loaded whole and placed as before: too small
// (skipped), smaller than the window (stretched), without the high-quality reduction,
// 10 pixels or less once turned, unreadable.
TEST(PhotoDirect, WhatDoesNotSuitIsLoadedWhole) {
  TempDir dir;
  const auto write = [&](const std::string& name, const WorkImage& picture) {
    dir.write(name, madeJpeg(picture, {"4:2:0"}));
    return dir.file(name);
  };
  expectSameAsHeld(write("small.jpg", noise(320, 240, 1)), "320x240", false);
  expectSameAsHeld(write("enlarged.jpg", noise(419, 283, 2)), "419x283", false, true, {kLarge});
  expectSameAsHeld(write("sliver.jpg", noise(1000, 8, 3)), "1000x8", false);
  expectSameAsHeld(write("plain.jpg", noise(419, 283, 4)), "no high quality", false, false);
  // Unreadable photos fail with the same failure, reason and all.
  dir.write("bad.jpg", "no JPEG");
  const std::string cut = madeJpeg(noise(419, 283, 5), {"4:2:0"});
  dir.write("cut.jpg", cut.substr(0, cut.size() / 2));
  for (const char* name : {"bad.jpg", "cut.jpg"}) {
    std::vector<std::string> questions;
    for (PhotoUse use : {PhotoUse::Held, PhotoUse::Once}) {
      ScriptedHost host;
      Session session{host};
      session.state.frame.width = kLandscape.frameW;
      session.state.frame.height = kLandscape.frameH;
      session.state.frame.photoWidth = kLandscape.photoW;
      session.state.frame.photoHeight = kLandscape.photoH;
      EXPECT_EQ(preparePhoto(session, dir.file(name), false, use), PrepareResult::Failed) << name;
      EXPECT_TRUE(host.messages.empty()) << name;
      questions.push_back(stopQuestion(session.state.photos.failure));
    }
    EXPECT_EQ(questions[1], questions[0]) << name;
  }
}

// Composed straight into the canvas, the output is the held photo's, also where the window
// reaches outside the canvas (then the placed photo goes through scratchBitmap as before).
TEST(PhotoDirect, ComposedOutputsAreTheHeldPhotos) {
  for (const int left : {100, 350}) {
    std::vector<std::string> written;
    std::vector<WorkImage> canvases;
    for (PhotoUse use : {PhotoUse::Held, PhotoUse::Once}) {
      FramedWindow f;
      f.state.frame.leftMargin = left;
      f.state.overwriteConfirmed = true;
      const std::string path = f.photo("a.jpg", 640, 480);  // turned into the upright window
      // One time for both, as for one file: the output's fingerprint carries it.
      const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      ASSERT_EQ(composePhoto(f.session, path, false, false, use), ComposeResult::Ok);
      canvases.push_back(f.state.pictures.composeBitmap);
      written.push_back(readFileBytes(f.dir.file("out/a.jpg")).value_or(""));
      EXPECT_EQ(f.state.photos.loadedPath.empty(), use == PhotoUse::Once);
      // Straight into the canvas, scratchBitmap never gets the photo.
      const bool straight = use == PhotoUse::Once && left == 100;
      EXPECT_EQ(f.state.pictures.scratchBitmap.width(), straight ? 1 : 400);
    }
    EXPECT_TRUE(samePixels(canvases[1], canvases[0])) << "window at " << left;
    EXPECT_FALSE(written[0].empty());
    EXPECT_EQ(written[1], written[0]) << "window at " << left;
  }
}

}  // namespace
}  // namespace kov::test
