#pragma once
// The temporary caption change: other caption texts for the following previews
// and outputs, written to no file. The next frame file read brings the file's
// texts back. The dialog's three fields are DialogValues::temporaryCaptionTexts.

#include <string>

namespace kov {

struct Session;
class FrameEditorState;

// Opening the dialog: its fields refilled from the captions' texts. False while
// a command runs, whose pictures the redrawing would overwrite half-way.
bool openTemporaryCaptions(Session& session);

// "プレビュー更新": the fields become the captions' texts, and the caption images
// and the preview are drawn again. A temporary change is no edit of the frame
// design, so the editor (none while there is none) is left unmodified.
void applyTemporaryCaptions(Session& session, FrameEditorState* editor);

// The name list at `path` becomes the one the captions' {名簿:...} take, and is kept in kov.ini;
// one that cannot be read is said, naming it and why, and the list in force stays. True when
// it was read.
bool useNameList(Session& session, const std::string& path);

// "名簿...": a name list (CSV) chosen with the file dialog, which starts in the photo folder, and
// used; the previews show the captions filled in from it.
void chooseNameList(Session& session);
// "名簿を外す": no name list any more, nor in kov.ini; {名簿:...} is then filled in with nothing.
void dropNameList(Session& session);

// The dialog closed: the main window remembers the change, whether or not a
// text changed, so that opening the frame editor asks first.
void temporaryCaptionsClosed(Session& session);

}  // namespace kov
