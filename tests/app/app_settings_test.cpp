/*
 * Checks how the settings file reaches the program and goes back to disk. readAppSettings turns a
 * file into an optional AppSettings, which is empty when there is no file to read.
 * applyAppSettings copies those settings, or the start values when they are empty, into a
 * SettingsValues built over a MainWindowState, and places the window on the given screens.
 * placeMainWindow alone decides that rectangle. writeAppSettings takes its values from the same
 * SettingsValues and window pair, so the dialog values must be constructed over the window before
 * anything is applied or written.
 */
#include "app/app_settings.h"

#include <cerrno>
#include <gtest/gtest.h>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "textdata/cp932.h"
#include "textdata/profile.h"

#include "support/temp_dir.h"

namespace kov {
namespace {

// One 1920 x 1080 screen at the origin: a centred 946 x 745 window lands at (1920 - 946) / 2 = 487
// and (1080 - 745) / 2 = 167.
const ScreenAreas kScreen{{0, 0, 1920, 1080}};

// Writes the text as kov.ini in a new temporary folder and reads it back, so each case starts from
// a file of its own.
std::optional<AppSettings> readFrom(const std::string& contents) {
  test::TempDir dir;
  dir.write("kov.ini", contents);
  return readAppSettings(dir.file("kov.ini"));
}

// Settings grown past their reader's limit (a file filled by mistake) are refused, said as too
// large, and the program starts with the defaults; at the limit they are read.
TEST(AppSettings, AFileOverTheSizeLimitIsRefusedAsTooLarge) {
  const std::string settings = "[Config]\r\nBar4=77\r\n";
  // Pads with one long run of ';' after the last line, so the file is exactly kProfileSizeLimit
  // bytes while the Bar4 line still reads as 77.
  const std::string atLimit = settings + std::string(Profile::kProfileSizeLimit - settings.size(), ';');
  test::TempDir dir;
  dir.write("kov.ini", atLimit);
  // Starts at -1 so the next check shows that the reader itself reports 0 on success.
  int error = -1;
  EXPECT_EQ(readAppSettings(dir.file("kov.ini"), &error)->jpegQuality, 77);
  EXPECT_EQ(error, 0);
  // One byte more: the reader still returns settings, but they hold the default quality 90 and the
  // error is EFBIG.
  dir.write("kov.ini", atLimit + ";");
  EXPECT_EQ(readAppSettings(dir.file("kov.ini"), &error)->jpegQuality, 90);
  EXPECT_EQ(error, EFBIG);
}

// Out-of-range numbers are clamped: quality to 1..100, line spacing to 0..100, transparency to
// 1..90 and blur to 0..3. Text that is not a plain decimal leaves the value that a file without
// the key gets, as in the empty-file case below. For the window position it leaves -999, the value
// the placement cases use for a window to be centred.
TEST(AppSettings, ValuesAreLimitedToTheirRanges) {
  struct Case {
    const char* line;
    // A pointer to member lets one table check four different fields of the returned settings.
    int AppSettings::*field;
    int expected;
  } cases[] = {
      {"Bar4=0", &AppSettings::jpegQuality, 1},
      {"Bar4=250", &AppSettings::jpegQuality, 100},
      {"Bar4=-3", &AppSettings::jpegQuality, 1},
      {"Bar4=75", &AppSettings::jpegQuality, 75},
      {"Bar5=101", &AppSettings::lineSpacing, 100},
      {"Bar5=-1", &AppSettings::lineSpacing, 0},
      {"Bar6=0", &AppSettings::inactiveTransparency, 1},
      {"Bar6=95", &AppSettings::inactiveTransparency, 90},
      {"Bar7=7", &AppSettings::blurPattern, 3},
      {"Bar7=-2", &AppSettings::blurPattern, 0},
      {"Bar4=abc", &AppSettings::jpegQuality, 90},
      {"Bar5=1.5", &AppSettings::lineSpacing, 10},
      {"Bar6=", &AppSettings::inactiveTransparency, 1},
      {"Bar7=0x2", &AppSettings::blurPattern, 0},
      {"bar4 = \"60\"", &AppSettings::jpegQuality, 60},
      {"WindowPosX=x", &AppSettings::windowPosX, -999},
  };
  for (const Case& c : cases) {
    // The section name is in lower case here, so the reader must match it without regard to case;
    // the last case shows that keys match the same way, with spaces around '=' and quotes dropped.
    const auto s = readFrom(std::string("[config]\r\n") + c.line + "\r\n");
    ASSERT_TRUE(s);
    EXPECT_EQ((*s).*c.field, c.expected) << c.line;
  }
}

// A missing file gives no settings at all, and applying that keeps the dialogs' start positions,
// an opaque settings dialog and window copies of 0. An empty file gives settings filled with
// defaults, among them transparency 1, which already makes the dialog translucent.
TEST(AppSettings, NoFileDiffersFromAFileWithMissingKeys) {
  test::TempDir dir;
  EXPECT_FALSE(readAppSettings(dir.file("kov.ini")));

  {  // no file: the dialogs keep their start positions, nothing is translucent
    MainWindowState window;
    SettingsValues values(window);
    applyAppSettings(std::nullopt, kScreen, window, values);
    EXPECT_EQ(values.jpegQuality().position(), 90);
    EXPECT_EQ(values.lineSpacing().position(), 10);
    EXPECT_EQ(values.inactiveTransparency().position(), 2);
    EXPECT_EQ(values.blurPattern().position(), 1);
    EXPECT_EQ(window.inactiveTransparency, 0);
    EXPECT_EQ(values.windowAlpha(), 255);
    EXPECT_FALSE(values.ownAlphaBlend());
    // 10 on the line spacing bar gives 10 * 0.01 + 1 = 1.1.
    EXPECT_EQ(window.lineSpacingFactor, 1.1f);
    EXPECT_EQ(window.outputFolderPrefix, "TA");
    EXPECT_EQ(window.controls.windowLeft, (1920 - 946) / 2);
    EXPECT_EQ(window.controls.windowTop, (1080 - 745) / 2);
  }
  {  // an empty file: every default, and transparency 1
    const auto s = readFrom("");
    ASSERT_TRUE(s);
    MainWindowState window;
    SettingsValues values(window);
    applyAppSettings(s, kScreen, window, values);
    EXPECT_EQ(values.jpegQuality().position(), 90);
    EXPECT_EQ(values.inactiveTransparency().position(), 1);
    EXPECT_EQ(values.blurPattern().position(), 0);
    EXPECT_EQ(window.inactiveTransparency, 1);
    // Transparency 1 maps to alpha 252, against 255 for none.
    EXPECT_EQ(values.windowAlpha(), 252);
    EXPECT_TRUE(values.ownAlphaBlend());
    EXPECT_EQ(window.outputFolderPrefix, "TA");
  }
}

TEST(AppSettings, StoredValuesReachTheBarsAndTheCopies) {
  // The file is stored in CP932; the prefix comes back as UTF-8 in the window copy.
  const auto s = readFrom(*utf8ToCp932(
      "[Config]\r\nBar4=75\r\nBar5=0\r\nBar6=90\r\nBar7=3\r\nPreSaveFolderName=出力_\r\n"));
  ASSERT_TRUE(s);
  MainWindowState window;
  SettingsValues values(window);
  applyAppSettings(s, kScreen, window, values);
  EXPECT_EQ(values.jpegQuality().position(), 75);
  EXPECT_EQ(values.lineSpacing().position(), 0);
  EXPECT_EQ(window.lineSpacingFactor, 1.0f);
  // Transparency 90 gives alpha 25, and the window keeps the percentage itself.
  EXPECT_EQ(values.windowAlpha(), 25);
  EXPECT_EQ(window.inactiveTransparency, 90);
  EXPECT_EQ(values.blurPattern().position(), 3);
  EXPECT_EQ(window.outputFolderPrefix, "出力_");
}

// 2 is where the transparency bar starts, so applying it moves no bar. The window copy and alpha
// 249 are still set, but the dialog does not blend itself.
TEST(AppSettings, TransparencyTwoLeavesTheSettingsDialogOpaque) {
  MainWindowState window;
  SettingsValues values(window);
  applyAppSettings(readFrom("[Config]\r\nBar6=2\r\n"), kScreen, window, values);
  EXPECT_FALSE(values.ownAlphaBlend());
  EXPECT_EQ(values.windowAlpha(), 249);
  EXPECT_EQ(window.inactiveTransparency, 2);
}

// Rules seen in the cases: a size below the design is raised to it and one above the screen is cut
// to it. A window that would leave the screen is moved back inside. One whose left or top is at or
// past the screen's far edge is centred. A top above a work area's start is lowered to it.
// Centring uses the design size, not the stored one, so a stored 1000 x 800 also lands at 487,
// 167.
TEST(AppSettings, WindowPlacement) {
  const WindowRect design{0, 0, 946, 745};
  // A primary screen under a 30-pixel top panel, and a second screen to its right.
  const ScreenAreas two{{0, 30, 1920, 1050}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    ScreenAreas screens;
    int x, y, w, h;
    WindowRect expected;
  } cases[] = {
      {"centred with the design size", kScreen, -999, -999, 1200, 900, {487, 167, 1200, 900}},
      {"negative places move onto the screen", kScreen, -5, -1, 946, 745, {0, 0, 946, 745}},
      {"beyond the screen: centred", kScreen, 1921, 1081, 946, 745, {487, 167, 946, 745}},
      {"on its edge: centred", kScreen, 1920, 1080, 946, 745, {487, 167, 946, 745}},
      {"half off the right edge: moved back", kScreen, 1500, 700, 946, 745, {974, 335, 946, 745}},
      {"never below the design size", kScreen, 100, 50, 500, 300, {100, 50, 946, 745}},
      {"desktop coordinates: kept where it was", two, 300, 200, 946, 745, {300, 200, 946, 745}},
      {"title bar under the panel: below it", two, 300, 10, 946, 745, {300, 30, 946, 745}},
      {"on the second screen", two, 2100, 100, 1000, 800, {2100, 100, 1000, 800}},
      {"the second screen gone", kScreen, 2100, 100, 1000, 800, {487, 167, 1000, 800}},
      {"taller than the screen: as tall as it", kScreen, 10, 500, 946, 1300, {10, 0, 946, 1080}},
      {"a huge size: the screen's", kScreen, 100, 50, 2147483647, 2147483647, {0, 0, 1920, 1080}},
      {"a screen smaller than the design: the design, top-left on it", {{0, 0, 800, 600}}, 100,
       50, 2000, 2000, {0, 0, 946, 745}},
  };
  for (const Case& c : cases) {
    AppSettings s;
    s.windowPosX = c.x;
    s.windowPosY = c.y;
    s.windowWidth = c.w;
    s.windowHeight = c.h;
    const WindowRect r = placeMainWindow(s, c.screens, design);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.width, c.expected.width) << c.what;
    EXPECT_EQ(r.height, c.expected.height) << c.what;
  }
  // With no settings the design size is centred using integer halves: (1001 - 946) / 2 = 27 and
  // (801 - 745) / 2 = 28.
  const WindowRect none = placeMainWindow(std::nullopt, {{0, 0, 1001, 801}}, design);
  EXPECT_EQ(none.left, 27);
  EXPECT_EQ(none.top, 28);
  // A screen smaller than the window: its title bar stays on the screen.
  const WindowRect small = placeMainWindow(std::nullopt, {{0, 0, 800, 600}}, design);
  // (800 - 946) / 2 would be negative, so the window is pinned at 0, 0.
  EXPECT_EQ(small.left, 0);
  EXPECT_EQ(small.top, 0);
}

// A new file holds only the [Config] section with the eight keys in this order and CRLF endings.
// Values go out as held: quality 0, which a read would raise to 1, and a negative top.
TEST(AppSettings, WritingANewFileGivesTheEightKeysInOrder) {
  test::TempDir dir;
  MainWindowState window;
  SettingsValues values(window);
  window.controls.windowLeft = 10;
  window.controls.windowTop = -20;
  window.controls.windowWidth = 1000;
  window.controls.windowHeight = 800;
  values.setJpegQuality(0);
  ASSERT_TRUE(writeAppSettings(dir.file("kov.ini"), values, window));
  EXPECT_EQ(dir.read("kov.ini"),
            "[Config]\r\nBar4=0\r\nBar5=10\r\nBar6=2\r\nBar7=1\r\nWindowPosX=10\r\n"
            "WindowPosY=-20\r\nWindowWidth=1000\r\nWindowHeight=800\r\n");
}

// The optional keys are written after WindowHeight only once turned on, and a key that was never
// set stays out of the file.
TEST(AppSettings, TheMetadataAndFileNameKeysFollowTheEightOnceSetAndReadBack) {
  test::TempDir dir;
  MainWindowState window;
  SettingsValues values(window);
  values.setKeepGpsPosition(true);
  values.setAllJpegNames(true);
  ASSERT_TRUE(writeAppSettings(dir.file("kov.ini"), values, window));
  std::string text = dir.read("kov.ini");
  EXPECT_NE(text.find("WindowHeight=745\r\nKeepGpsPosition=1\r\nAllJpegNames=1\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("DropMetadata"), std::string::npos) << "unset and never written";

  MainWindowState read;
  SettingsValues readValues(read);
  applyAppSettings(readAppSettings(dir.file("kov.ini")), kScreen, read, readValues);
  EXPECT_EQ(readValues.metadataPolicy(), MetadataPolicy::KeepWithPosition);
  EXPECT_TRUE(read.controls.allJpegNames);

  // Turned off again: a key once written says so.
  readValues.setKeepGpsPosition(false);
  // After this, the once-written GPS key reads 0 and DropMetadata is appended after AllJpegNames.
  readValues.setDropMetadata(true);
  ASSERT_TRUE(writeAppSettings(dir.file("kov.ini"), readValues, read));
  text = dir.read("kov.ini");
  EXPECT_NE(text.find("KeepGpsPosition=0\r\nAllJpegNames=1\r\nDropMetadata=1\r\n"),
            std::string::npos)
      << text;
  const auto again = readAppSettings(dir.file("kov.ini"));
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->keepGpsPosition);
  EXPECT_TRUE(again->dropMetadata);
}

// Rewriting an existing file keeps the comment, the other sections, the section's own spelling
// [CONFIG], the key spelling bar4, the prefix line, and the blank line and LF-only ending before
// [Tail]. Missing keys follow the last key of the section, before that blank line.
TEST(AppSettings, WritingKeepsThePrefixAndEveryOtherLine) {
  test::TempDir dir;
  const std::string before =
      "; kept\r\n[Other]\r\nx=1\r\n[CONFIG]\r\nPreSaveFolderName=写真_\r\nbar4=12\r\n\r\n[Tail]\n";
  dir.write("kov.ini", *utf8ToCp932(before));
  MainWindowState window;
  SettingsValues values(window);
  applyAppSettings(readAppSettings(dir.file("kov.ini")), kScreen, window, values);
  ASSERT_TRUE(writeAppSettings(dir.file("kov.ini"), values, window));
  const std::string after = dir.read("kov.ini");
  EXPECT_NE(after.find("; kept\r\n[Other]\r\nx=1\r\n[CONFIG]\r\n"), std::string::npos);
  EXPECT_NE(after.find("bar4=12\r\nBar5=10\r\n"), std::string::npos);
  EXPECT_NE(after.find("WindowHeight=745\r\n\r\n[Tail]\n"), std::string::npos);
  const auto again = readAppSettings(dir.file("kov.ini"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->preSaveFolderName, "写真_");
  EXPECT_EQ(again->jpegQuality, 12);
}

// The folder does not exist: writing returns false and leaves no file that a read could find.
TEST(AppSettings, AnUnwritableFolderIsSilentlyLeftAlone) {
  test::TempDir dir;
  MainWindowState window;
  SettingsValues values(window);
  EXPECT_FALSE(writeAppSettings(dir.file("gone/kov.ini"), values, window));
  EXPECT_FALSE(readAppSettings(dir.file("gone/kov.ini")));
}

}  // namespace
}  // namespace kov
