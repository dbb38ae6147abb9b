#pragma once
// The frame settings editor as a model: its measure fields (named after the
// dialog's controls), the resolution, the file last loaded or saved and the
// three change flags. The dialog only shows this model and forwards edits.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/dialog_values.h"
#include "frame/editor_measures.h"
#include "frame/frame_diagram.h"

namespace kov {

class Host;

// The 28 measure fields and the resolution field, in the dialog's control
// order (Edit1 to Edit31, without Edit18 and Edit22).
enum class EditorField {
  FrameWidthMm,
  FrameWidthPixels,
  FrameHeightMm,
  FrameHeightPixels,
  RightMarginMm,
  RightMarginPixels,
  BottomMarginMm,
  BottomMarginPixels,
  LeftMarginMm,
  LeftMarginPixels,
  WindowWidthMm,
  WindowWidthPixels,
  WindowHeightMm,
  WindowHeightPixels,
  TopMarginMm,
  TopMarginPixels,
  Resolution,
  TitleXMm,
  TitleYMm,
  TitleXPixels,
  TitleYPixels,
  DateXMm,
  DateXPixels,
  DateYPixels,
  DateYMm,
  OtherXMm,
  OtherYMm,
  OtherXPixels,
  OtherYPixels,
};
inline constexpr std::size_t kEditorFieldCount = 29;

std::string_view editorFieldName(EditorField field);  // "FrameWidthMm", for messages in tests
EditorField millimetreField(Measure m);
EditorField pixelField(Measure m);
// The frame, its margins and the window, in mm and pixels.
bool isGeometryField(EditorField field);

class FrameEditorState {
 public:
  FrameEditorState();

  const std::string& text(EditorField field) const { return m_fields[std::size_t(field)]; }
  // Typing and the program's own writes alike: a text that really changes runs
  // the field's change handler (geometry fields mark the geometry too).
  void setText(EditorField field, std::string text);

  int resolution() const { return resolutionFromText(text(EditorField::Resolution)); }
  MeasureTexts millimetreTexts() const;
  MeasureTexts pixelTexts() const;
  int pixelValue(Measure m) const { return fieldInteger(text(pixelField(m))); }

  const std::string& editedFramePath() const { return m_editedFramePath; }
  bool settingsModified() const { return m_settingsModified; }
  bool geometryModified() const { return m_geometryModified; }
  bool offerToApply() const { return m_offerToApply; }
  // "枠画像を上書きしない": saving keeps a frame image that exists. Changes no flag.
  bool keepFrameImage() const { return m_keepFrameImage; }
  void setKeepFrameImage(bool keep) { m_keepFrameImage = keep; }

  // An accepted load: remembers the file and fills every measure from its
  // pixels, the millimetres at the editor's resolution.
  void loadAccepted(std::string path, const MeasureValues& pixels);
  void shown();                  // after the showing's load: nothing changed yet
  void loadFinished();           // "読み込み", accepted or rejected
  void newDesign();              // "新規作成": empties the 28 measure fields
  void saved(std::string path);  // "新規保存" or "上書き保存" written
  void captionSettingChanged() { m_settingsModified = true; }
  void temporaryCaptionsApplied() { m_settingsModified = false; }
  // A caption dragged to (x, y) frame pixels: its four fields.
  void setCaptionPosition(CaptionKind caption, int x, int y);

  // The conversion button: asks first; Yes writes all fourteen pixel fields.
  bool convertMillimetresToPixels(Host& host, std::string_view windowCaption);

 private:
  std::string m_fields[kEditorFieldCount];
  std::string m_editedFramePath;
  bool m_settingsModified = false;
  bool m_geometryModified = false;
  bool m_offerToApply = false;
  bool m_keepFrameImage = false;
};

// The frame image's sizes from the pixel fields (0 where a field is empty).
FrameDiagramSizes frameDiagramSizes(const FrameEditorState& editor);

}  // namespace kov
