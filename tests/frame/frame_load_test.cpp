/*
 * Tests loadFrameIntoWindow, which takes a Session through choosing a frame file, reading and
 * checking it, loading its TGA or BMP image, and filling MainWindowState with frame sizes,
 * pictures and preview geometry. The FrameLoadResult names where the load stopped. Caption
 * settings are handed to the dialogs before the check, so a frame rejected for a missing image
 * still changes them, while a zero size stops the load before the hand-over.
 * computePreviewGeometry is also tested on its own against a table of area sizes.
 */
#include "frame/frame_load.h"

#include <gtest/gtest.h>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/session.h"
#include "imagefiles/bmp_codec.h"
#include "textdata/cp932.h"

#include "support/scripted_host.h"
#include "support/temp_dir.h"
#include "support/tga_header.h"

namespace kov {
namespace {

// A 40 x 60 frame with a 20 x 30 window at (10, 10); `photoFile` names the image.
std::string frameText(std::string_view photoFile, int width = 40) {
  // The margins fit the window: 10 + 20 + (width - 30) = width across and 10 + 30 + 20 = 60 down.
  return *utf8ToCp932(std::string("[Frame]\r\nPhotoFile=") + std::string(photoFile) +
                      "\r\nFramewidth=" + std::to_string(width) +
                      "\r\nFrameheight=60\r\nPhotowidth=20\r\nPhotoheight=30\r\n"
                      "Leftwidth=10\r\nRightwidth=" +
                      std::to_string(width - 30) +
                      "\r\nTopheight=10\r\nBottomheight=20\r\nFontPositionX=20\r\n"
                      "FontPositionY=45\r\nDatePositionX=30\r\nDatePositionY=50\r\n"
                      "ReferencePosition=3\r\n[Title]\r\nText=卒業\r\nStyle=B\r\n"
                      "[Config]\r\nBar5=40\r\n");
}

WorkImage frameImage(int width = 40) {
  WorkImage img(width, 60);
  img.fill(makeColour(10, 120, 200));
  // Black fills x 10..29 and y 10..39, the window that frameText describes.
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 30; ++x) img.setPixel(x, y, kBlack);
  return img;
}

// 32-bit TGA, top row first, alpha 255 everywhere but the window.
std::string tgaBytes(int width, int height) {
  const std::vector<std::uint8_t> header = test::tgaHeader(2, width, height, 8 | 32);
  std::string bytes(header.begin(), header.end());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool window = x >= 10 && x < 30 && y >= 10 && y < 40;
      // The bytes go out as 50, 100, 150 and then alpha, and they read back as makeColour(150,
      // 100, 50), so the colour order is blue, green, red.
      bytes += {char(50), char(100), char(150), char(window ? 0 : 255)};
    }
  return bytes;
}

// host, session and the two references must stay in this order, because session is built from host
// and the references bind into session.
struct Fixture {
  test::TempDir dir;
  test::ScriptedHost host;
  Session session{host};
  MainWindowState& state = session.state;
  DialogValues& dialogs = session.dialogs;
  Fixture() {
    // This caption appears as the title of some load messages.
    state.windowCaption = "Kovanta";
    // Portable places under the temp folder make the file dialog start in its Frame folder.
    state.places = portablePlaces(dir.path());
  }
  FrameLoadResult load(const std::string& name) {
    return loadFrameIntoWindow(session, dir.file(name));
  }
};

TEST(FrameLoad, AcceptsABmpFrame) {
  Fixture f;
  f.dir.write("a.ini", frameText("a.bmp"));
  ASSERT_TRUE(writeBmpFile(f.dir.file("a.bmp"), frameImage()));
  f.state.controls.previewAreaWidth = 140;  // available 120 x 100: limited by the height
  f.state.controls.previewAreaHeight = 120;
  ASSERT_EQ(f.load("a.ini"), FrameLoadResult::Ok);
  EXPECT_TRUE(f.host.messages.empty());
  const MainWindowState& s = f.state;
  EXPECT_EQ(s.controls.frameImagePath, f.dir.file("a.bmp"));
  EXPECT_EQ(s.frameFilePath, f.dir.file("a.ini"));
  EXPECT_TRUE(s.frameSelected());
  EXPECT_EQ(s.frame.width, 40);
  EXPECT_EQ(s.frame.bottomMargin, 20);
  EXPECT_EQ(s.frame.titleY, 45);
  EXPECT_EQ(s.frame.dateX, 30);
  EXPECT_FALSE(s.frame.hasAlpha);
  EXPECT_EQ(s.preview.width, 66);  // 40 * 100 / 60
  EXPECT_EQ(s.preview.height, 100);
  // The frame bitmap keeps the file's pixels and uses black as its transparent colour.
  EXPECT_TRUE(samePixels(s.pictures.frameBitmap, frameImage()));
  EXPECT_TRUE(s.pictures.frameBitmap.transparent);
  EXPECT_EQ(s.pictures.frameBitmap.transparentColour, kBlack);
  EXPECT_EQ(s.pictures.framePreviewBitmap.width(), 66);
  EXPECT_EQ(s.pictures.framePreviewBitmap.height(), 100);
  EXPECT_EQ(s.pictures.framePreviewBitmap.pixel(0, 0), makeColour(10, 120, 200));
  // The point (33, 40) falls inside the scaled window.
  EXPECT_EQ(s.pictures.framePreviewBitmap.pixel(33, 40), kBlack);
  EXPECT_EQ(f.dialogs.captionStore[CaptionKind::Title].text, "卒業");
  EXPECT_EQ(f.dialogs.trimmingReference, TrimmingReference::Bottom);
  EXPECT_EQ(f.dialogs.settings.lineSpacing().position(), 40);
  EXPECT_EQ(s.lineSpacingFactor, 1.4f);
}

