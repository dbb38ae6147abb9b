#pragma once
// The caption settings dialog's arithmetic: drawing its three caption images
// over the frame picture, where they sit when it opens and after a redraw, and
// what a drag of one of them writes into the frame editor. Positions are on the
// frame picture (the scroll area's content), so scrolling never enters here.

#include <array>
#include <optional>
#include <string>

#include "app/dialog_values.h"
#include "pixels/work_image.h"

namespace kov {

struct Session;
class FrameEditorState;

struct PicturePoint {
  int x = 0;
  int y = 0;
  bool operator==(const PicturePoint&) const = default;
};

// What an empty caption shows in the dialog (never on an output).
inline constexpr std::string_view kEmptyCaptionStandIn = "[　　]";

// The three caption images (Title, Date, Other) for a frame picture
// `framePictureWidth` wide, from the captions and the editor's frame size.
void drawCaptionDialogImages(Session& session, const FrameEditorState& editor,
                             int framePictureWidth, std::array<WorkImage, 3>& images);

// The title image's top-left after a redraw: its top edge's midpoint on the
// title position, or on the default position where a field holds none. None
// when the frame has no width.
std::optional<PicturePoint> titleImagePlace(const FrameEditorState& editor, int framePictureWidth,
                                            int titleImageWidth);

// The three images' top-left corners when the dialog opens, from the editor's
// position fields. An empty Other position stands where saving the frame puts
// it (a quarter of the frame's width, the title's height).
std::array<PicturePoint, 3> openingImagePlaces(const FrameEditorState& editor,
                                               int framePictureWidth,
                                               const std::array<int, 3>& imageWidths);

// A caption image whose top-left is at `place`: the frame position of its top
// edge's midpoint goes into the caption's four editor fields. Gives the text of
// the status bar while dragging; none (and no field touched) without a frame
// width or a picture.
std::optional<std::string> captionImageDragged(FrameEditorState& editor, CaptionKind caption,
                                               PicturePoint place, int imageWidth,
                                               int framePictureWidth);

}  // namespace kov
