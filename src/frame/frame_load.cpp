/*
 * Loads a frame settings file into the main window. The file is chosen or taken from the given
 * path, read, its captions handed to their holders, then checked. Once checked, its geometry
 * replaces the window's, the preview geometry is recomputed and the frame image is read as BMP or
 * TGA into the scratch bitmap. That bitmap is then moved into frameBitmap and stretched into the
 * preview-sized framePreviewBitmap. Each failure returns its own FrameLoadResult, and the image
 * and frame file paths are recorded only on success.
 */
#include "frame/frame_load.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/messages.h"
#include "app/preview_geometry.h"
#include "app/session.h"
#include "document/frame_check.h"
#include "document/frame_file.h"
#include "frame/frame_holders.h"
#include "imagefiles/bmp_codec.h"
#include "imagefiles/tga_read.h"
#include "photo/photo_load.h"
#include "pipeline/plain_stretch.h"
#include "system/file_util.h"
#include "system/host.h"

namespace kov {

namespace {

enum class ImageKind { Tga, Bmp, Other };

// Decides by the last three characters alone, lowered in ASCII: "frame.TGA" is Tga, and so is a
// name ending in "xtga" with no dot.
ImageKind imageKind(const std::string& path) {
  if (path.size() < 3) return ImageKind::Other;
  std::string last = path.substr(path.size() - 3);
  for (char& c : last)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (last == "tga") return ImageKind::Tga;
  if (last == "bmp") return ImageKind::Bmp;
  return ImageKind::Other;
}

// The frame image could not be read; one that could not even be opened says why.
void tellImageUnreadable(MainWindowState& state, Host& host, const std::string& path, bool opened) {
  // errno is taken first, before building the text can change it.
  const int error = errno;
  std::string text = std::string(kFrameImageUnreadableMessage) + path;
  // Only a file that could not be opened gets the system's reason appended.
  if (!opened) text += "\n" + readErrorText(error);
  host.message(text, state.windowCaption, Buttons::Ok, Icon::None);
}

// Called only after the check has passed, so the window takes no rejected file's measures.
void takeGeometry(MainWindowState& s, const FrameDefinition& f) {
  s.frame.width = f.frameWidth;
  s.frame.height = f.frameHeight;
  s.frame.photoWidth = f.photoWidth;
  s.frame.photoHeight = f.photoHeight;
  s.frame.leftMargin = f.leftWidth;
  s.frame.rightMargin = f.rightWidth;
  s.frame.topMargin = f.topHeight;
  s.frame.bottomMargin = f.bottomHeight;
  s.frame.titleX = f[CaptionKind::Title].positionX;
  s.frame.titleY = f[CaptionKind::Title].positionY;
  s.frame.dateX = f[CaptionKind::Date].positionX;
  s.frame.dateY = f[CaptionKind::Date].positionY;
  s.frame.otherX = f[CaptionKind::Other].positionX;
  s.frame.otherY = f[CaptionKind::Other].positionY;
}

}  // namespace

std::string chooseFrameFile(const MainWindowState& state, Host& host) {
  FileDialog dialog;
  dialog.title = "フレーム設定ファイルの読み込み";
  dialog.initialFolder = state.places.frameFolder;
  dialog.filter = "フレーム設定ファイル (*.ini)|*.ini";
  // The extension test is case-sensitive: a name ending in ".INI" reopens the dialog.
  for (;;) {
    const std::optional<std::string> chosen = host.chooseFile(dialog);
    if (!chosen) return {};
    if (chosen->size() >= 4 && chosen->compare(chosen->size() - 4, 4, ".ini") == 0) return *chosen;
  }
}

void computePreviewGeometry(MainWindowState& s) {
  s.preview =
      previewGeometryFor(s.frame, s.controls.previewAreaWidth, s.controls.previewAreaHeight);
}

FrameLoadResult loadFrameIntoWindow(Session& session, const std::string& path) {
  auto& [state, dialogs, host] = session;
  state.controls.frameImagePath.clear();
  // A missing given path falls back to the dialog; a cancelled dialog gives an empty name and
  // Rejected.
  const std::string taken = !path.empty() && fileExists(path) ? path : chooseFrameFile(state, host);
  if (taken.empty() || !fileExists(taken)) return FrameLoadResult::Rejected;

  const FrameReadResult read = readFrameFile(taken, FrameContext::MainWindowLoad, host);
  if (read.status != FrameReadStatus::Ok) return FrameLoadResult::Rejected;
  const FrameDefinition& frame = read.definition;
  // Runs before the check, so a rejected file's captions and line spacing still stay in their
  // holders.
  handFrameToHolders(frame, FrameContext::MainWindowLoad, dialogs, state);
  const std::string errors = checkFrame(frame, FrameContext::MainWindowLoad);
  if (!errors.empty()) {
    host.message(withPathAndReason(errors, taken), "", Buttons::Ok, Icon::None);
    return FrameLoadResult::Rejected;
  }

  takeGeometry(state, frame);
  const ImageKind kind = imageKind(frame.imagePath);
  // The message comes now, but the geometry, preview and cleared pictures below are still set up
  // before NotTgaOrBmp is returned.
  if (kind == ImageKind::Other)
    host.message(withPathAndReason(kNotTgaOrBmpMessage, taken, frame.imagePath),
                 state.windowCaption, Buttons::Ok, Icon::None);
  computePreviewGeometry(state);
  // Only a TGA fills frameAlpha for the blended preview.
  state.frame.hasAlpha = kind == ImageKind::Tga;

  // The preview is blanked to black and the scratch bitmap shrunk to one black pixel, so the
  // preview shows black until an image is read.
  WorkImage black(state.preview.width, state.preview.height);
  host.showPicture(PictureTarget::FramePreview, black);
  state.pictures.scratchBitmap.resize(1, 1);
  state.pictures.scratchBitmap.fill(kBlack);
  state.pictures.displayBitmap.transparentColour = kBlack;
  state.pictures.displayBitmap.transparent = false;

  // A frame image that cannot be read leaves the new geometry without an image,
  // so the processing commands see no frame until one is accepted. An image of
  // another kind is refused alike: every photo would come out on a bare background.
  if (kind == ImageKind::Other) return FrameLoadResult::NotTgaOrBmp;
  if (kind == ImageKind::Bmp) {
    const BmpResult read = readBmpFile(frame.imagePath, state.pictures.scratchBitmap);
    if (read != BmpResult::Ok) {
      // read != CannotOpen is passed as opened, so only a failure to open adds errno's text.
      tellImageUnreadable(state, host, frame.imagePath, read != BmpResult::CannotOpen);
      return FrameLoadResult::BmpFailed;
    }
    state.pictures.scratchBitmap.transparent = false;
  } else if (kind == ImageKind::Tga) {
    const TgaResult read =
        readTgaImage(frame.imagePath, state.pictures.scratchBitmap, state.pictures.frameAlpha);
    if (read != TgaResult::Ok) {
      tellImageUnreadable(state, host, frame.imagePath, read != TgaResult::CannotOpen);
      return FrameLoadResult::TgaFailed;
    }
  }
  // Shown fitted to the preview before the bitmap is moved away.
  if (kind != ImageKind::Other) showFitted(state, host, state.pictures.scratchBitmap);

  // The frame image is handed over, not copied: at 300 dpi it is tens of megabytes, and the
  // next photo's load refills the scratch bitmap anyway.
  state.pictures.frameBitmap = std::move(state.pictures.scratchBitmap);
  // With transparent set, black becomes the frame bitmap's key colour.
  state.pictures.frameBitmap.transparentColour = kBlack;
  state.pictures.frameBitmap.transparent = true;
  // The moved-from scratch bitmap is given a 1x1 size again.
  state.pictures.scratchBitmap.resize(1, 1);
  state.pictures.framePreviewBitmap.reset(state.preview.width, state.preview.height);
  state.pictures.framePreviewBitmap.transparent = false;
  // drawFramePreview blends this preview-sized copy for a TGA frame.
  plainStretch(state.pictures.frameBitmap, state.pictures.framePreviewBitmap);

  // Recorded only here, after every step succeeded; frameImagePath was cleared at the start.
  state.controls.frameImagePath = frame.imagePath;
  state.frameFilePath = taken;
  state.captionsChangedTemporarily = false;
  return FrameLoadResult::Ok;
}

}  // namespace kov
