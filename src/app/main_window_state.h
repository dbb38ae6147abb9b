#pragma once
// The main window's working state: one instance for the whole run. Every
// routine of frame loading, the photo pipeline, captions and the batch reads
// and writes these members directly. Texts are UTF-8.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/button_states.h"
#include "document/frame_layout.h"
#include "document/photo_failure.h"
#include "pipeline/reduction_work.h"
#include "pixels/alpha_plane.h"
#include "pixels/plane_limits.h"
#include "pixels/work_image.h"
#include "system/program_places.h"

namespace kov {

class Host;

inline constexpr std::string_view kApplicationTitle = "Kovanta";
inline constexpr int kDesignWindowWidth = 946;
inline constexpr int kDesignWindowHeight = 745;
inline constexpr std::string_view kOutOfWorkMemoryCaption = "zevuzezov";

// The client size of the preview area at the window's design size
// (785 x 545 outside, a 2-pixel border all round).
inline constexpr int kDesignPreviewAreaWidth = 781;
inline constexpr int kDesignPreviewAreaHeight = 541;

// A caption image on the preview: where it lies (in the scroll box's client
// coordinates, as the window places it) and what it shows (white is transparent).
struct CaptionImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  WorkImage picture;
};

// The same frame scaled to the preview, in preview pixels.
using PreviewGeometry = FrameLayout;

// The photos of the photo folder, the one in hand and the folder's counts.
struct PhotoList {
  // On the form: Memo2
  std::vector<std::string> paths;
  int index = 0;
  std::string loadedPath;
  // What the photo held was made from: its file as it was then, and the frame's
  // orientation it was turned for.
  std::int64_t loadedFileSize = -1;
  std::int64_t loadedFileTime = -1;
  bool loadedForPortraitFrame = false;
  // Why the last photo could not be loaded (kind Unreadable); kind None after a load that worked.
  PhotoFailure loadFailure;
  // Why the photo in hand could not be placed (missing, unreadable) or run out of memory; None
  // while nothing of that went wrong.
  PhotoFailure failure;
  // What the photo in hand carries for its output: its EXIF, the colour conversion still to be
  // done on its placed pixels, and whether they become sRGB.
  PhotoMetadata metadata;
  // What filling in the captions' placeholders for the photo last composed noticed.
  std::vector<PhotoNote> captionNotes;
  // The output file of the photo in hand where its run names one; empty: outputPathFor's.
  std::string outputPath;
  // The digest of the run's recipe its outputs' fingerprints start from; empty: worked out for
  // each output from the window's settings.
  std::string recipeDigest;
  int subfolderCount = 0;
  int fileCount = 0;
  int jpegCount = 0;
  int passedOverCount = 0;  // files named *.jpeg or *.jpe that the list leaves out
  // The output folder where it lies below the photo folder and the search went into it, and
  // the photos it holds, left out of the list (empty, 0: none passed over).
  std::string outputFolderPassedOver;
  int outputFolderPhotoCount = 0;

  // The photo the preview is about: the current one, or the last once the list is done (a
  // finished run leaves its last photo on show); -1 without photos.
  int shownIndex() const {
    if (paths.empty() || index < 0) return -1;
    return std::min(index, int(paths.size()) - 1);
  }
};

// The eight working bitmaps and the scratch planes.
struct WorkingPictures {
  WorkImage scratchBitmap;
  WorkImage displayBitmap;
  WorkImage captionBitmap;
  WorkImage composeBitmap;
  WorkImage frameBitmap;
  WorkImage framePreviewBitmap;
  WorkImage photoBitmap;
  WorkImage photoPreviewBitmap;
  // The frame image's alpha, sized to the frame image (reads 0 outside it).
  AlphaPlane frameAlpha;
  // Set in the workers of a parallel run: the run's own window's frame image and alpha, read in
  // place of this window's (left empty) rather than copied for every worker. That window
  // outlives the run and leaves them untouched while it runs.
  const WorkImage* runFrame = nullptr;
  const AlphaPlane* runFrameAlpha = nullptr;
  // The full-size frame image and its alpha that outputs are composed with.
  const WorkImage& outputFrame() const { return runFrame ? *runFrame : frameBitmap; }
  const AlphaPlane& outputFrameAlpha() const { return runFrameAlpha ? *runFrameAlpha : frameAlpha; }
  // Scratch of the reduction and the smoothing: sized to the picture in hand
  // on first use and kept for the next, never a fixed full-size plane.
  std::vector<std::int32_t> sourcePlane;
  std::vector<std::int32_t> workPlane;
};