// Available space is the area minus 20 in each direction, as 140 x 120 gives 120 x 100 above. The
// first case fits 2400 x 3600 into 800 x 600 and is limited by height: 2400 * 600 / 3600 = 400.
// The third fits 342 across, so the height is 1600 * 342 / 2400 = 228 and each margin is 100 * 342
// / 2400 = 14.25, truncated to 14. The window then takes the rest, 342 - 14 - 14 = 314, not 313. A
// 5 x 5 area still yields a 1 x 1 preview.
TEST(FrameLoad, PreviewGeometry) {
  struct Case {
    int frameW, frameH, areaW, areaH, left, photoW, right;
    int previewW, previewH, previewLeft, previewPhotoW;
  } cases[] = {
      {2400, 3600, 820, 620, 0, 2400, 0, 400, 600, 0, 400},
      {2400, 3600, 1500, 1500, 0, 2400, 0, 800, 1200, 0, 800},
      {2400, 1600, 362, 620, 100, 2200, 100, 342, 228, 14, 314},  // truncation absorbed
      {100, 100, 5, 5, 0, 100, 0, 1, 1, 0, 1},                    // a tiny area still gives 1 x 1
  };
  for (const Case& c : cases) {
    MainWindowState s;
    s.frame.width = c.frameW;
    s.frame.height = c.frameH;
    s.frame.leftMargin = c.left;
    s.frame.photoWidth = c.photoW;
    s.frame.rightMargin = c.right;
    // Photo height equals frame height, so the preview window takes the full preview height.
    s.frame.photoHeight = c.frameH;
    s.controls.previewAreaWidth = c.areaW;
    s.controls.previewAreaHeight = c.areaH;
    computePreviewGeometry(s);
    EXPECT_EQ(s.preview.width, c.previewW) << c.frameW << "x" << c.frameH;
    EXPECT_EQ(s.preview.height, c.previewH);
    EXPECT_EQ(s.preview.leftMargin, c.previewLeft);
    EXPECT_EQ(s.preview.photoWidth, c.previewPhotoW);
    EXPECT_EQ(s.preview.photoHeight, s.preview.height);
  }
}

TEST(FrameLoad, ARejectedFrameKeepsTheOldGeometryButItsCaptions) {
  Fixture f;
  f.dir.write("a.ini", frameText("a.bmp"));
  ASSERT_TRUE(writeBmpFile(f.dir.file("a.bmp"), frameImage()));
  ASSERT_EQ(f.load("a.ini"), FrameLoadResult::Ok);
  f.dir.write("b.ini", frameText("missing.bmp", 50));
  // b.ini names an image that does not exist, so checkFrame rejects it.
  EXPECT_EQ(f.load("b.ini"), FrameLoadResult::Rejected);
  ASSERT_EQ(f.host.messages.size(), 1u);
  // The check's message gets the frame file's path added on its last line.
  EXPECT_EQ(f.host.messages[0].text, "枠画像ファイルが存在しません。\n" +
                                         f.dir.file("missing.bmp") + "\n" + f.dir.file("b.ini"));
  EXPECT_EQ(f.host.messages[0].caption, "");
  // The geometry and frameFilePath keep the a.ini values, but the image path is cleared, so no
  // frame is selected.
  EXPECT_EQ(f.state.frame.width, 40);
  EXPECT_EQ(f.state.frameFilePath, f.dir.file("a.ini"));
  EXPECT_TRUE(f.state.controls.frameImagePath.empty());
  EXPECT_FALSE(f.state.frameSelected());
  EXPECT_EQ(f.dialogs.captionStore[CaptionKind::Title].text, "卒業")
      << "handed over before the check";

  f.dialogs.captionStore[CaptionKind::Title].text = "kept";
  // A zero width stops the load before the captions are handed over.
  f.dir.write("z.ini", "[Frame]\r\nFramewidth=0\r\nFrameheight=10\r\n[Title]\r\nText=new\r\n");
  EXPECT_EQ(f.load("z.ini"), FrameLoadResult::Rejected);
  EXPECT_EQ(f.host.messages.back().text,
            "フレームサイズが０です。(フレーム選択)\n無効な値なので読込を中止しました。\n" +
                f.dir.file("z.ini"));
  EXPECT_EQ(f.dialogs.captionStore[CaptionKind::Title].text, "kept") << "nothing handed over";
}

