/*
 * Places the caption settings dialog's three caption images on its frame picture, and turns a
 * dragged image's place back into frame pixels. Frame pixels map to picture pixels by
 * framePictureWidth / frameWidth, and this one scale serves both axes. scaledPlace goes forward,
 * taking a top edge's midpoint to the image's top-left corner. captionImageDragged goes back: it
 * adds half the image width and scales by the inverse ratio. Opening places come from the editor's
 * pixel fields as they stand, while titleImagePlace fills empty title fields with defaults after a
 * redraw.
 */
#include "frame/caption_dialog.h"

#include <cstdint>
#include <cstdio>

#include "app/session.h"
#include "frame/caption_images.h"
#include "frame/editor_measures.h"
#include "frame/editor_state.h"
#include "textdata/integer_text.h"

namespace kov {

namespace {

// Indexed by image number, in the same Title, Date, Other order as the images array and the
// caption store.
constexpr Measure kXMeasure[] = {Measure::TitleX, Measure::DateX, Measure::OtherX};
constexpr Measure kYMeasure[] = {Measure::TitleY, Measure::DateY, Measure::OtherY};
constexpr const char* kDragFormats[] = {
    "タイトル　画面(%d, %d) 実寸(%d, %d)",
    "日付　画面(%d, %d) 実寸(%d, %d)",
    "その他　画面(%d, %d) 実寸(%d, %d)",
};

// A field that is empty or does not parse gives the fallback. So in titleImagePlace, a field
// holding -1 gets the default position, just as an empty one does.
int valueOr(const FrameEditorState& editor, Measure m, int fallback) {
  return parseInteger(editor.text(pixelField(m))).value_or(fallback);
}

// Truncation toward zero, held inside int for absurd field values.
int truncated(double value) {
  // The comparisons are negated so that NaN, which fails both of them, lands on INT32_MIN. For
  // example, 3e9 gives INT32_MAX and -3.7 gives -3.
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (!(value < 2147483647.0)) return INT32_MAX;
  return int(value);
}

// A frame position scaled onto the picture: the top edge's midpoint at (x, y).
PicturePoint scaledPlace(int x, int y, double scale, int imageWidth) {
  // imageWidth / 2 is integer division, done before the subtraction: x 1000, scale 0.4 and width
  // 201 give 400 - 100 = 300.
  const double left = double(truncated(double(x) * scale)) - imageWidth / 2;
  return {truncated(left), truncated(double(y) * scale)};
}

// Picture to frame pixels by the width ratio, the quotient kept in single precision.
int toFrame(int pictureValue, int frameWidth, int pictureWidth) {
  // The product is formed in 64 bits, so frameWidth times a picture coordinate cannot overflow
  // int; for example, 2000 * 300 / 800 = 750.
  const double quotient = double(std::int64_t(frameWidth) * pictureValue) / double(pictureWidth);
  return truncated(float(quotient));
}

}  // namespace

void drawCaptionDialogImages(Session& session, const FrameEditorState& editor,
                             int framePictureWidth, std::array<WorkImage, 3>& images) {
  auto& [state, dialogs, host] = session;
  const CaptionStore& store = dialogs.captionStore;
  const DialogPreviewFrame frame{editor.text(EditorField::FrameWidthPixels),
                                 editor.text(EditorField::FrameHeightPixels),
                                 store.lineSpacing.position(), framePictureWidth};
  for (std::size_t i = 0; i < images.size(); ++i) {
    const CaptionSettings& caption = store.captions[i];
    const std::string_view text =
        caption.text.empty() ? kEmptyCaptionStandIn : std::string_view(caption.text);
    previewDialogCaption(state, host, frame, images[i], 0, angleValue(caption.angleText),
                         store.vertical(CaptionKind(i)), text, caption.font);
  }
}

std::optional<PicturePoint> titleImagePlace(const FrameEditorState& editor, int framePictureWidth,
                                            int titleImageWidth) {
  const int frameWidth = editor.pixelValue(Measure::FrameWidth);
  if (frameWidth <= 0) return std::nullopt;
  int x = valueOr(editor, Measure::TitleX, -1);
  // With no title X, the midpoint sits at half the frame width, for example 1000 on a 2000-wide
  // frame.
  if (x == -1) x = frameWidth / 2;
  int y = valueOr(editor, Measure::TitleY, -1);
  if (y == -1) {
    const std::int64_t bottomMargin = valueOr(editor, Measure::BottomMargin, 1);
    // The margin is 64-bit, so doubling it cannot overflow. Height 1200 with margin 200 gives 1200
    // - 100 = 1100. An unparsable margin (fallback 1) gives 1 * 2 / 4 = 0, so y becomes the frame
    // height itself.
    y = int(editor.pixelValue(Measure::FrameHeight) - bottomMargin * 2 / 4);
  }
  return scaledPlace(x, y, double(framePictureWidth) / frameWidth, titleImageWidth);
}

std::array<PicturePoint, 3> openingImagePlaces(const FrameEditorState& editor,
                                               int framePictureWidth,
                                               const std::array<int, 3>& imageWidths) {
  std::array<PicturePoint, 3> places{};
  const int frameWidth = editor.pixelValue(Measure::FrameWidth);
  // With no frame width, all three places stay at (0, 0).
  if (frameWidth <= 0) return places;
  const double scale = double(framePictureWidth) / frameWidth;
  for (std::size_t i = 0; i < places.size(); ++i) {
    int x = editor.pixelValue(kXMeasure[i]);
    int y = editor.pixelValue(kYMeasure[i]);
    // Only Other gets defaults, and only where its field is empty. Its Y then takes the title's Y
    // field as it stands, not titleImagePlace's default.
    if (i == 2 && editor.text(EditorField::OtherXPixels).empty()) x = frameWidth / 4;
    if (i == 2 && editor.text(EditorField::OtherYPixels).empty())
      y = editor.pixelValue(Measure::TitleY);
    places[i] = scaledPlace(x, y, scale, imageWidths[i]);
  }
  return places;
}

std::optional<std::string> captionImageDragged(FrameEditorState& editor, CaptionKind caption,
                                               PicturePoint place, int imageWidth,
                                               int framePictureWidth) {
  const int frameWidth = editor.pixelValue(Measure::FrameWidth);
  if (frameWidth <= 0 || framePictureWidth <= 0) return std::nullopt;
  // Undoes scaledPlace's offset to get back to the top edge's midpoint; the status text shows
  // these picture values beside the converted ones.
  const int screenX = place.x + imageWidth / 2;
  const int screenY = place.y;
  const int x = toFrame(screenX, frameWidth, framePictureWidth);
  const int y = toFrame(screenY, frameWidth, framePictureWidth);
  editor.setCaptionPosition(caption, x, y);
  char status[96];
  // The format is picked by the caption's enumerator value, and snprintf cuts off anything past 95
  // bytes.
  std::snprintf(status, sizeof status, kDragFormats[std::size_t(caption)], screenX, screenY, x, y);
  return std::string(status);
}

}  // namespace kov
