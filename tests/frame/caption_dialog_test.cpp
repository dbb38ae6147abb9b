/*
 * Tests the caption dialog's arithmetic between a preview picture and the frame. A dragged caption
 * image's top midpoint becomes frame pixels and millimetres in the editor's fields. Stored
 * positions become picture places, for the title alone and for all three captions when the dialog
 * opens. The scale is frame width over picture width, 2400 / 600 = 4 here, and a frame width that
 * is not a positive number stops every conversion. Drawing goes through a Session on a
 * ScriptedHost, whose recorded messages show what the user is told.
 */
#include "frame/caption_dialog.h"

#include <gtest/gtest.h>
#include <string>

#include "app/session.h"
#include "frame/editor_state.h"

#include "support/scripted_host.h"

namespace kov {
namespace {

using F = EditorField;

// An editor holding a 2400 x 1800 frame at 300 dpi with a 120-pixel bottom margin.
FrameEditorState frameOf2400() {
  FrameEditorState editor;
  editor.setText(F::FrameWidthPixels, "2400");
  editor.setText(F::FrameHeightPixels, "1800");
  editor.setText(F::BottomMarginPixels, "120");
  return editor;
}

TEST(CaptionDialog, DraggedImageWritesItsTopMidpointInFramePixelsAndMillimetres) {
  FrameEditorState editor = frameOf2400();
  // A 60-wide image whose top midpoint is at (300, 50) on a 600-wide picture.
  const auto status = captionImageDragged(editor, CaptionKind::Title, {270, 50}, 60, 600);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, "タイトル　画面(300, 50) 実寸(1200, 200)");
  EXPECT_EQ(editor.text(F::TitleXPixels), "1200");
  EXPECT_EQ(editor.text(F::TitleYPixels), "200");
  EXPECT_EQ(editor.text(F::TitleXMm), "101");
  EXPECT_EQ(editor.text(F::TitleYMm), "16");
  EXPECT_TRUE(editor.settingsModified());

  // The other two captions have their own fields and texts; odd widths halve
  // toward zero, picture points left of the frame give negative positions.
  EXPECT_EQ(*captionImageDragged(editor, CaptionKind::Date, {-11, 7}, 21, 600),
            "日付　画面(-1, 7) 実寸(-4, 28)");
  // -11 + 21 / 2 = -11 + 10 = -1 on the picture, so -4 in the frame, and 7 * 4 = 28.
  EXPECT_EQ(editor.text(F::DateXPixels), "-4");
  EXPECT_EQ(*captionImageDragged(editor, CaptionKind::Other, {0, 599}, 1, 600),
            "その他　画面(0, 599) 実寸(0, 2396)");
  // 599 * 4 = 2396 pixels, which is 202.9 mm at 300 dpi and is written as 202.
  EXPECT_EQ(editor.text(F::OtherYMm), "202");
  // The title's fields keep what the first drag wrote.
  EXPECT_EQ(editor.text(F::TitleXPixels), "1200");
}

TEST(CaptionDialog, WithoutFrameWidthNothingIsConvertedOrPlaced) {
  // Zero, empty, non-numeric and negative widths each count as no frame width. The drag then
  // leaves the field as it was, the title gets no place and the opening places fall back to (0,
  // 0).
  for (const char* width : {"0", "", "abc", "-5"}) {
    FrameEditorState editor = frameOf2400();
    editor.setText(F::FrameWidthPixels, width);
    editor.setText(F::TitleXPixels, "7");
    EXPECT_FALSE(captionImageDragged(editor, CaptionKind::Title, {10, 10}, 20, 600)) << width;
    EXPECT_EQ(editor.text(F::TitleXPixels), "7");
    EXPECT_FALSE(titleImagePlace(editor, 600, 20)) << width;
    EXPECT_EQ(openingImagePlaces(editor, 600, {20, 20, 20})[0], (PicturePoint{0, 0}));
  }
  FrameEditorState editor = frameOf2400();
  // A zero picture width refuses the drag as well.
  EXPECT_FALSE(captionImageDragged(editor, CaptionKind::Title, {10, 10}, 20, 0));
}

TEST(CaptionDialog, TitlePlaceFallsBackToTheFrameMiddleAndTheBottomMargin) {
  const struct {
    const char* x;
    const char* y;
    const char* bottomMargin;
    PicturePoint place;  // 600-wide picture: a quarter of the frame; image 40 wide
  } cases[] = {
      {"1200", "200", "120", {280, 50}},
      {"-1", "-1", "120", {280, 435}},  // middle; 1800 - 120 * 2 / 4 = 1740
      {"x", "", "123", {280, 434}},     // not numbers count as -1; 123 * 2 / 4 = 61
      {"-1", "-1", "", {280, 450}},     // a bottom margin of no number counts as 1: 2 / 4 = 0
      {"3", "5", "120", {-20, 1}},      // trunc(0.75) - 20, trunc(1.25)
  };
  // For (1200, 200): 1200 / 4 - 40 / 2 = 280 and 200 / 4 = 50.
  for (const auto& c : cases) {
    FrameEditorState editor = frameOf2400();
    editor.setText(F::TitleXPixels, c.x);
    editor.setText(F::TitleYPixels, c.y);
    editor.setText(F::BottomMarginPixels, c.bottomMargin);
    const auto place = titleImagePlace(editor, 600, 40);
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, c.place) << c.x << ", " << c.y << ", " << c.bottomMargin;
  }
}

