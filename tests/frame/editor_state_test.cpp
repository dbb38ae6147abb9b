/*
 * Tests FrameEditorState as a plain state object driven by event calls: each test builds an
 * editor, feeds it calls such as loadAccepted, shown, setText or convertMillimetresToPixels, then
 * reads back field texts, the edited path and three flags. Flags bundles settingsModified,
 * geometryModified and offerToApply so that one comparison checks all three and a failure prints
 * each of them. The conversion tests use a test::ScriptedHost, whose queued answers reply to the
 * confirmation prompt and which records every message it is shown. kA4Pixels is the shared load
 * fixture; its millimetre texts follow from the 300 dpi default.
 */
#include "frame/editor_state.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "support/scripted_host.h"

namespace kov {
namespace {

using F = EditorField;
using M = Measure;

// Values in Measure order (frame W, H, right, bottom, left, window W, H, top, then the caption X/Y
// pairs). The window fills the frame exactly: 118 + 2244 + 118 = 2480 and 236 + 2918 + 354 = 3508.
constexpr MeasureValues kA4Pixels = {2480, 3508, 118, 354,  118,  2244, 2918,
                                     236,  1240, 100, 2400, 3400, 1200, 3000};

// The defaulted == lets one EXPECT_EQ compare all three flags, and the operator<< below prints
// them when it fails.
struct Flags {
  bool settings, geometry, offer;
  bool operator==(const Flags&) const = default;
};

Flags flagsOf(const FrameEditorState& e) {
  return {e.settingsModified(), e.geometryModified(), e.offerToApply()};
}

std::ostream& operator<<(std::ostream& os, const Flags& f) {
  return os << "{settings " << f.settings << ", geometry " << f.geometry << ", offer " << f.offer
            << "}";
}

// Only the resolution has a starting text; the numeric resolution() reads the same 300.
TEST(EditorState, StartsEmptyAt300Dpi) {
  FrameEditorState editor;
  EXPECT_EQ(editor.text(F::Resolution), "300");
  EXPECT_EQ(editor.resolution(), 300);
  for (std::size_t i = 0; i < kEditorFieldCount; ++i)
    if (F(i) != F::Resolution) {
      EXPECT_EQ(editor.text(F(i)), "") << editorFieldName(F(i));
    }
  EXPECT_EQ(flagsOf(editor), (Flags{false, false, false}));
  EXPECT_EQ(editor.editedFramePath(), "");
}

// Each Measure maps to a millimetre field and a pixel field with matching names. The frame, margin
// and window measures count as geometry and the caption positions do not; Resolution is neither.
TEST(EditorState, MeasuresAndTheirControls) {
  struct Row {
    Measure measure;
    const char* millimetres;
    const char* pixels;
    bool geometry;
  } rows[] = {
      {M::FrameWidth, "FrameWidthMm", "FrameWidthPixels", true},
      {M::FrameHeight, "FrameHeightMm", "FrameHeightPixels", true},
      {M::RightMargin, "RightMarginMm", "RightMarginPixels", true},
      {M::BottomMargin, "BottomMarginMm", "BottomMarginPixels", true},
      {M::LeftMargin, "LeftMarginMm", "LeftMarginPixels", true},
      {M::WindowWidth, "WindowWidthMm", "WindowWidthPixels", true},
      {M::WindowHeight, "WindowHeightMm", "WindowHeightPixels", true},
      {M::TopMargin, "TopMarginMm", "TopMarginPixels", true},
      {M::TitleX, "TitleXMm", "TitleXPixels", false},
      {M::TitleY, "TitleYMm", "TitleYPixels", false},
      {M::DateX, "DateXMm", "DateXPixels", false},
      {M::DateY, "DateYMm", "DateYPixels", false},
      {M::OtherX, "OtherXMm", "OtherXPixels", false},
      {M::OtherY, "OtherYMm", "OtherYPixels", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(editorFieldName(millimetreField(r.measure)), r.millimetres);
    EXPECT_EQ(editorFieldName(pixelField(r.measure)), r.pixels);
    EXPECT_EQ(isGeometryField(millimetreField(r.measure)), r.geometry) << r.millimetres;
    EXPECT_EQ(isGeometryField(pixelField(r.measure)), r.geometry) << r.pixels;
  }
  EXPECT_EQ(editorFieldName(F::Resolution), "Resolution");
  EXPECT_FALSE(isGeometryField(F::Resolution));
}

// Each event from two starting points: every flag clear, and every flag set.
TEST(EditorState, FlagEvents) {
  // Kept means the flag keeps its starting value, Set forces it true and Cleared forces it false;
  // the after lambda below turns this into the expected flag.
  enum Effect { Kept, Set, Cleared };
  struct Event {
    const char* name;
    std::function<void(FrameEditorState&)> run;
    // Rewriting a field with its current text changes nothing, and writing the resolution touches
    // no flag. saved clears only settings and leaves geometry as it was.
    Effect settings, geometry, offer;
  } events[] = {
      {"shown", [](auto& e) { e.shown(); }, Cleared, Cleared, Cleared},
      {"mm geometry typed", [](auto& e) { e.setText(F::FrameWidthMm, "211"); }, Set, Set, Kept},
      {"pixel geometry typed", [](auto& e) { e.setText(F::TopMarginPixels, "237"); }, Set, Set,
       Kept},
      {"mm position typed", [](auto& e) { e.setText(F::DateYMm, "1"); }, Set, Kept, Kept},
      {"pixel position typed", [](auto& e) { e.setText(F::OtherYPixels, "1"); }, Set, Kept, Kept},
      {"field emptied", [](auto& e) { e.setText(F::TitleXPixels, ""); }, Set, Kept, Kept},
      {"same text again",
       [](auto& e) { e.setText(F::FrameWidthPixels, e.text(F::FrameWidthPixels)); }, Kept, Kept,
       Kept},
      {"resolution written", [](auto& e) { e.setText(F::Resolution, "600"); }, Kept, Kept, Kept},
      {"caption setting changed", [](auto& e) { e.captionSettingChanged(); }, Set, Kept, Kept},
      {"new design", [](auto& e) { e.newDesign(); }, Cleared, Cleared, Set},
      {"load finished", [](auto& e) { e.loadFinished(); }, Cleared, Cleared, Set},
      {"saved", [](auto& e) { e.saved("/f/a.ini"); }, Cleared, Kept, Set},
      {"temporary captions applied", [](auto& e) { e.temporaryCaptionsApplied(); }, Cleared, Kept,
       Kept},
      {"caption dragged", [](auto& e) { e.setCaptionPosition(CaptionKind::Date, 5, 6); }, Set, Kept,
       Kept},
  };
  auto after = [](Effect effect, bool before) { return effect == Kept ? before : effect == Set; };
  for (const Event& ev : events) {
    for (bool start : {false, true}) {
      FrameEditorState editor;
      editor.loadAccepted("/f/frame001.ini", kA4Pixels);
      editor.shown();
      // newDesign empties the fields and raises the offer flag. Loading again refills them, which
      // the ASSERT below shows also raises settings and geometry, so every flag starts set.
      if (start) {
        editor.newDesign();
        editor.loadAccepted("/f/frame001.ini", kA4Pixels);
      }
      // ASSERT rather than EXPECT, so that an event is never judged from the wrong starting point.
      ASSERT_EQ(flagsOf(editor), (Flags{start, start, start}));
      ev.run(editor);
      EXPECT_EQ(flagsOf(editor), (Flags{after(ev.settings, start), after(ev.geometry, start),
                                        after(ev.offer, start)}))
          << ev.name << (start ? " from all set" : " from all clear");
    }
  }
}

TEST(EditorState, LoadFillsPixelsAndMillimetres) {
  FrameEditorState editor;
  editor.loadAccepted("/frames/a4.ini", kA4Pixels);
  editor.shown();
  EXPECT_EQ(editor.editedFramePath(), "/frames/a4.ini");
  EXPECT_EQ(editor.pixelTexts(),
            (MeasureTexts{"2480", "3508", "118", "354", "118", "2244", "2918", "236", "1240", "100",
                          "2400", "3400", "1200", "3000"}));
  // Millimetres truncate at 300 dpi, for example 118 * 254 / 10 = 2997 and 2997 / 300 = 9, so the
  // 10 mm margins of a real A4 come back as 9.
  EXPECT_EQ(editor.millimetreTexts(), (MeasureTexts{"209", "297", "9", "29", "9", "189", "247",
                                                    "19", "104", "8", "203", "287", "101", "254"}));
  EXPECT_EQ(flagsOf(editor), (Flags{false, false, false}));

  // At another resolution the millimetres follow it; the pixels do not.
  editor.setText(F::Resolution, "600");
  // The reload uses the new resolution: 2480 * 254 / 10 / 600 = 104 mm, while the pixel text still
  // holds the loaded 2480.
  editor.loadAccepted("/frames/a4.ini", kA4Pixels);
  EXPECT_EQ(editor.text(F::FrameWidthMm), "104");
  EXPECT_EQ(editor.text(F::FrameWidthPixels), "2480");
}

TEST(EditorState, NewDesignEmptiesTheMeasuresOnly) {
  FrameEditorState editor;
  // The resolution is set before the load so the test can show that newDesign leaves it alone
  // while clearing the path.
  editor.setText(F::Resolution, "350");
  editor.loadAccepted("/frames/a4.ini", kA4Pixels);
  editor.newDesign();
  for (std::size_t i = 0; i < kEditorFieldCount; ++i)
    if (F(i) != F::Resolution) {
      EXPECT_EQ(editor.text(F(i)), "") << editorFieldName(F(i));
    }
  EXPECT_EQ(editor.text(F::Resolution), "350");
  EXPECT_EQ(editor.editedFramePath(), "");
}

TEST(EditorState, SaveRemembersTheFile) {
  FrameEditorState editor;
  editor.newDesign();
  editor.saved("/frames/school.ini");
  EXPECT_EQ(editor.editedFramePath(), "/frames/school.ini");
  editor.loadFinished();  // a rejected load keeps the file
  EXPECT_EQ(editor.editedFramePath(), "/frames/school.ini");
}

// Goes through setText, so the typed values pass through the same change tracking as user input.
void typeMillimetres(FrameEditorState& editor, const MeasureTexts& mm) {
  for (std::size_t i = 0; i < kMeasureCount; ++i) editor.setText(millimetreField(M(i)), mm[i]);
}

TEST(EditorState, ConversionAsksThenWritesThePixels) {
  // The window height of 247 mm alone would give 2917 px. The conversion writes 3508 - 236 - 354 =
  // 2918 instead, and the two empty Other texts become "0".
  const MeasureTexts a4mm = {"210", "297", "10",  "30",  "10",  "190", "247",
                             "20",  "105", "280", "150", "290", "",    ""};
  const MeasureTexts a4px = {"2480", "3508", "118",  "354",  "118",  "2244", "2918",
                             "236",  "1240", "3307", "1772", "3425", "0",    "0"};
  FrameEditorState editor;
  typeMillimetres(editor, a4mm);
  editor.shown();
  test::ScriptedHost host;

  // A No answer returns false, writes no pixel text and leaves every flag as it was; the prompt is
  // still recorded, which is why two messages appear below.
  host.answer(Answer::No);
  EXPECT_FALSE(editor.convertMillimetresToPixels(host, "Kovanta"));
  EXPECT_EQ(editor.pixelTexts(), MeasureTexts{});
  EXPECT_EQ(flagsOf(editor), (Flags{false, false, false}));

  host.answer(Answer::Yes);
  EXPECT_TRUE(editor.convertMillimetresToPixels(host, "Kovanta"));
  EXPECT_EQ(editor.pixelTexts(), a4px);
  EXPECT_EQ(editor.millimetreTexts(), a4mm);
  EXPECT_EQ(flagsOf(editor), (Flags{true, true, false}));

  ASSERT_EQ(host.messages.size(), 2u);
  for (const test::RecordedMessage& m : host.messages) {
    EXPECT_EQ(
        m.text,
        "ピクセル寸法欄のデータが全て上書きされます。\nｍｍからピクセルへ計算して宜しいですか？");
    EXPECT_EQ(m.caption, "Kovanta");
    EXPECT_EQ(m.buttons, Buttons::YesNo);
  }

  // Again: it asks again, the values come out the same and, since no text
  // really changes, nothing counts as modified.
  editor.shown();
  // Every pixel text is rewritten with the same value, so, as with the same-text event, no flag is
  // raised.
  host.answer(Answer::Yes);
  EXPECT_TRUE(editor.convertMillimetresToPixels(host, "Kovanta"));
  EXPECT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(editor.pixelTexts(), a4px);
  EXPECT_EQ(flagsOf(editor), (Flags{false, false, false}));
  EXPECT_TRUE(host.allAnswersUsed());
}

TEST(EditorState, PositionOnlyConversionMarksNoGeometry) {
  FrameEditorState editor;
  MeasureTexts mm;
  mm.fill("0");
  typeMillimetres(editor, mm);
  test::ScriptedHost host;
  host.answer(Answer::Yes);
  editor.convertMillimetresToPixels(host, "");
  // saved clears settings and raises the offer flag, while geometry stays set from the conversion
  // of the zero frame.
  editor.saved("/frames/zero.ini");  // geometryModified stays set through a save
  ASSERT_EQ(flagsOf(editor), (Flags{false, true, true}));
  editor.shown();

  // Only a caption position differs from the earlier result: (10 * 300 * 10 + 127) / 254 = 118, so
  // settings is raised and geometry is not.
  editor.setText(F::TitleXMm, "10");
  host.answer(Answer::Yes);
  editor.convertMillimetresToPixels(host, "");
  EXPECT_EQ(editor.text(F::TitleXPixels), "118");
  EXPECT_EQ(flagsOf(editor), (Flags{true, false, false}));
}

TEST(EditorState, LoadedMillimetresDoNotConvertBack) {
  MeasureValues pixels{};
  pixels[index(M::FrameWidth)] = 3543;
  pixels[index(M::WindowWidth)] = 3543;
  FrameEditorState editor;
  editor.loadAccepted("/frames/wide.ini", pixels);
  // 3543 * 254 / 10 = 89992 and 89992 / 300 = 299 mm.
  EXPECT_EQ(editor.text(F::FrameWidthMm), "299");
  test::ScriptedHost host;
  host.answer(Answer::Yes);
  editor.convertMillimetresToPixels(host, "");
  // Converting 299 mm back gives 897127 / 254 = 3531, so the round trip loses 12 pixels. The
  // window stays level with the frame because both margins are 0.
  EXPECT_EQ(editor.text(F::FrameWidthPixels), "3531");
  EXPECT_EQ(editor.text(F::WindowWidthPixels), "3531");
}

TEST(EditorState, CaptionPositionWritesItsFourFields) {
  FrameEditorState editor;
  // Pixel texts are written as given, with millimetres truncated from them: 100 * 254 / 10 = 2540
  // and 2540 / 300 = 8.
  editor.setCaptionPosition(CaptionKind::Title, 1240, 100);
  EXPECT_EQ(editor.text(F::TitleXMm), "104");
  EXPECT_EQ(editor.text(F::TitleXPixels), "1240");
  EXPECT_EQ(editor.text(F::TitleYMm), "8");
  EXPECT_EQ(editor.text(F::TitleYPixels), "100");
  editor.setCaptionPosition(CaptionKind::Date, 12, 2480);
  EXPECT_EQ(editor.text(F::DateXMm), "1");
  EXPECT_EQ(editor.text(F::DateXPixels), "12");
  EXPECT_EQ(editor.text(F::DateYMm), "209");
  EXPECT_EQ(editor.text(F::DateYPixels), "2480");
  // 11 px gives 254 / 300 = 0 mm, so the two texts of one caption can disagree.
  editor.setCaptionPosition(CaptionKind::Other, 0, 11);
  EXPECT_EQ(editor.text(F::OtherXMm), "0");
  EXPECT_EQ(editor.text(F::OtherXPixels), "0");
  EXPECT_EQ(editor.text(F::OtherYMm), "0");
  EXPECT_EQ(editor.text(F::OtherYPixels), "11");
  // Caption drags count as a settings change but never as geometry, whatever the values.
  EXPECT_EQ(flagsOf(editor), (Flags{true, false, false}));
}

TEST(EditorState, DiagramSizesComeFromThePixelFields) {
  FrameEditorState editor;
  // With every pixel field empty, each size reads 0.
  const FrameDiagramSizes none = frameDiagramSizes(editor);
  EXPECT_EQ(none.frameWidth, 0);
  EXPECT_EQ(none.photoHeight, 0);
  editor.loadAccepted("/frames/a4.ini", kA4Pixels);
  const FrameDiagramSizes s = frameDiagramSizes(editor);
  EXPECT_EQ(s.frameWidth, 2480);
  EXPECT_EQ(s.frameHeight, 3508);
  EXPECT_EQ(s.leftMargin, 118);
  EXPECT_EQ(s.topMargin, 236);
  // The photo size is read from the window width and height fields.
  EXPECT_EQ(s.photoWidth, 2244);
  EXPECT_EQ(s.photoHeight, 2918);
}

}  // namespace
}  // namespace kov
