/*
 * Prepares a window session with a frame design loaded from a temporary folder. The frame is a
 * blue 600×800 BMP with a black 400×500 area at (100,100), described by an ini written in CP932.
 * The constructor then clears the title and date captions, draws the preview and points the photo
 * and output folders into the temporary folder. photo() writes a coloured gradient JPEG into the
 * photos folder and returns its path.
 */
#include "support/framed_window.h"

#include <gtest/gtest.h>

#include "frame/frame_load.h"
#include "frame/frame_preview.h"
#include "imagefiles/bmp_codec.h"
#include "imagefiles/jpeg_codec.h"
#include "system/file_util.h"
#include "textdata/cp932.h"

namespace kov::test {

FramedWindow::FramedWindow() {
  state.windowCaption = "Kovanta";
  WorkImage frame(600, 800);
  frame.fill(makeColour(20, 40, 220));
  for (int y = 100; y < 600; ++y)
    for (int x = 100; x < 500; ++x) frame.setPixel(x, y, kBlack);
  frame.setPixel(10, 10, kBlack);
  frame.setPixel(11, 10, makeColour(0, 0, 1));
  EXPECT_TRUE(writeBmpFile(dir.file("f.bmp"), frame));
  // The sizes add up: 100 + 400 + 100 gives the width of 600, and 100 + 500 + 200 gives the height
  // of 800.
  dir.write("f.ini", *utf8ToCp932("[Frame]\r\nPhotoFile=f.bmp\r\nFramewidth=600\r\n"
                                  "Frameheight=800\r\nPhotowidth=400\r\nPhotoheight=500\r\n"
                                  "Leftwidth=100\r\nRightwidth=100\r\nTopheight=100\r\n"
                                  "Bottomheight=200\r\nFontPositionX=300\r\n"
                                  "FontPositionY=650\r\n[Title]\r\nText=\r\n"));
  EXPECT_EQ(loadFrameIntoWindow(session, dir.file("f.ini")), FrameLoadResult::Ok);
  dialogs.captionStore[CaptionKind::Title].text = "";
  dialogs.captionStore[CaptionKind::Date].text = "";
  drawFramePreview(session);
  createFolders(dir.file("photos"));
  state.controls.photoFolder = dir.file("photos");
  state.controls.outputFolder = dir.file("out");
  // Clearing host.pictures here means tests see only pictures recorded after construction.
  host.pictures.clear();
}

std::string FramedWindow::photo(const std::string& name, int w, int h) {
  WorkImage p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.setPixel(x, y, makeColour(x % 256, y % 256, (x + y) % 256));
  const std::string path = dir.file("photos/" + name);
  // Any folders named in name are created before the JPEG is written.
  createFolders(path.substr(0, path.rfind('/')));
  EXPECT_EQ(writeJpegFile(path, p, 95), JpegResult::Ok);
  return path;
}

}  // namespace kov::test