TEST(CaptionDialog, OpeningPlacesFollowTheFieldsAndAnEmptyOtherWhereSavingPutsIt) {
  FrameEditorState editor = frameOf2400();
  editor.setText(F::TitleXPixels, "1200");
  editor.setText(F::TitleYPixels, "100");
  editor.setText(F::DateXPixels, "2000");
  editor.setText(F::DateYPixels, "1700");
  // Title (1200, 100) with a 100-wide image gives 300 - 50 = 250 and 25. Date (2000, 1700) with 51
  // gives 500 - 25 = 475 and 425. The empty Other goes to a quarter of the frame width at the
  // title's height: 600 / 4 - 10 / 2 = 145 and 25.
  EXPECT_EQ(openingImagePlaces(editor, 600, {100, 51, 10}),
            (std::array<PicturePoint, 3>{{{250, 25}, {475, 425}, {145, 25}}}));
  editor.setText(F::OtherXPixels, "400");
  editor.setText(F::OtherYPixels, "1000");
  // Once its fields are set, Other follows them: 100 - 5 = 95 and 1000 / 4 = 250.
  EXPECT_EQ(openingImagePlaces(editor, 600, {100, 51, 10})[2], (PicturePoint{95, 250}));
}

TEST(CaptionDialog, EmptyCaptionShowsAStandInAndAZeroFrameDrawsNothing) {
  test::ScriptedHost host;
  Session session{host};
  CaptionSettings& other = session.dialogs.captionStore[CaptionKind::Other];
  other.text = "";
  FrameEditorState editor = frameOf2400();
  std::array<WorkImage, 3> empty, standIn;
  drawCaptionDialogImages(session, editor, 600, empty);
  other.text = std::string(kEmptyCaptionStandIn);
  drawCaptionDialogImages(session, editor, 600, standIn);
  EXPECT_GT(empty[2].width(), 10);
  EXPECT_TRUE(samePixels(empty[2], standIn[2]));
  EXPECT_TRUE(host.messages.empty());

  editor.setText(F::FrameWidthPixels, "0");
  std::array<WorkImage, 3> none;
  // A zero frame width draws none of the three images and reports once for each, three messages in
  // all.
  drawCaptionDialogImages(session, editor, 600, none);
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].text, "フレームサイズが０です。(タイトルプレビュー[作成])");
  for (const WorkImage& image : none) EXPECT_TRUE(image.empty());
}

}  // namespace
}  // namespace kov
