#include "photo/compose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/messages.h"
#include "app/preview_geometry.h"
#include "app/session.h"
#include "captions/caption_draw.h"
#include "captions/caption_placeholders.h"
#include "captions/caption_preview.h"
#include "document/photo_failure.h"
#include "imagefiles/exif_metadata.h"
#include "imagefiles/jpeg_codec.h"
#include "output/output_fingerprint.h"
#include "photo/photo_load.h"
#include "photo/photo_place.h"
#include "photo/window_recipe.h"
#include "pipeline/alpha_blend.h"
#include "pipeline/draw_picture.h"
#include "pipeline/save_jpeg.h"
#include "system/file_util.h"
#include "system/host.h"
#include "system/path_names.h"

namespace kov {

namespace {

constexpr Colour kBackground = makeColour(255, 0, 0);

// Shows the hourglass for as long as it lives.
class BusyCursor {
 public:
  explicit BusyCursor(Host& host) : m_host(host) { m_host.setBusyCursor(true); }
  ~BusyCursor() { m_host.setBusyCursor(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  Host& m_host;
};

bool missingInput(MainWindowState& s, Host& host, const std::string& path, bool preview) {
  auto stop = [&](std::string_view message) {
    host.message(message, s.windowCaption, Buttons::Ok, Icon::None);
    return true;
  };
  if (s.controls.photoFolder.empty()) return stop(kNoPhotoFolderMessage);
  if (!preview && !path.empty() && s.controls.outputFolder.empty())
    return stop(kNoOutputFolderMessage);
  if (s.controls.frameImagePath.empty()) return stop(kNoFrameMessage);
  if (s.frame.width < 1 || s.frame.height < 1) return stop(kNoFrameMessage);
  return false;
}

// The placed photo's colours into sRGB, where its profile says they are others: after the
// reduction, on the window's pixels alone (a fraction of the photo's), before the frame and the
// captions, which are sRGB already.
void convertToSrgb(const PhotoMetadata& metadata, WorkImage& picture, int left, int top, int width,
                   int height) {
  if (!metadata.colour) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  width = std::min(width, picture.width() - left);
  height = std::min(height, picture.height() - top);
  if (width <= 0) return;
  for (int y = top; y < top + height; ++y)
    metadata.colour->convertBgr(picture.row(y) + 3 * std::size_t(left), std::size_t(width));
}

// The frame over the placed photo on a red canvas, at full or preview size. `photoInPlace`:
// the placed photo is in the canvas already, not in scratchBitmap.
void composeFrame(MainWindowState& s, bool preview, bool photoInPlace) {
  const int width = preview ? s.preview.width : s.frame.width;
  const int height = preview ? s.preview.height : s.frame.height;
  if (preview) s.pictures.framePreviewBitmap.transparentColour = kBlack;
  // The full-size frame image keeps the black its loading gave it: it may be shared.
  const WorkImage& frame = preview ? s.pictures.framePreviewBitmap : s.pictures.outputFrame();
  const int left = preview ? s.preview.leftMargin : s.frame.leftMargin;
  const int top = preview ? s.preview.topMargin : s.frame.topMargin;
  WorkImage& canvas = s.pictures.composeBitmap;
  canvas.reset(width, height);  // the same size: a photo in place stays
  const int photoWidth = s.frame.photoWidth;
  const int photoHeight = s.frame.photoHeight;
  if (photoInPlace)
    convertToSrgb(s.photos.metadata, canvas, left, top, photoWidth, photoHeight);
  else
    convertToSrgb(s.photos.metadata, s.pictures.scratchBitmap, 0, 0,
                  s.pictures.scratchBitmap.width(), s.pictures.scratchBitmap.height());
  if (!s.frame.hasAlpha) {
    if (photoInPlace)
      drawFrameAroundPhoto(canvas, kBackground, left, top, photoWidth, photoHeight, frame, kBlack);
    else
      drawFramedPhoto(canvas, kBackground, s.pictures.scratchBitmap, left, top, frame, kBlack);
    return;
  }
  if (photoInPlace) {
    drawFrameAroundPhoto(canvas, kBackground, left, top, photoWidth, photoHeight, WorkImage(),
                         kBlack);
  } else {
    canvas.fill(kBackground);
    drawPicture(s.pictures.scratchBitmap, canvas, left, top);
  }
  // A frame image of another size than the picture is refused: the photo stays on red.
  (void)blendWithAlpha(width, height, frame, canvas, s.pictures.outputFrameAlpha(), s.frame.width,
                       s.frame.height);
}

// The captions where their images lie on the preview, scaled back to frame
// pixels. The preview is taken at the window's design size, whatever the
// window's size now: a caption's place in the output must not move with the
// window (the truncations of the preview scale would shift it by pixels).
void drawCaptions(MainWindowState& s, const DialogValues& dialogs, const std::string& photo) {
  const CaptionStore& store = dialogs.captionStore;
  s.photos.captionNotes.clear();
  const PreviewGeometry preview =
      previewGeometryFor(s.frame, kDesignPreviewAreaWidth, kDesignPreviewAreaHeight);
  if (preview.width <= 0 || s.frame.width <= 0) return;
  const float scale = float(preview.width) / float(s.frame.width);
  const int anchors[3][2] = {{s.frame.titleX, s.frame.titleY},
                             {s.frame.dateX, s.frame.dateY},
                             {s.frame.otherX, s.frame.otherY}};
  const std::array<std::string, 3> texts = captionTextsFor(s, dialogs, photo, &s.photos.captionNotes);
  for (int i = 0; i < 3; ++i) {
    const CaptionSettings& caption = store.captions[i];
    const std::string& text = texts[std::size_t(i)];
    if (isBlankCaption(text)) continue;
    const int angle = angleValue(caption.angleText);
    const bool vertical = store.vertical(CaptionKind(i));
    const int imageWidth =
        captionPreviewWidth(scale, s.lineSpacingFactor, angle, text, caption.font, vertical);
    const std::int64_t left =
        std::int64_t(std::trunc(float(anchors[i][0]) * scale)) - imageWidth / 2;
    const std::int64_t top = std::int64_t(std::trunc(float(anchors[i][1]) * scale));
    // An exact quotient of whole numbers, truncated toward zero.
    const int x = int(left * s.frame.width / preview.width);
    const int y = int(top * s.frame.width / preview.width);
    drawCaption(s, dialogs.settings, s.pictures.composeBitmap, x, y, angle, text, caption.font,
                vertical);
  }
}

// The photo's EXIF as its output carries it, and the sRGB profile where its colours were
// converted (kept with every policy: it says what the pixels mean and tells nothing of the photo).
JpegMarkers outputMarkers(const PhotoMetadata& metadata, const WorkImage& output,
                          MetadataPolicy policy, std::string fingerprint) {
  JpegMarkers markers;
  markers.comment = std::move(fingerprint);
  OutputExifSettings settings;
  settings.width = output.width();
  settings.height = output.height();
  settings.convertedToSrgb = metadata.convertedToSrgb;
  settings.policy = policy;
  markers.exif = outputExif(metadata.exif.data(), metadata.exif.size(), settings).app1;
  markers.srgbProfile = metadata.convertedToSrgb;
  return markers;
}

// Writes the result. The photo itself is never replaced, whichever way the folders reach it; an
// existing file of the output's name only once replacing was agreed to.
ComposeResult writeResult(MainWindowState& s, const DialogValues& dialogs, const std::string& path,
                          std::string fingerprint) {
  const std::string out = s.photos.outputPath.empty()
                              ? outputPathFor(s.controls.outputFolder, s.controls.photoFolder, path)
                              : s.photos.outputPath;
  if (sameFile(out, path)) {
    s.photos.failure = {FailureKind::OutputIsPhoto, out, {}};
    return ComposeResult::Error;
  }
  s.photos.failure = saveJpeg(out, s.pictures.composeBitmap, dialogs.settings.jpegQuality().position(),
                              s.overwriteConfirmed ? Existing::Replace : Existing::Keep,
                              outputMarkers(s.photos.metadata, s.pictures.composeBitmap,
                                            dialogs.settings.metadataPolicy(),
                                            std::move(fingerprint)));
  switch (s.photos.failure.kind) {
    case FailureKind::None:
      return ComposeResult::Ok;
    case FailureKind::DiskFull:
      return ComposeResult::DiskFull;
    case FailureKind::OutputKept:
      return ComposeResult::Skipped;
    default:
      return ComposeResult::Error;
  }
}

// A photo that was not placed ends the composition with the matching result.
ComposeResult composeResultOf(PrepareResult prepared) {
  switch (prepared) {
    case PrepareResult::Ok:
      return ComposeResult::Ok;
    case PrepareResult::Stop:
      return ComposeResult::Stop;
    case PrepareResult::Skip:
      return ComposeResult::Skipped;
    case PrepareResult::NothingHeld:
      return ComposeResult::Error;
    case PrepareResult::Failed:
      return ComposeResult::Failed;
  }
  return ComposeResult::Error;
}

}  // namespace

namespace {

// Everything before the writing: the photo placed, the frame over it and, at full size, the
// captions, in composeBitmap.
ComposeResult composeInto(Session& session, const std::string& path, bool preview, PhotoUse use) {
  auto& [state, dialogs, host] = session;
  state.photos.failure = {};
  if (missingInput(state, host, path, preview)) return ComposeResult::Stop;
  BusyCursor cursor(host);
  state.controls.statusPanels[1] = path;
  host.setStatusText(1, path);

  // A photo used once may be placed straight into the canvas.
  PlaceInto into;
  if (use == PhotoUse::Once && !preview && !path.empty()) {
    state.pictures.composeBitmap.reset(state.frame.width, state.frame.height);
    into = {&state.pictures.composeBitmap, state.frame.leftMargin, state.frame.topMargin};
  }
  const PrepareResult prepared = preparePhoto(session, path, preview, use, &into);
  if (prepared != PrepareResult::Ok) return composeResultOf(prepared);

  composeFrame(state, preview, into.placed);
  if (!preview) drawCaptions(state, dialogs, path.empty() ? state.photos.loadedPath : path);
  state.pictures.composeBitmap.transparent = false;
  return ComposeResult::Ok;
}

}  // namespace

ComposeResult composeOutput(Session& session, const std::string& photo, PhotoUse use) {
  return composeInto(session, photo, false, use);
}

ComposeResult writeOutput(Session& session, const std::string& photo) {
  const std::string& digest = session.state.photos.recipeDigest;
  // A run's worker holds the list as its recipe takes it (none where no caption takes from it);
  // the window's own output takes it through a recipe of its own.
  std::string fingerprint;
  if (digest.empty()) {
    const Recipe recipe = recipeOf(session);
    fingerprint = outputFingerprint(recipeDigest(recipe), photo, recipe.nameList.get());
  } else {
    fingerprint = outputFingerprint(digest, photo, session.dialogs.nameList.get());
  }
  return writeResult(session.state, session.dialogs, photo, std::move(fingerprint));
}

ComposeResult composePhoto(Session& session, const std::string& path, bool show, bool preview,
                           PhotoUse use) {
  ComposeResult result = composeInto(session, path, preview, use);
  if (result != ComposeResult::Ok) return result;
  if (!preview && !path.empty()) result = writeOutput(session, path);
  if (show) showFitted(session.state, session.host, session.state.pictures.composeBitmap);
  return result;
}

PhotoFacts photoFacts(const MainWindowState& window, const DialogValues& dialogs,
                      const std::string& photo) {
  PhotoFacts facts;
  facts.fileName = fileNameOf(photo);
  const std::vector<std::uint8_t>& exif = window.photos.metadata.exif;
  facts.taken = exifDateTaken(exif.data(), exif.size());
  facts.fileDate = fileDateOf(photo);
  facts.names = dialogs.nameList.get();
  return facts;
}

std::array<std::string, 3> captionTextsFor(const MainWindowState& window,
                                           const DialogValues& dialogs, const std::string& photo,
                                           std::vector<PhotoNote>* notes) {
  std::array<std::string, 3> texts;
  std::optional<PhotoFacts> facts;  // read once, and only for a text with placeholders
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = dialogs.captionStore.captions[i].text;
    if (photo.empty() || !hasPlaceholders(text)) {
      texts[i] = text;
      continue;
    }
    if (!facts) facts = photoFacts(window, dialogs, photo);
    ResolvedCaption resolved = resolvePlaceholders(text, *facts);
    texts[i] = std::move(resolved.text);
    if (!notes) continue;
    for (const PlaceholderNote& note : resolved.notices) {
      const PhotoNote said = note.kind == PlaceholderNotice::DateFromFile
                                 ? PhotoNote{PhotoNotice::DateFromFile, {}}
                             : note.kind == PlaceholderNotice::NotInNameList
                                 ? PhotoNote{PhotoNotice::NotInNameList, {}}
                                 : PhotoNote{PhotoNotice::UnknownPlaceholder, note.subject};
      if (std::find(notes->begin(), notes->end(), said) == notes->end()) notes->push_back(said);
    }
  }
  return texts;
}

std::vector<PhotoNote> photoNotes(const MainWindowState& window) {
  std::vector<PhotoNote> notes = noticesOf(window.photos.metadata);
  notes.insert(notes.end(), window.photos.captionNotes.begin(), window.photos.captionNotes.end());
  return notes;
}

void drawCaption(MainWindowState& window, const SettingsValues& settings, WorkImage& target, int x,
                 int y, int angle, std::string_view text, const FontHolder& font, bool vertical) {
  drawCaptionOn(target, window.pictures.captionBitmap, x, y, angle, text, font,
                window.lineSpacingFactor, settings.blurPattern().position(), vertical);
}

void refreshPreview(Session& session) {
  auto& [state, dialogs, host] = session;
  state.abortRequested = false;
  const int shown = state.photos.shownIndex();
  if (shown < 0 || state.photos.paths[std::size_t(shown)].empty()) return;
  (void)composePhoto(session, "", true, true);  // anything missing was reported
}

}  // namespace kov
