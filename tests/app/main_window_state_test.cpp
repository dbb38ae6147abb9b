/*
 * Checks the start state that constructMainWindow sets up from a host and a set of places. It also
 * checks when a frame counts as selected, and how AlphaPlane answers reads outside its size.
 */
#include "app/main_window_state.h"

#include <gtest/gtest.h>

#include "support/scripted_host.h"

namespace kov {
namespace {

TEST(MainWindowState, ConstructionGivesTheStartValues) {
  MainWindowState state;
  test::ScriptedHost host;
  // The frame folder is the program folder with Frame/ added, and construction succeeds without
  // showing the host any message.
  ASSERT_TRUE(constructMainWindow(state, host, portablePlaces("/opt/kovanta/")));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(state.starting);
  EXPECT_EQ(state.windowCaption, "Kovanta");
  EXPECT_EQ(state.places.exeFolder, "/opt/kovanta/");
  EXPECT_EQ(state.places.frameFolder, "/opt/kovanta/Frame/");
  EXPECT_EQ(state.frame.width, 0);
  EXPECT_EQ(state.frame.height, 0);
  EXPECT_FALSE(state.frameSelected());
  EXPECT_EQ(state.lineSpacingFactor, 1.1f);
  EXPECT_EQ(state.inactiveTransparency, 0);
  EXPECT_FALSE(state.busy);
  EXPECT_FALSE(state.abortRequested);
  EXPECT_FALSE(state.overwriteConfirmed);
  EXPECT_FALSE(state.captionsChangedTemporarily);
  EXPECT_TRUE(state.photos.loadedPath.empty());
  EXPECT_TRUE(state.frameFilePath.empty());
  EXPECT_EQ(state.photos.index, 0);
  // Each work bitmap starts as 10 x 10 rather than empty.
  for (const WorkImage* b : {&state.pictures.scratchBitmap, &state.pictures.displayBitmap,
                             &state.pictures.captionBitmap, &state.pictures.composeBitmap,
                             &state.pictures.frameBitmap, &state.pictures.framePreviewBitmap,
                             &state.pictures.photoBitmap, &state.pictures.photoPreviewBitmap}) {
    EXPECT_EQ(b->width(), 10);
    EXPECT_EQ(b->height(), 10);
  }
  EXPECT_FALSE(state.controls.searchSubfolders);
  EXPECT_FALSE(state.controls.sharpen);
  EXPECT_TRUE(state.controls.highQualityReduction);
  EXPECT_FALSE(state.controls.highQualityPreview);
  EXPECT_TRUE(state.controls.smoothCaptions);
  EXPECT_EQ(state.controls.windowWidth, 946);
  EXPECT_EQ(state.controls.windowHeight, 745);
}

// frameSelected needs a frame image path and a nonzero width and height; geometry alone, or a zero
// side, is not enough.
TEST(MainWindowState, AFrameCountsAsSelectedOnlyWithImageAndSize) {
  MainWindowState state;
  state.frame.width = 2244;
  state.frame.height = 2918;
  EXPECT_FALSE(
      state.frameSelected());  // a failed load empties the frame image path but keeps the geometry
  state.controls.frameImagePath = "/frames/a.bmp";
  EXPECT_TRUE(state.frameSelected());
  state.frame.height = 0;
  EXPECT_FALSE(state.frameSelected());
}

TEST(MainWindowState, AlphaPlaneReadsZeroOutsideTheImage) {
  AlphaPlane plane;
  // 3 wide and 2 high; row(y)[x] writes the byte that at(x, y) reads.
  plane.reset(3, 2);
  plane.row(1)[2] = 200;
  EXPECT_EQ(plane.at(2, 1), 200);
  EXPECT_EQ(plane.at(0, 0), 0);
  // Past either edge, at a negative coordinate or far outside, the read gives 0.
  for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {9599, 9599}})
    EXPECT_EQ(plane.at(x, y), 0) << x << "," << y;
}

}  // namespace
}  // namespace kov
