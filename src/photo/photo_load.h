#pragma once
// Loading a photo into the main window (full size and preview size, turned to
// the frame's orientation) and showing pictures on the frame preview.

#include <string>

#include "pixels/work_image.h"

namespace kov {

class Host;
struct MainWindowState;

enum class LoadResult {
  Ok = 0,  // loaded, or the photo already held was reused
  EmptyPath = 1,
  NoFile = -1,        // no file of that name
  DecodeFailed = -2,  // not a JPEG we can read (damaged, too large, ...)
};

// Decodes `path` (its EXIF orientation applied), turns it a quarter turn when its
// orientation differs from the frame's, and leaves it in photoBitmap, a copy in
// scratchBitmap and a preview-sized copy in photoPreviewBitmap (reduced with the
// high-quality reduction when the high-quality preview is on, else shrunk by area averaging
// without sharpening; a photo smaller than the preview is stretched plainly). Asking
// again for state.photos.loadedPath only copies photoBitmap into scratchBitmap.
[[nodiscard]] LoadResult loadPhoto(MainWindowState& state, Host& host, const std::string& path);

// For loaders that decode by themselves: the photo at `path`, decoded as stored into
// scratchBitmap, becomes the photo held as loadPhoto leaves it (its EXIF orientation applied),
// with a white pixel for its preview: such a photo is used once and never shown.
void holdDecodedPhoto(MainWindowState& state, Host& host, const std::string& path, int orientation);

// "(幅 W 高さ H)": a photo's size as its file gives it, to say why it did not fit the memory;
// empty when the file gives none.
std::string photoSizeText(const std::string& path);

// Memory ran short in the work on the photo at `path`: what that work held is given back, so
// that the next photo can go on, and the failure is kept with the photo, naming its size.
void keepMemoryFailure(MainWindowState& state, const std::string& path);
enum class ReloadResult {
  Full = 0,
  Preview = 1,
  TooSmall = -1,  // 10 pixels wide or high or less: nothing copied
};

// Copies photoPreviewBitmap (preview) or photoBitmap into scratchBitmap.
// loadPhoto for a preview of a new size: when `path` is the photo held, its file
// unchanged and the frame's orientation the same, only the preview copy is made
// anew (and the photo copied into scratchBitmap), which gives what decoding
// again would give; otherwise the photo is loaded again.
[[nodiscard]] LoadResult refitPhoto(MainWindowState& state, Host& host, const std::string& path);
[[nodiscard]] ReloadResult reloadScratch(MainWindowState& state, bool preview);

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The preview size of a photo: its longer side becomes the longer side of the
// photo window at preview scale, the other one follows the photo's proportions.
PictureSize previewPhotoSize(const MainWindowState& state, int photoWidth, int photoHeight);

// Makes `display` controlWidth x controlHeight, grey, with `picture` fitted into its top-left
// corner at its own proportions (shrunk by area averaging, enlarged plainly).
void fitPicture(const WorkImage& picture, WorkImage& display, int controlWidth, int controlHeight);
// fitPicture into displayBitmap, shown on the frame preview.
void showFitted(MainWindowState& state, Host& host, const WorkImage& picture, int controlWidth,
                int controlHeight);
// The same for the frame preview at its size, previewWidth x previewHeight.
void showFitted(MainWindowState& state, Host& host, const WorkImage& picture);

}  // namespace kov
