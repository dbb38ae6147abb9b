/*
 * Checks checkFrame, which returns the message of every broken rule joined in a fixed order, and
 * an empty string for an acceptable frame. Each table case starts from wellFormed, applies one
 * change and compares the result under both FrameContext values. In these cases the two contexts
 * differ only in the maximum width and height rule, which fires under MainWindowLoad alone. A
 * second test gives values whose sums leave the int32 range.
 */
#include "document/frame_check.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace kov {
namespace {

// 100 x 100 frame, 60 x 60 window, margins 20 all round, an existing image.
FrameDefinition wellFormed() {
  // Each axis sums as 20 + 60 + 20 = 100, so neither sum-mismatch message fires.
  FrameDefinition f;
  f.imageExists = true;
  // This path appears inside kMissing and kUnreachable, so those texts must change with it.
  f.imagePath = "/frames/none.bmp";
  f.frameWidth = f.frameHeight = 100;
  f.photoWidth = f.photoHeight = 60;
  f.leftWidth = f.rightWidth = f.topHeight = f.bottomHeight = 20;
  return f;
}

// The missing image is named on the line after.
constexpr const char* kMissing = "枠画像ファイルが存在しません。\n/frames/none.bmp\n";
// Expected when imageError is EACCES: a first line that differs from kMissing's, then the path,
// then one more line.
constexpr const char* kUnreachable =
    "枠画像ファイルを読み込めませんでした。\n/frames/none.bmp\n読み取りが許可されていません。\n";
constexpr const char* kFrameZero = "枠サイズ設定が０以下になっています。";
constexpr const char* kPhotoZero = "写真サイズ設定が０以下になっています。";
constexpr const char* kFrameBelowPhoto = "枠サイズ設定が写真サイズ以下になっています。";
constexpr const char* kLeft = "左余白サイズ設定が０以下になっています。";
constexpr const char* kRight = "右余白サイズ設定が０以下になっています。";
constexpr const char* kTop = "上余白サイズ設定が０以下になっています。";
constexpr const char* kBottom = "下余白サイズ設定が０以下になっています。";
constexpr const char* kTitleNegative = "フォント上位置設定が０以下になっています。";
constexpr const char* kTitleOutside = "フォント上位置設定がフレームサイズ外になっています。";
constexpr const char* kHorizontalMargins = "横余白サイズ設定が枠サイズを超えています。";
constexpr const char* kVerticalMargins = "縦余白サイズ設定が枠サイズを超えています。";
constexpr const char* kWidthSum = "枠サイズ設定（横）と写真幅+余白設定の値が合致しません。";
constexpr const char* kHeightSum = "枠サイズ設定（縦）と写真高さ+余白設定の値が合致しません。";
// Unlike the rule messages above, these two end with a newline.
constexpr const char* kTooWide = "フレーム幅が処理可能な最大値を超えています。最大：6787pix\n";
constexpr const char* kTooHigh = "フレーム高が処理可能な最大値を超えています。最大：6787pix\n";

TEST(FrameCheck, RulesInOrderWithTheirExactMessages) {
  struct Case {
    const char* name;
    std::function<void(FrameDefinition&)> change;
    // Expected output for each context; an empty string means the frame is accepted.
    std::string mainWindow;
    std::string editor;
  } cases[] = {
      {"well formed", [](FrameDefinition&) {}, "", ""},
      {"window as large as the frame, no margins",
       [](FrameDefinition& f) {
         f.photoWidth = f.photoHeight = 100;
         // Zero margins and a window equal to the frame both pass, so neither the margin rules nor
         // kFrameBelowPhoto fire on equal or zero values.
         f.leftWidth = f.rightWidth = f.topHeight = f.bottomHeight = 0;
       },
       "", ""},
      {"sums off on both sides run on in one line",
       [](FrameDefinition& f) { f.leftWidth = f.rightWidth = f.topHeight = f.bottomHeight = 10; },
       std::string(kWidthSum) + kHeightSum, std::string(kWidthSum) + kHeightSum},
      {"missing image and a negative left margin",
       [](FrameDefinition& f) {
         f.imageExists = false;
         f.leftWidth = -1;
         // -1 + 60 + 41 = 100 keeps the width sum right, so only kLeft joins kMissing.
         f.rightWidth = 41;
       },
       std::string(kMissing) + kLeft, std::string(kMissing) + kLeft},
      {"an image out of reach is unreadable, not missing",
       [](FrameDefinition& f) {
         f.imageExists = false;
         // A set imageError turns the missing-image message into kUnreachable.
         f.imageError = EACCES;
       },
       kUnreachable, kUnreachable},
      {"negative frame width", [](FrameDefinition& f) { f.frameWidth = -5; },
       std::string(kFrameZero) + kFrameBelowPhoto + kHorizontalMargins + kWidthSum,
       std::string(kFrameZero) + kFrameBelowPhoto + kHorizontalMargins + kWidthSum},
      {"zero photo height",
       [](FrameDefinition& f) {
         f.photoHeight = 0;
         f.topHeight = 100;
         // 0 + 100 + 0 = 100 keeps the height sum right, and top plus bottom equals the frame
         // height without exceeding it, so kPhotoZero stands alone.
         f.bottomHeight = 0;
       },
       kPhotoZero, kPhotoZero},
      {"every margin negative",
       [](FrameDefinition& f) {
         f.leftWidth = f.rightWidth = f.topHeight = f.bottomHeight = -1;
         // -1 + 102 - 1 = 100 on both axes keeps the sums right while the photo now exceeds the
         // frame; the four margin messages follow in left, right, top, bottom order.
         f.photoWidth = f.photoHeight = 102;
       },
       std::string(kFrameBelowPhoto) + kLeft + kRight + kTop + kBottom,
       std::string(kFrameBelowPhoto) + kLeft + kRight + kTop + kBottom},
      {"title on the bottom edge", [](FrameDefinition& f) { f.captions[0].positionY = 100; }, "",
       ""},
      {"title below the frame", [](FrameDefinition& f) { f.captions[0].positionY = 101; },
       kTitleOutside, kTitleOutside},
      {"title above the frame", [](FrameDefinition& f) { f.captions[0].positionY = -1; },
       kTitleNegative, kTitleNegative},
      {"date and other anchors are not judged",
       [](FrameDefinition& f) {
         f.captions[1].positionY = -50;
         // Only captions[0], the title, has its position checked.
         f.captions[2].positionX = 9999;
       },
       "", ""},
      {"vertical margins wider than the frame",
       [](FrameDefinition& f) { f.topHeight = f.bottomHeight = 60; },
       std::string(kVerticalMargins) + kHeightSum, std::string(kVerticalMargins) + kHeightSum},
      {"widest frame the main window takes",
       [](FrameDefinition& f) {
         f.frameWidth = 6787;
         // 20 + 6747 + 20 = 6787, the widest frame that both contexts accept.
         f.photoWidth = 6747;
       },
       "", ""},
      // Every message in rule order, the title's between the margins' and the sums'.
      {"image, photo size, title and margins all wrong",
       [](FrameDefinition& f) {
         f.imageExists = false;
         f.photoWidth = 0;
         f.leftWidth = -1;
         f.topHeight = 150;
         // The width sum -1 + 0 + 20 = 19 and the height sum 150 + 60 + 20 = 230 both miss 100,
         // and 150 + 20 exceeds the frame height; the title's message lands after the margins' and
         // before kVerticalMargins.
         f.captions[0].positionY = -1;
       },
       std::string(kMissing) + kPhotoZero + kLeft + kTitleNegative + kVerticalMargins + kWidthSum +
           kHeightSum,
       std::string(kMissing) + kPhotoZero + kLeft + kTitleNegative + kVerticalMargins + kWidthSum +
           kHeightSum},
      {"one pixel too wide and too high",
       [](FrameDefinition& f) {
         f.frameWidth = f.frameHeight = 6788;
         // One pixel over on each axis: MainWindowLoad reports both limits, EditorLoad reports
         // nothing.
         f.photoWidth = f.photoHeight = 6748;
       },
       std::string(kTooWide) + kTooHigh, ""},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so no change carries over to the next case.
    FrameDefinition f = wellFormed();
    c.change(f);
    EXPECT_EQ(checkFrame(f, FrameContext::MainWindowLoad), c.mainWindow) << c.name;
    EXPECT_EQ(checkFrame(f, FrameContext::EditorLoad), c.editor) << c.name;
  }
}

// INT32_MAX + INT32_MAX and the width sum both leave the int32 range, yet both rules must still
// fire; find lets other messages such as kFrameZero appear as well.
TEST(FrameCheck, HugeStoredValuesDoNotOverflow) {
  FrameDefinition f = wellFormed();
  f.frameWidth = INT32_MIN;
  f.leftWidth = INT32_MAX;
  f.rightWidth = INT32_MAX;
  const std::string errors = checkFrame(f, FrameContext::EditorLoad);
  EXPECT_NE(errors.find(kHorizontalMargins), std::string::npos);
  EXPECT_NE(errors.find(kWidthSum), std::string::npos);
}

}  // namespace
}  // namespace kov
