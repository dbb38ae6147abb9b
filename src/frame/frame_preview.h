#pragma once
// Showing the frame in force: the frame image on the preview, the three caption
// images over it at their anchors, and then the current photo in the frame.

#include <string_view>

namespace kov {

class Host;
struct Session;
struct DialogValues;
struct MainWindowState;

// Stands for an empty caption text on the preview, so the caption can still be found and moved.
inline constexpr std::string_view kEmptyCaptionPlaceholder = "[　　]";

// The frame image (a TGA frame blended over black) and the caption images,
// drawn and placed.
void drawFramePreview(Session& session);

// The caption images drawn again for the photo on screen when their texts have placeholders
// to fill in (else they stay as they are).
void showPhotoCaptions(Session& session);
// The photo held composed at preview size and shown, with its captions.
void refreshPhotoPreview(Session& session);
// The caption images taken off the preview while a picture with its captions drawn in (an
// output) is on show, and drawn again, for the photo held, when it is the photo's turn again.
void hideCaptionPreviews(Session& session);
void showCaptionPreviews(Session& session);
// The frame preview, then the current photo in it.
void applyFrameToWindow(Session& session);

// The first `count` caption previews (Title, Date, Other) drawn again with their
// texts as they are (no placeholder), where they lie.
void redrawCaptionPreviews(Session& session, int count);
// The faces standing in for the frame's caption faces where those are not installed, said with
// the frame file once as a frame is loaded (again when another frame or other faces come).
void tellReplacedFaces(Session& session);
// "枠選択": always asks for the frame file, then applies whatever is in force.
void selectFrameCommand(Session& session);

}  // namespace kov
