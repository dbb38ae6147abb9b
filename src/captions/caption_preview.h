#pragma once
// The small caption images laid over the frame previews: each caption laid out and drawn at
// full output size (not smoothed), then shrunk to the preview's scale by area averaging. The
// image is as large as the caption's turned box at that scale, white where there is no caption
// (black under a white caption), the ink's edges blended with it, and marked transparent with
// that colour and blended with the ink's colour.

#include <string_view>

#include "document/caption_font.h"
#include "pixels/work_image.h"

namespace kov {

// Makes `image` all `key` (white, or black under a white caption), marked transparent with it.
void blankCaptionImage(WorkImage& image, Colour key = kWhite);

// The width of the image renderCaptionPreview makes, without drawing it.
int captionPreviewWidth(float scale, float lineSpacing, int angle, std::string_view text,
                        const FontHolder& font, bool vertical = false);
// The common part: lays out and draws the caption on `layer` (which becomes the size of the
// turned box) and shrinks it by `scale` into `captionImage` (a scale above 1 enlarges it,
// each pixel taking the one under its centre).
void renderCaptionPreview(WorkImage& layer, WorkImage& captionImage, float scale, float lineSpacing,
                          int angle, std::string_view text, const FontHolder& font,
                          bool vertical = false);

}  // namespace kov
