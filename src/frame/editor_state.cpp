/*
 * Keeps the frame editor's 29 field texts and its change flags, and maps each Measure to its
 * millimetre and pixel fields through kMeasureFields. Apart from the constructor's resolution
 * default, every write goes through setText, whether it is typed or comes from loadAccepted,
 * newDesign, setCaptionPosition or the conversion. setText raises settingsModified and, for the
 * first sixteen fields, geometryModified. shown, loadFinished, newDesign and saved then clear
 * flags and decide whether applying is offered. Pixel texts feed frameDiagramSizes and millimetre
 * texts feed the conversion, both parsed by fieldInteger, so an empty field counts as 0.
 */
#include "frame/editor_state.h"

#include <utility>

#include "system/host.h"

namespace kov {

namespace {

struct MeasureFields {
  EditorField millimetres, pixels;
};

// Indexed by Measure; the controls' numbering is not in measure order.
constexpr MeasureFields kMeasureFields[kMeasureCount] = {
    {EditorField::FrameWidthMm, EditorField::FrameWidthPixels},
    {EditorField::FrameHeightMm, EditorField::FrameHeightPixels},
    {EditorField::RightMarginMm, EditorField::RightMarginPixels},
    {EditorField::BottomMarginMm, EditorField::BottomMarginPixels},
    {EditorField::LeftMarginMm, EditorField::LeftMarginPixels},
    {EditorField::WindowWidthMm, EditorField::WindowWidthPixels},
    {EditorField::WindowHeightMm, EditorField::WindowHeightPixels},
    {EditorField::TopMarginMm, EditorField::TopMarginPixels},
    {EditorField::TitleXMm, EditorField::TitleXPixels},
    {EditorField::TitleYMm, EditorField::TitleYPixels},
    {EditorField::DateXMm, EditorField::DateXPixels},
    {EditorField::DateYMm, EditorField::DateYPixels},
    {EditorField::OtherXMm, EditorField::OtherXPixels},
    {EditorField::OtherYMm, EditorField::OtherYPixels},
};

// Must follow EditorField's order, because editorFieldName indexes it by the field's value;
// DateYPixels comes before DateYMm in both.
constexpr std::string_view kFieldNames[kEditorFieldCount] = {
    "FrameWidthMm",      "FrameWidthPixels",   "FrameHeightMm",
    "FrameHeightPixels", "RightMarginMm",      "RightMarginPixels",
    "BottomMarginMm",    "BottomMarginPixels", "LeftMarginMm",
    "LeftMarginPixels",  "WindowWidthMm",      "WindowWidthPixels",
    "WindowHeightMm",    "WindowHeightPixels", "TopMarginMm",
    "TopMarginPixels",   "Resolution",         "TitleXMm",
    "TitleYMm",          "TitleXPixels",       "TitleYPixels",
    "DateXMm",           "DateXPixels",        "DateYPixels",
    "DateYMm",           "OtherXMm",           "OtherYMm",
    "OtherXPixels",      "OtherYPixels",
};

constexpr std::string_view kConvertQuestion =
    "ピクセル寸法欄のデータが全て上書きされます。\nｍｍからピクセルへ計算して宜しいですか？";

}  // namespace

std::string_view editorFieldName(EditorField field) { return kFieldNames[std::size_t(field)]; }
EditorField millimetreField(Measure m) { return kMeasureFields[index(m)].millimetres; }
EditorField pixelField(Measure m) { return kMeasureFields[index(m)].pixels; }
// Relies on the enum order: the sixteen frame, margin and window fields come first, so Resolution
// and the caption positions compare greater.
bool isGeometryField(EditorField field) { return field <= EditorField::TopMarginPixels; }

FrameEditorState::FrameEditorState() {
  // Written directly, not through setText, so construction raises no flag.
  m_fields[std::size_t(EditorField::Resolution)] = std::to_string(kDefaultResolution);
}

void FrameEditorState::setText(EditorField field, std::string text) {
  std::string& current = m_fields[std::size_t(field)];
  if (current == text) return;  // as an edit control: no change, no change event
  current = std::move(text);
  if (field == EditorField::Resolution) return;  // read-only, no handler
  m_settingsModified = true;
  if (isGeometryField(field)) m_geometryModified = true;
}

MeasureTexts FrameEditorState::millimetreTexts() const {
  MeasureTexts texts;
  for (std::size_t i = 0; i < kMeasureCount; ++i) texts[i] = text(kMeasureFields[i].millimetres);
  return texts;
}

MeasureTexts FrameEditorState::pixelTexts() const {
  MeasureTexts texts;
  for (std::size_t i = 0; i < kMeasureCount; ++i) texts[i] = text(kMeasureFields[i].pixels);
  return texts;
}

// Each setText that changes a text raises the flags, and loadFinished clears them. Millimetres are
// derived by truncation, e.g. 100 pixels at 96 dpi give 100*254/10 = 2540, then 2540/96 = 26.
void FrameEditorState::loadAccepted(std::string path, const MeasureValues& pixels) {
  m_editedFramePath = std::move(path);
  const int dpi = resolution();
  for (std::size_t i = 0; i < kMeasureCount; ++i) {
    setText(kMeasureFields[i].pixels, std::to_string(pixels[i]));
    setText(kMeasureFields[i].millimetres, std::to_string(pixelsToMillimetres(pixels[i], dpi)));
  }
}

void FrameEditorState::shown() {
  m_settingsModified = false;
  m_geometryModified = false;
  m_offerToApply = false;
}

void FrameEditorState::loadFinished() {
  m_settingsModified = false;
  m_geometryModified = false;
  m_offerToApply = true;
}

// Resolution keeps its text; the setText calls below raise the flags, which the lines after the
// loop clear again.
void FrameEditorState::newDesign() {
  for (const MeasureFields& f : kMeasureFields) {
    setText(f.millimetres, {});
    setText(f.pixels, {});
  }
  m_editedFramePath.clear();
  m_settingsModified = false;
  m_geometryModified = false;
  m_offerToApply = true;
}

// geometryModified is left as it was.
void FrameEditorState::saved(std::string path) {
  m_editedFramePath = std::move(path);
  m_settingsModified = false;
  m_offerToApply = true;
}

void FrameEditorState::setCaptionPosition(CaptionKind caption, int x, int y) {
  // Indexed by CaptionKind's value, so the values 0, 1 and 2 must be Title, Date and Other in that
  // order.
  static constexpr Measure kX[] = {Measure::TitleX, Measure::DateX, Measure::OtherX};
  static constexpr Measure kY[] = {Measure::TitleY, Measure::DateY, Measure::OtherY};
  const int dpi = resolution();
  const Measure mx = kX[std::size_t(caption)];
  const Measure my = kY[std::size_t(caption)];
  // Caption positions are not geometry fields, so only settingsModified can rise here.
  setText(millimetreField(mx), std::to_string(pixelsToMillimetres(x, dpi)));
  setText(pixelField(mx), std::to_string(x));
  setText(millimetreField(my), std::to_string(pixelsToMillimetres(y, dpi)));
  setText(pixelField(my), std::to_string(y));
}

bool FrameEditorState::convertMillimetresToPixels(Host& host, std::string_view windowCaption) {
  // A No leaves every field untouched and returns false.
  if (host.message(kConvertQuestion, windowCaption, Buttons::YesNo, Icon::None) != Answer::Yes)
    return false;
  // Empty millimetre fields count as 0, and the window width and height are then recomputed as
  // frame size minus margins; e.g. 10 mm at 96 dpi gives 10*96*10+127 = 9727, and 9727/254 = 38
  // pixels.
  MeasureTexts pixels = convertMillimetreTexts(millimetreTexts(), resolution());
  for (std::size_t i = 0; i < kMeasureCount; ++i)
    setText(kMeasureFields[i].pixels, std::move(pixels[i]));
  return true;
}

// Empty or unreadable pixel fields give 0, which drawFrameDiagram refuses for the frame and window
// sizes.
FrameDiagramSizes frameDiagramSizes(const FrameEditorState& editor) {
  return {editor.pixelValue(Measure::FrameWidth),  editor.pixelValue(Measure::FrameHeight),
          editor.pixelValue(Measure::LeftMargin),  editor.pixelValue(Measure::TopMargin),
          editor.pixelValue(Measure::WindowWidth), editor.pixelValue(Measure::WindowHeight)};
}

}  // namespace kov
