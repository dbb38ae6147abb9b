#pragma once
// Everything a photo's output depends on besides the photo, taken once from the window (or the
// command line's window) for a run: the frame, its image and alpha (shared, not copied, and left
// unchanged while the run lasts), the three captions, the trimming, the JPEG quality and
// metadata, the reduction and sharpening, the blur pattern, the line spacing and the two
// folders. An output made from it alone is what the window would write.

#include <array>
#include <memory>
#include <string>

#include "document/caption_settings.h"
#include "document/frame_layout.h"
#include "document/trimming.h"
#include "imagefiles/exif_metadata.h"
#include "pixels/alpha_plane.h"
#include "pixels/work_image.h"
#include "textdata/name_list.h"

namespace kov {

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

}  // namespace kov
