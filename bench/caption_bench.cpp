// Three captions of about 60-pixel text drawn and smoothed on an A4 picture at 300 dpi
// (2480 x 3508), next to the quality-90 JPEG encode of that same picture: drawing the three
// should cost well under a tenth of the encode, written across or down. And what filling in the captions' placeholders
// costs a photo.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <exiv2/exiv2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "captions/caption_draw.h"
#include "captions/caption_placeholders.h"
#include "imagefiles/exif_metadata.h"
#include "imagefiles/jpeg_codec.h"
#include "textdata/name_list.h"

namespace {

using kov::WorkImage;

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr int kQuality = 90;
constexpr int kBlurPattern = 1;  // B, the default
constexpr float kLineSpacing = 1.1f;

// Smooth shading with a little grain, roughly like a photo in its frame. Deterministic.
WorkImage framedPhoto() {
  WorkImage image(kWidth, kHeight);
  std::uint32_t state = 0x2545F491u;
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* p = image.row(y);
    for (int x = 0; x < kWidth; ++x, p += 3) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const int grain = int(state % 13) - 6;
      const double shade = std::sin(x / 211.0) * std::cos(y / 173.0);
      const int base = int(128 + 70 * shade) + grain;
      p[0] = std::uint8_t(std::clamp(base + 20, 0, 255));
      p[1] = std::uint8_t(std::clamp(base, 0, 255));
      p[2] = std::uint8_t(std::clamp(base - 15, 0, 255));
    }
  }
  return image;
}

struct Caption {
  const char* text;
  int x;
  int y;
  int angle;
  kov::FontHolder font;
};

Caption caption(const char* text, int x, int y, int angle, bool bold, kov::Colour colour) {
  Caption c{text, x, y, angle, {}};
  c.font.height = -60;
  c.font.style.bold = bold;
  c.font.colour = colour;
  return c;
}

// Draws the three again and again on one picture, across or down.
void drawThree(benchmark::State& state, const Caption (&captions)[3], bool vertical) {
  WorkImage picture = framedPhoto();
  WorkImage layer;
  for (auto _ : state) {
    for (const Caption& c : captions)
      kov::drawCaptionOn(picture, layer, c.x, c.y, c.angle, c.text, c.font, kLineSpacing,
                         kBlurPattern, vertical);
    benchmark::DoNotOptimize(picture.data());
  }
}

void BM_DrawThreeCaptions(benchmark::State& state) {
  const Caption captions[] = {
      caption("第５０回　運動会\\n令和６年度　３年２組", 700, 250, 0, true, kov::kBlack),
      caption("2024年10月12日", 1500, 3250, 0, false, kov::makeColour(200, 30, 30)),
      caption("みんなで がんばりました", 150, 2200, 15, false, kov::makeColour(20, 40, 160)),
  };
  drawThree(state, captions, false);
}
BENCHMARK(BM_DrawThreeCaptions)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same three captions written vertically (shaped by HarfBuzz, Latin and digits turned or
// set side by side): against the horizontal ones, what the columns cost.
void BM_DrawThreeVerticalCaptions(benchmark::State& state) {
  const Caption captions[] = {
      caption("第５０回　運動会\\n令和６年度　３年２組", 2200, 250, 0, true, kov::kBlack),
      caption("2024年10月12日", 150, 1200, 0, false, kov::makeColour(200, 30, 30)),
      caption("みんなで がんばりました", 1200, 1200, 15, false, kov::makeColour(20, 40, 160)),
  };
  drawThree(state, captions, true);
}
BENCHMARK(BM_DrawThreeVerticalCaptions)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeCaptionPicture(benchmark::State& state) {
  const WorkImage picture = framedPhoto();
  std::string bytes;
  for (auto _ : state) {
    if (kov::encodeJpeg(picture, kQuality, bytes) != kov::JpegResult::Ok)
      state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_EncodeCaptionPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// What filling in a photo's captions costs: its EXIF date read (a camera's block with a maker
// note's worth of tags), then three captions with placeholders resolved against a name list of
// a school year (2,000 rows). Against the drawing and the encode above, a photo's share.
void BM_FillInThreeCaptions(benchmark::State& state) {
  Exiv2::ExifData data;
  data["Exif.Image.Make"] = "Kamera";
  data["Exif.Image.Model"] = "TestCam X";
  data["Exif.Photo.DateTimeOriginal"] = "2025:03:14 10:20:30";
  data["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
  for (int i = 0; i < 60; ++i) data["Exif.Photo.UserComment"] = std::string(40, char('a' + i % 26));
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
  std::vector<std::uint8_t> exif(6 + blob.size(), 0);
  std::copy_n("Exif", 4, exif.begin());
  std::copy(blob.begin(), blob.end(), exif.begin() + 6);
  std::string csv = "ファイル名,氏名,組\n";
  for (int i = 0; i < 2000; ++i)
    csv += "IMG_" + std::to_string(1000 + i) + ".JPG,生徒 " + std::to_string(i) + ",3年2組\n";
  std::string why;
  const std::optional<kov::NameList> names = kov::NameList::fromBytes(csv, {}, why);
  if (!names) {
    state.SkipWithError(why.c_str());
    return;
  }
  const std::string texts[3] = {"{名簿:氏名}", "{撮影日:和暦}", "{名簿:組}　{file}"};
  for (auto _ : state) {
    kov::PhotoFacts facts;
    facts.fileName = "IMG_1999.JPG";
    facts.taken = kov::exifDateTaken(exif.data(), exif.size());
    facts.names = &*names;
    for (const std::string& text : texts)
      benchmark::DoNotOptimize(kov::resolvePlaceholders(text, facts).text);
  }
}
BENCHMARK(BM_FillInThreeCaptions)->Unit(benchmark::kMicrosecond);

}  // namespace
