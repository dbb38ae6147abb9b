/*
 * Builds a frame definition from a parsed INI profile. The sizes and caption positions are read
 * first, so the main window's zero-size stop happens before anything else is read. Then the
 * trimming reference, the line spacing and the three caption sections are read, and the image
 * beside the frame file is resolved last. readFrameFile wraps this with the existence check, the
 * loading and the host's messages.
 */
#include <algorithm>
#include <cerrno>

#include "document/font_size.h"
#include "document/frame_file.h"
#include "document/frame_image_path.h"
#include "document/path_message.h"
#include "system/file_util.h"
#include "system/host.h"
#include "textdata/profile.h"

namespace kov {

namespace {

// The index is the caption position 0, 1 or 2, which matches CaptionKind's Title, Date and Other
// and the order of FrameDefinition::captions.
constexpr const char* kCaptionSections[3] = {"Title", "Date", "Other"};
constexpr const char* kPositionKeys[3][2] = {
    {"FontPositionX", "FontPositionY"},
    {"DatePositionX", "DatePositionY"},
    {"OtherPositionX", "OtherPositionY"},
};

// Every integer key is read in decimal or hexadecimal form, and `fallback` is passed to the reader
// for a key that is missing.
int readInt(const Profile& file, const char* section, const char* key, int fallback) {
  return file.readInteger(section, key, fallback, IntegerForm::DecimalOrHex);
}

}  // namespace

// A flag is set when its letter appears anywhere, so "SB" and "BS" both give bold with strike-out.
// Other characters are ignored, and the letters are case-sensitive.
FontStyle styleFromLetters(std::string_view letters) {
  FontStyle style;
  style.bold = letters.find('B') != std::string_view::npos;
  style.italic = letters.find('I') != std::string_view::npos;
  style.underline = letters.find('U') != std::string_view::npos;
  style.strikeOut = letters.find('S') != std::string_view::npos;
  return style;
}

std::optional<FrameDefinition> frameFromProfile(const Profile& file, const std::string& framePath,
                                                FrameContext context) {
  FrameDefinition f;
  f.photoFile = file.readString("Frame", "PhotoFile", "");
  f.frameWidth = readInt(file, "Frame", "Framewidth", 0);
  f.frameHeight = readInt(file, "Frame", "Frameheight", 0);
  f.photoWidth = readInt(file, "Frame", "Photowidth", 0);
  f.photoHeight = readInt(file, "Frame", "Photoheight", 0);
  f.leftWidth = readInt(file, "Frame", "Leftwidth", 0);
  f.rightWidth = readInt(file, "Frame", "Rightwidth", 0);
  f.topHeight = readInt(file, "Frame", "Topheight", 0);
  f.bottomHeight = readInt(file, "Frame", "Bottomheight", 0);
  for (int i = 0; i < 3; ++i) {
    f.captions[i].positionX = readInt(file, "Frame", kPositionKeys[i][0], 0);
    f.captions[i].positionY = readInt(file, "Frame", kPositionKeys[i][1], 0);
  }
  if (context == FrameContext::MainWindowLoad && (f.frameWidth == 0 || f.frameHeight == 0))
    return std::nullopt;

  const int reference = readInt(file, "Frame", "ReferencePosition", 1);
  // Only 1 to 3 are taken as reference values; 0, 4 or a negative number falls back to Top.
  f.referencePosition =
      reference >= 1 && reference <= 3 ? TrimmingReference(reference) : TrimmingReference::Top;
  // Line spacing is held within 0 to 100: a stored 150 becomes 100, and -5 becomes 0.
  f.lineSpacing = std::clamp(readInt(file, "Config", "Bar5", 10), 0, 100);

  bool sharedVertical = false;
  for (int i = 0; i < 3; ++i) {
    const char* section = kCaptionSections[i];
    CaptionItem& c = f.captions[i];
    c.text = file.readString(section, "Text", "");
    if (i == 0 && c.text.empty()) c.text = kDefaultTitleText;
    c.font.style = styleFromLetters(file.readString(section, "Style", ""));
    // Only the low 24 bits are kept, so a stored value with its high byte set still gives an RGB
    // colour.
    c.font.colour = Colour(readInt(file, section, "Color", 0)) & 0xFFFFFF;
    c.font.charset = std::uint8_t(readInt(file, section, "Charset", 128) & 0xFF);
    c.font.name = file.readString(section, "Name", "ＭＳ Ｐゴシック");
    c.font.height = fontHeightFromSize(readInt(file, section, "Size", kDefaultFontSize));
    // Date and Other share one flag, stored as the Date's; an Other key, where
    // someone added one by hand, decides it.
    const int vertical = readInt(file, section, "Vrt", i == 2 ? int(sharedVertical) : 0);
    c.vertical = vertical != 0;
    // The Date's flag, read on pass 1, becomes the default that Other reads on pass 2, so the
    // loop's order matters.
    if (i == 1) sharedVertical = c.vertical;
    c.angle = readInt(file, section, "Angle", 0);
  }
  // The Date takes the Other's flag, so both end with the one value, which an Other key may have
  // overridden.
  f.captions[1].vertical = f.captions[2].vertical;

  const ResolvedImage image = resolveFrameImage(framePath, f.photoFile, context);
  f.imagePath = image.path;
  f.imageExists = image.exists;
  f.imageError = image.error;
  return f;
}

FrameReadResult readFrameFile(const std::string& path, FrameContext context, Host& host) {
  FrameReadResult result;
  if (!fileExists(path)) return result;
  std::optional<Profile> file = Profile::load(path);
  if (!file) {
    // errno is saved at once, before the message calls can change it.
    const int error = errno;
    host.message(withPathAndReason(kFrameFileUnreadableMessage, path, readErrorText(error)), "",
                 Buttons::Ok, Icon::None);
    return result;
  }
  std::optional<FrameDefinition> frame = frameFromProfile(*file, path, context);
  if (!frame) {
    host.message(withPathAndReason(kZeroFrameSizeMessage, path), "", Buttons::Ok, Icon::None);
    result.status = FrameReadStatus::ZeroSize;
    return result;
  }
  result.status = FrameReadStatus::Ok;
  result.definition = std::move(*frame);
  return result;
}

}  // namespace kov
