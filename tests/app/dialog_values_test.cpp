/*
 * Checks the values the dialogs start with. It also checks how SettingsValues keeps its track bars
 * in range while copying derived values into the MainWindowState it was built over: the line
 * spacing factor, the transparency percentage and the alpha used for the windows. angleValue turns
 * caption angle text into an integer.
 */
#include "app/dialog_values.h"

#include <gtest/gtest.h>

#include "app/main_window_state.h"

namespace kov {
namespace {

TEST(DialogValues, StartValues) {
  MainWindowState window;
  DialogValues values(window);
  const CaptionStore& store = values.captionStore;
  EXPECT_EQ(store[CaptionKind::Title].text, "[タイトル文字列]");
  EXPECT_EQ(store[CaptionKind::Date].text, "平成xx年xx月xx日");
  EXPECT_EQ(store[CaptionKind::Other].text, "");
  // Font heights by caption index; the two smaller captions share -48.
  const int heights[] = {-107, -48, -48};
  for (int i = 0; i < 3; ++i) {
    const CaptionSettings& c = store.captions[i];
    EXPECT_EQ(c.font.name, "ＭＳ Ｐゴシック");
    EXPECT_EQ(c.font.height, heights[i]);
    EXPECT_EQ(c.font.charset, 128);
    EXPECT_EQ(c.font.style, FontStyle{});
    EXPECT_EQ(c.font.colour, kBlack);
    EXPECT_EQ(c.angleText, "0");
  }
  EXPECT_FALSE(store.titleVertical);
  EXPECT_FALSE(store.dateOtherVertical);
  EXPECT_EQ(store.lineSpacing.position(), 10);
  EXPECT_EQ(values.trimmingReference, TrimmingReference::Top);

  const SettingsValues& s = values.settings;
  EXPECT_EQ(s.jpegQuality().position(), 90);
  EXPECT_EQ(s.lineSpacing().position(), 10);
  EXPECT_EQ(s.inactiveTransparency().position(), 2);
  EXPECT_EQ(s.blurPattern().position(), 1);
  EXPECT_EQ(s.windowAlpha(), 255);
  EXPECT_FALSE(s.ownAlphaBlend());
  EXPECT_EQ(window.lineSpacingFactor, 1.1f);
  EXPECT_EQ(window.inactiveTransparency, 0);
}

// Only an optional single sign followed by ASCII digits that fit an int is read. Spaces,
// full-width digits, extra signs, fractions, trailing text and overflow all give 0, so +2147483647
// reads and +2147483648 does not.
TEST(DialogValues, AngleTextsReadAsSignedIntegersOrZero) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"0", 0},      {"45", 45},         {"30", 30},  {"-45", -45},  {"-30", -30},
               {"+30", 30},    {"+0", 0},          {"450", 450}, {"", 0},       {"abc", 0},
               {"1.5", 0},     {"９０", 0},        {"+", 0},     {"++30", 0},   {"+-30", 0},
               {"-+30", 0},    {" +30", 0},        {"+ 30", 0},  {"+30度", 0},  {"99999999999", 0},
               {"+2147483647", 2147483647},        {"+2147483648", 0}};
  for (const Case& c : cases) EXPECT_EQ(angleValue(c.text), c.value) << c.text;
}

// The JPEG bar runs 0..100 here, while a value from the file is raised to at least 1; transparency
// bottoms out at 1 and blur tops out at 3.
TEST(DialogValues, TrackBarsKeepToTheirRanges) {
  MainWindowState window;
  SettingsValues s(window);
  s.setJpegQuality(-5);
  EXPECT_EQ(s.jpegQuality().position(), 0);
  s.setJpegQuality(250);
  EXPECT_EQ(s.jpegQuality().position(), 100);
  s.setInactiveTransparency(0);
  EXPECT_EQ(s.inactiveTransparency().position(), 1);
  s.setBlurPattern(9);
  EXPECT_EQ(s.blurPattern().position(), 3);
}

// The factor equals the double position * 0.01 + 1 narrowed to float, so 35 gives 1.35f.
TEST(DialogValues, LineSpacingHandlerKeepsTheFactor) {
  MainWindowState window;
  SettingsValues s(window);
  s.setLineSpacing(0);
  EXPECT_EQ(window.lineSpacingFactor, 1.0f);
  s.setLineSpacing(100);
  EXPECT_EQ(window.lineSpacingFactor, 2.0f);
  s.setLineSpacing(10);
  EXPECT_EQ(window.lineSpacingFactor, 1.1f);
  s.setLineSpacing(35);
  EXPECT_EQ(window.lineSpacingFactor, static_cast<float>(35 * 0.01 + 1));
}

// Percent to alpha: 1 gives 252, 2 gives 249, 50 gives 127 and 90 gives 25. Setting 2, the bar's
// start position, is no change, so the window keeps 0, the alpha stays 255 and the dialog does not
// blend.
TEST(DialogValues, TransparencyHandlerGivesTheFiveWindowsTheirOpacity) {
  struct Case {
    int percent, alpha;
  } cases[] = {{1, 252}, {2, 249}, {50, 127}, {90, 25}};
  for (const Case& c : cases) {
    MainWindowState window;
    SettingsValues s(window);
    s.setInactiveTransparency(c.percent);
    // Position 2 is where the bar starts: no change, no handler.
    EXPECT_EQ(window.inactiveTransparency, c.percent == 2 ? 0 : c.percent);
    EXPECT_EQ(s.windowAlpha(), c.percent == 2 ? 255 : c.alpha);
    EXPECT_EQ(s.ownAlphaBlend(), c.percent != 2);
    EXPECT_EQ(windowAlphaForTransparency(c.percent), c.alpha);
  }
  // Outside the bar's range the mapping still answers: 0 gives 255 and 99 gives 5.
  EXPECT_EQ(windowAlphaForTransparency(0), 255);
  EXPECT_EQ(windowAlphaForTransparency(99), 5);
}

// Closing stops the dialog from blending itself, yet the alpha computed for 90 stays at 25.
TEST(DialogValues, CloseButtonEndsTheDialogsOwnTranslucency) {
  MainWindowState window;
  SettingsValues s(window);
  s.setInactiveTransparency(90);
  EXPECT_TRUE(s.ownAlphaBlend());
  s.closeButtonClicked();
  EXPECT_FALSE(s.ownAlphaBlend());
  EXPECT_EQ(s.windowAlpha(), 25);
}

}  // namespace
}  // namespace kov
