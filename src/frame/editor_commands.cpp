/*
 * Carries out the frame settings editor's commands against the session: the main window state, the
 * dialog values with the caption store, and the host for messages and file dialogs. A load reads
 * the frame file, hands its values to the holders, checks it, then fills the editor and redraws
 * the main window. A save checks the pixel fields, writes the frame file from the editor and the
 * caption store, writes the frame image beside it, and marks the editor saved. On closing, the
 * editor's modified flags decide which questions are asked and which file the main window loads
 * afterwards.
 */
#include "frame/editor_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/messages.h"
#include "app/session.h"
#include "document/frame_check.h"
#include "document/frame_file.h"
#include "frame/editor_input_check.h"
#include "frame/editor_state.h"
#include "frame/frame_diagram.h"
#include "frame/frame_holders.h"
#include "frame/frame_load.h"
#include "frame/frame_preview.h"
#include "imagefiles/bmp_codec.h"
#include "photo/compose.h"
#include "pipeline/plain_stretch.h"
#include "system/file_util.h"
#include "system/host.h"
#include "system/path_names.h"

namespace kov {

namespace {

constexpr int kNewTitleFontHeight = -64;
constexpr int kCaptionDialogMinWidth = 811;
constexpr int kCaptionDialogMinHeight = 720;
constexpr int kCaptionPreviewMaxSide = 1200;

// The comparison is case-sensitive, so a name ending in ".INI" sends the user back to the save
// dialog.
bool endsWithIni(const std::string& path) {
  return path.size() >= 4 && path.compare(path.size() - 4, 4, ".ini") == 0;
}

// The frame image belonging to a frame file: its folder, its base name, ".bmp".
std::string frameImagePathFor(const std::string& framePath) {
  return joinPath(folderOf(framePath), baseName(framePath) + ".bmp");
}

// The initialisation is positional, so this order must follow the members of MeasureValues.
MeasureValues measuresOf(const FrameDefinition& f) {
  return {f.frameWidth,
          f.frameHeight,
          f.rightWidth,
          f.bottomHeight,
          f.leftWidth,
          f.photoWidth,
          f.photoHeight,
          f.topHeight,
          f[CaptionKind::Title].positionX,
          f[CaptionKind::Title].positionY,
          f[CaptionKind::Date].positionX,
          f[CaptionKind::Date].positionY,
          f[CaptionKind::Other].positionX,
          f[CaptionKind::Other].positionY};
}

// The eight sizes go into the file as field texts and the caption positions as numbers. Other's X
// and Y are set only when their fields hold text; otherwise the file gets whatever
// FrameFileContents starts with.
FrameFileContents contentsOf(const FrameEditorState& editor, const DialogValues& dialogs) {
  using M = Measure;
  FrameFileContents c;
  const M sizes[8] = {M::FrameWidth, M::FrameHeight, M::WindowWidth, M::WindowHeight,
                      M::LeftMargin, M::RightMargin, M::TopMargin,   M::BottomMargin};
  for (std::size_t i = 0; i < 8; ++i) c.sizeTexts[i] = editor.text(pixelField(sizes[i]));
  c.titleX = editor.pixelValue(M::TitleX);
  c.titleY = editor.pixelValue(M::TitleY);
  c.dateX = editor.pixelValue(M::DateX);
  c.dateY = editor.pixelValue(M::DateY);
  if (!editor.text(pixelField(M::OtherX)).empty()) c.otherX = editor.pixelValue(M::OtherX);
  if (!editor.text(pixelField(M::OtherY)).empty()) c.otherY = editor.pixelValue(M::OtherY);
  const CaptionStore& store = dialogs.captionStore;
  for (std::size_t i = 0; i < 3; ++i) {
    const CaptionSettings& held = store.captions[i];
    CaptionItem& item = c.captions[i];
    item.text = held.text;
    item.font = held.font;
    item.angle = angleValue(held.angleText);
    item.vertical = store.vertical(CaptionKind(i));
  }
  c.lineSpacing = store.lineSpacing.position();
  c.referencePosition = dialogs.trimmingReference;
  return c;
}

// The frame file written whole, or a box that says where and why it was not.
bool writeDesign(Session& session, const FrameEditorState& editor, const std::string& path) {
  // errno is read right after the failing step, before the message text is built, because building
  // strings may change it. A read-only file is never opened for writing.
  int error = 0;
  if (fileReadOnly(path)) {
    error = errno;  // kept, as the user or the file system marked it
  } else {
    if (writeFrameFile(path, contentsOf(editor, session.dialogs))) return true;
    error = errno;
  }
  const std::string text =
      std::string(kSaveFailedMessage) + "\n" + path + "\n" + fileErrorText(error);
  session.host.message(text, session.state.windowCaption, Buttons::Ok, Icon::Warning);
  return false;
}

// A frame image that cannot be drawn or written is left out; the frame file stands.
void writeFrameImage(const FrameEditorState& editor, const std::string& path) {
  WorkImage picture;
  // The result of writeBmpFile is ignored, so a failed image write shows no message.
  if (drawFrameDiagram(picture, frameDiagramSizes(editor))) (void)writeBmpFile(path, picture);
}

void resetCaptions(DialogValues& dialogs) {
  CaptionStore& store = dialogs.captionStore;
  for (std::size_t i = 0; i < 3; ++i) {
    CaptionSettings& caption = store.captions[i];
    // Only the title gets the default text and the set font height; Date and Other are emptied.
    caption.text = i == 0 ? kDefaultTitleText : "";
    caption.angleText.clear();
    caption.font = FontHolder{};
    if (i == 0) caption.font.height = kNewTitleFontHeight;
  }
  store.titleVertical = false;
  store.dateOtherVertical = false;
  // The dialog's line spacing goes back to the one in the general settings.
  store.lineSpacing.setPosition(dialogs.settings.lineSpacing().position());
}

}  // namespace

bool loadIntoEditor(Session& session, FrameEditorState& editor, const std::string& path) {
  auto& [state, dialogs, host] = session;
  if (!fileExists(path)) return false;
  const FrameReadResult read = readFrameFile(path, FrameContext::EditorLoad, host);
  if (read.status != FrameReadStatus::Ok) return false;
  // The holders receive the file's values before the check. A file that fails the check below has
  // therefore already replaced them, while the editor's fields keep their old contents.
  handFrameToHolders(read.definition, FrameContext::EditorLoad, dialogs, state);
  const std::string errors = checkFrame(read.definition, FrameContext::EditorLoad);
  if (!errors.empty()) {
    host.message(withPathAndReason(errors, path), "", Buttons::Ok, Icon::None);
    return false;
  }
  // Only a file that passed the check reaches the editor's fields.
  editor.loadAccepted(path, measuresOf(read.definition));
  // Without a frame of its own the main window has nothing to draw the captions on
  // (each caption preview would only complain about the frame size).
  if (state.frame.width > 0 && state.frame.height > 0) applyFrameToWindow(session);
  return true;
}

void frameEditorShown(Session& session, FrameEditorState& editor) {
  // The result is not used: the editor is marked shown whether or not the load was accepted.
  if (!session.state.frameFilePath.empty())
    (void)loadIntoEditor(session, editor, session.state.frameFilePath);
  editor.shown();
}

void newFrameDesign(Session& session, FrameEditorState& editor) {
  if (session.host.message(kNewDesignQuestion, session.state.windowCaption, Buttons::YesNo,
                           Icon::Question) != Answer::Yes)
    return;
  // Only a Yes answer reaches the reset.
  editor.newDesign();
  resetCaptions(session.dialogs);
  session.dialogs.trimmingReference = TrimmingReference::Top;
}

void loadFrameDesign(Session& session, FrameEditorState& editor) {
  const std::string path = chooseFrameFile(session.state, session.host);
  if (path.empty()) return;
  (void)loadIntoEditor(session, editor, path);
  // Called after the load whether or not the load was accepted.
  editor.loadFinished();
}

bool saveFrameDesignAs(Session& session, FrameEditorState& editor) {
  auto& [state, dialogs, host] = session;
  // The fields are checked before the file dialog opens, so bad input never prompts for a file
  // name.
  if (!checkEditorInput(editor.pixelTexts(), host)) return false;
  FileDialog dialog;
  dialog.kind = FileDialog::Kind::Save;
  dialog.title = "設定の保存";
  dialog.initialFolder = state.places.frameFolder;
  dialog.filter = "ini files (*.ini)|*.ini|All files (*.*)|*.*";
  dialog.askBeforeReplacing = true;
  std::string target;
  for (;;) {
    const std::optional<std::string> chosen = host.chooseFile(dialog);
    // Cancelling the dialog returns false with nothing written.
    if (!chosen) return false;
    if (endsWithIni(*chosen)) {
      target = *chosen;
      break;
    }
    // Proposed again as ".ini", in the folder the user had gone to.
    const std::string folder = folderOf(*chosen);
    if (!folder.empty())
      dialog.initialFolder = endsWithSeparator(folder) ? folder : folder + kPathSeparator;
    dialog.fileName = baseName(*chosen) + ".ini";
  }

  // Decided before writeDesign and editor.saved change anything. For example, saving to the same
  // path with unchanged geometry writes no new image.
  const bool newImage = target != state.frameFilePath || editor.geometryModified();
  if (!writeDesign(session, editor, target)) return false;
  const std::string imagePath = frameImagePathFor(target);
  // keepFrameImage spares only an image that already exists; a missing image is drawn anyway.
  if (newImage && !(editor.keepFrameImage() && fileExists(imagePath)))
    writeFrameImage(editor, imagePath);
  editor.saved(target);
  host.message(kSavedMessage, "", Buttons::Ok, Icon::None);
  return true;
}

bool saveFrameDesign(Session& session, FrameEditorState& editor) {
  if (!checkEditorInput(editor.pixelTexts(), session.host)) return false;
  // With no file in hand, the command becomes a save-as, which runs the check again.
  if (editor.editedFramePath().empty()) return saveFrameDesignAs(session, editor);
  const std::string target = editor.editedFramePath();
  if (!writeDesign(session, editor, target)) return false;
  // Unlike in save-as, keepFrameImage here skips the image whether or not the image file exists.
  if (editor.geometryModified() && !editor.keepFrameImage())
    writeFrameImage(editor, frameImagePathFor(target));
  editor.saved(target);
  session.host.message(kOverwrittenMessage, "", Buttons::Ok, Icon::None);
  return true;
}

bool prepareCaptionDialog(Session& session, const FrameEditorState& editor, int mainWindowWidth,
                          int mainWindowHeight, CaptionDialogOpening& opening) {
  const MainWindowState& state = session.state;
  if (!checkEditorInput(editor.pixelTexts(), session.host)) return false;
  // Each side follows the main window's size less a fixed amount, but never drops below its
  // minimum.
  opening.dialogWidth = std::max(mainWindowWidth - 134, kCaptionDialogMinWidth);
  opening.dialogHeight = std::max(mainWindowHeight - 25, kCaptionDialogMinHeight);

  // The frame fitted into the dialog's preview area, which has the main window's size.
  const std::int64_t availableWidth =
      std::min(state.controls.previewAreaWidth - 20, kCaptionPreviewMaxSide);
  const std::int64_t availableHeight =
      std::min(state.controls.previewAreaHeight - 20, kCaptionPreviewMaxSide);
  const std::int64_t w = editor.pixelValue(Measure::FrameWidth);
  const std::int64_t h = editor.pixelValue(Measure::FrameHeight);
  opening.previewWidth = 0;
  opening.previewHeight = 0;
  // A frame without width or height fits nowhere (and would divide by zero).
  if (w > 0 && h > 0 && availableWidth > 0 && availableHeight > 0) {
    // The aspect ratios are compared by cross-multiplying in 64 bits, which needs no division. A
    // 2000 x 1200 frame in a 1000 x 900 area gives 1200000 < 1800000, so the width fills 1000 and
    // the height becomes 1200 * 1000 / 2000 = 600.
    if (h * availableWidth < w * availableHeight) {
      opening.previewWidth = int(availableWidth);
      opening.previewHeight = int(h * availableWidth / w);
    } else {
      opening.previewWidth = int(w * availableHeight / h);
      opening.previewHeight = int(availableHeight);
    }
  }
  // With no fit, the picture is 0 x 0 and the diagram is not drawn.
  opening.framePicture.reset(opening.previewWidth, opening.previewHeight);
  opening.framePicture.fill(kWhite);
  WorkImage diagram;
  // A failed diagram draw leaves the picture plain white.
  if (!opening.framePicture.empty() && drawFrameDiagram(diagram, frameDiagramSizes(editor)))
    plainStretch(diagram, opening.framePicture);
  return true;
}

bool frameEditorMayClose(Session& session, FrameEditorState& editor) {
  auto& [state, dialogs, host] = session;
  std::string_view question;
  // Modified settings bring the save question first. Otherwise a save already made is offered for
  // applying. Otherwise the editor closes with no question.
  if (editor.settingsModified()) {
    const Answer save = host.message(kSaveBeforeClosingQuestion, state.windowCaption,
                                     Buttons::YesNoCancel, Icon::Question);
    if (save == Answer::Cancel) return false;
    if (save == Answer::No) return true;       // the editor's captions stay in effect
    (void)saveFrameDesignAs(session, editor);  // cancelled or refused: closing goes on
    question = kApplyQuestion;
  } else if (editor.offerToApply()) {
    question = kApplySavedQuestion;
  } else {
    return true;
  }
  // Yes takes the edited file; No puts back the main window's own captions,
  // trimming and line spacing. An empty or missing path lets the user choose.
  const bool apply =
      host.message(question, state.windowCaption, Buttons::YesNo, Icon::Question) == Answer::Yes;
  const std::string path = apply ? editor.editedFramePath() : state.frameFilePath;
  // Only an Ok load is applied to the window. Any other result leaves the window as it was, and
  // the editor still closes.
  if (loadFrameIntoWindow(session, path) == FrameLoadResult::Ok) applyFrameToWindow(session);
  return true;
}

void frameSettingsCommand(Session& session, const std::function<void()>& showEditor) {
  auto& [state, dialogs, host] = session;
  // The question comes only when captions were changed temporarily; any answer but Yes leaves the
  // editor unopened.
  if (state.captionsChangedTemporarily &&
      host.message(kDiscardTemporaryCaptionsQuestion, state.windowCaption, Buttons::YesNo,
                   Icon::Question) != Answer::Yes)
    return;
  showEditor();
  // Cleared after the modal editor returns, whatever happened in it.
  state.captionsChangedTemporarily = false;
  // While a redraw is running, the busy flag makes this one skip its redraw.
  if (state.busy) return;
  state.busy = true;
  // The editor may have changed the captions the outputs will use (kept when it closed
  // without saving): the preview shows them.
  if (state.frameSelected()) {
    // Without photos, only the caption previews are redrawn; with photos, the whole photo preview
    // is. With no frame selected, nothing is redrawn.
    if (state.photos.paths.empty())
      redrawCaptionPreviews(session, 3);
    else
      refreshPhotoPreview(session);
  }
  state.busy = false;
}

}  // namespace kov