// What the main window keeps in its controls.
struct WindowControls {
  // On the form: Edit1
  std::string photoFolder;
  // On the form: Edit2
  std::string outputFolder;
  // The frame image of the frame accepted last; empty while none. On the form: Edit3
  std::string frameImagePath;
  // On the form: CheckBox1
  bool searchSubfolders = false;
  // Files named *.jpeg and *.jpe are photos too (the settings dialog's check box).
  bool allJpegNames = false;
  // On the form: CheckBox2
  bool sharpen = false;
  // On the form: CheckBox3
  bool highQualityReduction = true;
  // On the form: CheckBox4
  bool highQualityPreview = false;
  // Shown, never consulted. On the form: CheckBox5
  bool smoothCaptions = true;
  // The preview area (ScrollBox1): its client size and scroll position, and the
  // caption images Title (Image3), Date (Image4) and Other (Image5) on it.
  int previewAreaWidth = kDesignPreviewAreaWidth;
  int previewAreaHeight = kDesignPreviewAreaHeight;
  int scrollX = 0;
  int scrollY = 0;
  CaptionImage captionImages[3];
  ButtonStates buttons;
  // On the form: StatusBar1
  std::string statusPanels[3];
  // 0 to 100. On the form: ProgressBar1
  int progress = 0;
  // The window's place on the screen.
  int windowLeft = 0;
  int windowTop = 0;
  int windowWidth = kDesignWindowWidth;
  int windowHeight = kDesignWindowHeight;
};

struct MainWindowState {
  FrameGeometry frame;
  PreviewGeometry preview;
  PhotoList photos;
  WorkingPictures pictures;
  WindowControls controls;

  // Command state.
  bool busy = false;
  // Photos a whole-folder run makes at once; 0: one per core.
  int runWorkers = 0;
  bool abortRequested = false;
  bool starting = true;
  bool overwriteConfirmed = false;
  bool captionsChangedTemporarily = false;
  std::string reductionMessage;
  int dropPointX = 0;
  int dropPointY = 0;

  // Settings and places.
  float lineSpacingFactor = 1.1f;
  int inactiveTransparency = 0;
  std::string outputFolderPrefix;
  // The executable's folder and where kov.ini and the frame designs are kept.
  ProgramPlaces places;
  std::string frameFilePath;
  std::string windowCaption;
  // The frame and the faces standing in for its captions' faces that the window told of last:
  // told once, not at every redraw.
  std::string replacedFacesTold;

  // A frame counts as selected when its image is known and its size is above 0.
  bool frameSelected() const {
    return !controls.frameImagePath.empty() && frame.width > 0 && frame.height > 0;
  }
};

// The high-quality reduction working on this window's plane, with its sharpening choice, its
// stop flag and its refusal message.
ReductionWork reductionWorkOf(MainWindowState& state, Host& host);

// Gives back the pictures a photo's work left (the frame's own stay); the next photo or
// preview makes them anew.
void releasePhotoPictures(MainWindowState& state);

// The construction of the window: title, working bitmaps, start values and the
// program's places. When the bitmaps cannot be made it shows the
// out-of-memory message and returns false; the window cannot work then.
bool constructMainWindow(MainWindowState& state, Host& host, const ProgramPlaces& places);

}  // namespace kov