// Every photo would come out on a bare background: refused like an unreadable image.
TEST(FrameLoad, AnImageNeitherTgaNorBmpIsRefused) {
  Fixture f;
  f.dir.write("a.ini", frameText("photo.jpg"));
  f.dir.write("photo.jpg", "not looked at");
  EXPECT_EQ(f.load("a.ini"), FrameLoadResult::NotTgaOrBmp);
  ASSERT_EQ(f.host.messages.size(), 1u);
  // The frame file and its image named, each on a line of its own.
  const std::string& said = f.host.messages[0].text;
  EXPECT_EQ(said.rfind("枠画像はTGAもしくはBMPファイル形式で保存して下さい。\n" + f.dir.file("a.ini") +
                           "\n",
                       0),
            0u)
      << said;
  EXPECT_TRUE(said.ends_with("photo.jpg")) << said;
  // This message takes the window caption, unlike the check's message, which has none.
  EXPECT_EQ(f.host.messages[0].caption, "Kovanta");
  // Both the window's image path and its frame file path are cleared.
  EXPECT_TRUE(f.state.controls.frameImagePath.empty());
  EXPECT_TRUE(f.state.frameFilePath.empty());
  EXPECT_FALSE(f.state.frameSelected());
}

TEST(FrameLoad, AnUnreadableImageGivesTheNewGeometryButNoFrame) {
  Fixture f;
  f.dir.write("a.ini", frameText("a.bmp"));
  f.dir.write("a.bmp", "BM damaged");
  // The file starts with BM but cannot be decoded.
  EXPECT_EQ(f.load("a.ini"), FrameLoadResult::BmpFailed);
  // The new file's sizes are kept even though its image failed.
  EXPECT_EQ(f.state.frame.width, 40);
  EXPECT_TRUE(f.state.controls.frameImagePath.empty());
  EXPECT_TRUE(f.state.frameFilePath.empty());
  ASSERT_EQ(f.host.messages.size(), 1u);
  EXPECT_EQ(f.host.messages[0].text,
            "枠画像ファイルを読み込めませんでした。\n" + f.dir.file("a.bmp"));

  f.dir.write("t.ini", frameText("t.bmp"));
  // t.ini names t.bmp, but t.tga exists and is preferred; 18 zero bytes fail as a TGA.
  f.dir.write("t.tga", std::string(18, '\0'));
  EXPECT_EQ(f.load("t.ini"), FrameLoadResult::TgaFailed);
}

TEST(FrameLoad, ATgaOfTheSameNameIsPreferredAndBringsItsAlpha) {
  Fixture f;
  f.dir.write("a.ini", frameText("a.bmp"));
  f.dir.write("a.tga", tgaBytes(40, 60));
  ASSERT_EQ(f.load("a.ini"), FrameLoadResult::Ok);
  EXPECT_EQ(f.state.controls.frameImagePath, f.dir.file("a.tga"));
  EXPECT_TRUE(f.state.frame.hasAlpha);
  // Alpha is kept per pixel: 255 on the border and 0 inside the window at (15, 15).
  EXPECT_EQ(f.state.pictures.frameAlpha.at(0, 0), 255);
  EXPECT_EQ(f.state.pictures.frameAlpha.at(15, 15), 0);
  EXPECT_EQ(f.state.pictures.frameBitmap.pixel(0, 0), makeColour(150, 100, 50));
}

TEST(FrameLoad, TheSelectionDialogTakesOnlyLowerCaseIni) {
  Fixture f;
  f.dir.write("a.ini", frameText("a.bmp"));
  ASSERT_TRUE(writeBmpFile(f.dir.file("a.bmp"), frameImage()));
  // The first choice, A.INI, is refused and the dialog opens again, and then a.ini is accepted.
  f.host.chooseNext(f.dir.file("A.INI"));
  f.host.chooseNext(f.dir.file("a.ini"));
  // An empty path opens the selection dialog.
  ASSERT_EQ(loadFrameIntoWindow(f.session, ""), FrameLoadResult::Ok);
  ASSERT_EQ(f.host.fileDialogs.size(), 2u);
  EXPECT_EQ(f.host.fileDialogs[0].title, "フレーム設定ファイルの読み込み");
  EXPECT_EQ(f.host.fileDialogs[0].initialFolder, f.dir.path() + "/Frame/");
  EXPECT_EQ(f.host.fileDialogs[0].filter, "フレーム設定ファイル (*.ini)|*.ini");
  EXPECT_EQ(f.state.frameFilePath, f.dir.file("a.ini")) << "the file accepted";

  // With a cancelled choice queued, a path to a file that does not exist ends Rejected, clears the
  // image path and shows no message.
  f.host.chooseNext(std::nullopt);
  EXPECT_EQ(loadFrameIntoWindow(f.session, f.dir.file("gone.ini")), FrameLoadResult::Rejected);
  EXPECT_TRUE(f.state.controls.frameImagePath.empty());
  EXPECT_TRUE(f.host.messages.empty());
}

}  // namespace
}  // namespace kov
