#pragma once
// The frame settings editor's commands: showing it, a new design, loading,
// saving (under a new name or over the file in hand), preparing the caption
// settings, closing, and opening it from the main window. The dialog only
// calls these and shows the editor model and the dialog values afterwards.

#include <functional>
#include <string>
#include <string_view>

#include "pixels/work_image.h"

namespace kov {

struct Session;
class FrameEditorState;

inline constexpr std::string_view kNewDesignQuestion =
    "新規作成して宜しいですか？\n入力データが全て初期化されます。";
inline constexpr std::string_view kSavedMessage = "保存しました。";
inline constexpr std::string_view kOverwrittenMessage = "上書き保存しました。";
inline constexpr std::string_view kSaveFailedMessage = "保存できませんでした。";
inline constexpr std::string_view kSaveBeforeClosingQuestion = "設定を保存して閉じますか？";
inline constexpr std::string_view kApplyQuestion = "設定を反映しますか？";
inline constexpr std::string_view kApplySavedQuestion = "保存した設定を反映しますか？";
inline constexpr std::string_view kDiscardTemporaryCaptionsQuestion =
    "文字列が一時的に変更されています。設定画面を開くと変更が無効になりますが続行して宜しいですか"
    "？";

// Each showing: the main window's frame file loaded into the editor, no change yet.
void frameEditorShown(Session& session, FrameEditorState& editor);
// The editor's load of a file: nothing when it does not exist; otherwise the
// values go to their holders, and when the check passes the fields are filled
// and the main window redraws with the file's captions. True when accepted.
bool loadIntoEditor(Session& session, FrameEditorState& editor, const std::string& path);

// "新規作成": asks, then empties the measures and resets the captions and trimming.
void newFrameDesign(Session& session, FrameEditorState& editor);
// "読み込み": the file dialog (again until the name ends in ".ini"), then the load.
void loadFrameDesign(Session& session, FrameEditorState& editor);
// "新規保存": the check, the save dialog (again until the name ends in ".ini"), the
// frame file and its frame image. True when the frame file was written.
bool saveFrameDesignAs(Session& session, FrameEditorState& editor);
// "上書き保存": the check, then over the file in hand ("新規保存" when there is none).
bool saveFrameDesign(Session& session, FrameEditorState& editor);

// What the caption settings dialog is opened with: its size, its frame
// picture's size and the frame picture (the plain frame image stretched to it).
struct CaptionDialogOpening {
  int dialogWidth = 0;
  int dialogHeight = 0;
  int previewWidth = 0;
  int previewHeight = 0;
  WorkImage framePicture;
};
// "文字列設定" before the caption dialog opens: the check, then the sizes for the
// main window's current size. False when the check failed (its messages shown).
bool prepareCaptionDialog(Session& session, const FrameEditorState& editor, int mainWindowWidth,
                          int mainWindowHeight, CaptionDialogOpening& opening);

// Closing the editor (its button, the close box): the questions, a save when
// asked for, and what the main window loads then. False: the editor stays open.
bool frameEditorMayClose(Session& session, FrameEditorState& editor);

// The main window's "設定": the question about temporary captions, the editor
// shown modally by `showEditor`, then the photo redrawn in the main window.
void frameSettingsCommand(Session& session, const std::function<void()>& showEditor);

}  // namespace kov
