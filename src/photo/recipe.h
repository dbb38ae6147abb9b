#pragma once
// Everything a photo's output depends on besides the photo, taken once from the window (or the
// command line's window) for a run: the frame, its image and alpha (shared, not copied, and left
// unchanged while the run lasts), the three captions, the trimming, the JPEG quality and
// metadata, the reduction and sharpening, the blur pattern, the line spacing and the two folders. A worker's
// session made from it alone writes what the window would write.

#include <array>
#include <memory>
#include <string>

#include "app/dialog_values.h"
#include "app/main_window_state.h"

namespace kov {

struct Session;

struct Recipe {
  FrameGeometry frame;
  const WorkImage* frameImage = nullptr;
  const AlphaPlane* frameAlpha = nullptr;
  std::string frameImagePath;  // the frame image's file: a frame is chosen
  std::array<CaptionSettings, 3> captions;
  bool titleVertical = false;
  bool dateOtherVertical = false;
  TrimmingReference trimming = TrimmingReference::Top;
  int jpegQuality = 90;
  int blurPattern = 1;
  MetadataPolicy metadata = MetadataPolicy::KeepWithoutPosition;  // what of the photo's EXIF stays
  std::shared_ptr<const NameList> nameList;  // the captions' {名簿:...}, shared
  float lineSpacing = 1.1f;  // the factor the captions' lines are set apart by
  bool highQualityReduction = true;
  bool sharpen = false;
  std::string photoFolder;
  std::string outputFolder;
  // recipeDigest() of the above, for the outputs' fingerprints; empty: worked out per output.
  std::string digest;
};

// What the window's next outputs are made from. The frame image stays the window's.
Recipe recipeOf(const Session& session);

// Makes `worker` (a fresh session) make the recipe's outputs.
void applyRecipe(const Recipe& recipe, Session& worker);

}  // namespace kov
