/*
 * Tests how the frame preview is drawn from a MainWindowState set up by hand. Fixture fills in a
 * frame's sizes, caption anchors and pictures, then runs computePreviewGeometry. Each test calls a
 * drawing or command function on the Session and checks the state or what the scripted host was
 * given. The host records the pictures it receives in host.pictures in order, so the latest
 * preview is found by searching from the end.
 */
#include "frame/frame_preview.h"

#include <cmath>
#include <gtest/gtest.h>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/session.h"
#include "frame/frame_load.h"

#include "support/scripted_host.h"

namespace kov {
namespace {

// A frame as frame loading leaves it: 1200 x 1800 in a 400 x 600 preview.
struct Fixture {
  test::ScriptedHost host;
  Session session{host};
  MainWindowState& state = session.state;
  DialogValues& dialogs = session.dialogs;
  explicit Fixture(bool alpha) {
    state.windowCaption = "Kovanta";
    state.frame.width = 1200;
    state.frame.height = 1800;
    state.frame.photoWidth = 1000;
    state.frame.photoHeight = 1400;
    // The frame adds up on both axes: 100 + 1000 + 100 = 1200 across and 100 + 1400 + 300 = 1800
    // down, so the caption band below the photo is 300 high.
    state.frame.leftMargin = state.frame.rightMargin = state.frame.topMargin = 100;
    state.frame.bottomMargin = 300;
    state.frame.titleX = 600;
    state.frame.titleY = 1550;
    state.frame.dateX = 901;
    state.frame.dateY = 1700;
    state.frame.otherX = 300;
    state.frame.otherY = 33;
    state.controls.previewAreaWidth = 420;
    state.controls.previewAreaHeight = 620;
    // With a 420 x 620 area, the tests below rely on a 400-wide preview, which is a scale of
    // 400/1200, a third.
    computePreviewGeometry(state);
    state.pictures.frameBitmap.reset(1200, 1800);
    state.pictures.frameBitmap.fill(kWhite);
    state.pictures.framePreviewBitmap.reset(400, 600);
    state.pictures.framePreviewBitmap.fill(kWhite);
    state.frame.hasAlpha = alpha;
    state.pictures.frameAlpha.reset(1200, 1800);
    // Alpha 0 marks the 1000 x 1400 photo window whose top left is at (100, 100), and 255 marks
    // the border. The mask is filled for both kinds of frame.
    for (int y = 0; y < 1800; ++y)
      for (int x = 0; x < 1200; ++x)
        state.pictures.frameAlpha.row(y)[x] =
            x >= 100 && x < 1100 && y >= 100 && y < 1500 ? 0 : 255;
    // Without alpha, the window is instead painted black into the bitmap, so both kinds should
    // look the same in the preview.
    if (!alpha)
      for (int y = 100; y < 1500; ++y)
        for (int x = 100; x < 1100; ++x) state.pictures.frameBitmap.setPixel(x, y, kBlack);
  }
  // Returns the most recent FramePreview picture the host received, and throws if none was shown.
  const WorkImage& shownFrame() const {
    for (auto it = host.pictures.rbegin(); it != host.pictures.rend(); ++it)
      if (it->first == PictureTarget::FramePreview) return it->second;
    throw std::runtime_error("no frame preview shown");
  }
};

TEST(FramePreview, CaptionImagesHangCentredFromTheirAnchors) {
  Fixture f(false);
  f.state.controls.scrollX = 3;
  f.state.controls.scrollY = 7;
  drawFramePreview(f.session);
  // Worked example for the title at (600, 1550) with scroll (3, 7): top = trunc(1550/3) - 7 = 516
  // - 7 = 509 and left = 200 - width/2 - 3. The image's top midpoint sits on the scaled anchor,
  // shifted back by the scroll.
  const float s = 400.0f / 1200.0f;
  const int anchors[3][2] = {{600, 1550}, {901, 1700}, {300, 33}};
  for (int i = 0; i < 3; ++i) {
    const CaptionImage& image = f.state.controls.captionImages[i];
    ASSERT_GT(image.width, 0) << i;
    EXPECT_EQ(image.width, image.picture.width());
    EXPECT_EQ(image.top, int(std::trunc(anchors[i][1] * s)) - 7) << i;
    EXPECT_EQ(image.left, int(std::trunc(anchors[i][0] * s)) - image.width / 2 - 3) << i;
  }
  EXPECT_TRUE(f.host.messages.empty());
}

TEST(FramePreview, EmptyTextsShowAPlaceholderOnlyAfterAFrameLoad) {
  Fixture f(false);
  ASSERT_TRUE(f.dialogs.captionStore[CaptionKind::Other].text.empty());
  drawFramePreview(f.session);
  // The Other text is empty, yet drawing the preview gives it an image of nonzero width.
  const int withPlaceholder = f.state.controls.captionImages[2].width;
  EXPECT_GT(withPlaceholder, 0);
  applyFrameToWindow(f.session);  // no photos: drawn again as they are
  EXPECT_LT(f.state.controls.captionImages[2].picture.width(), withPlaceholder);
  EXPECT_FALSE(f.state.busy);
}

TEST(FramePreview, TheWindowShowsBlackForBothKindsOfFrame) {
  for (bool alpha : {false, true}) {
    Fixture f(alpha);
    drawFramePreview(f.session);
    const WorkImage& shown = f.shownFrame();
    ASSERT_FALSE(shown.empty());
    // The preview is shown fitted at its own size here.
    EXPECT_EQ(shown.pixel(200, 300), kBlack) << alpha;
    // Preview (10, 10) is frame (30, 30), in the white border.
    EXPECT_EQ(shown.pixel(10, 10), kWhite) << alpha;
  }
}

TEST(FramePreview, SelectingAndCancellingLeavesNoFrameSelected) {
  Fixture f(false);
  f.state.controls.frameImagePath = "/frames/a.bmp";
  // Scripts the file chooser as cancelled; the earlier path must still be cleared.
  f.host.chooseNext(std::nullopt);
  selectFrameCommand(f.session);
  EXPECT_TRUE(f.state.controls.frameImagePath.empty());
  EXPECT_FALSE(f.state.frameSelected());
}

}  // namespace
}  // namespace kov
