/*
 * Splits caption text at the two-character break into views of the text and counts its lines. It
 * converts between that form and newline-separated editing text, measures a block with a font, and
 * places a turned block by rotating about the block's centre. The block's lines are views into the
 * caller's text, so that text must outlive the CaptionBlock. Rotation truncates each coordinate,
 * and line positions truncate at every step, so all placements are whole pixels.
 */
#include "captions/caption_layout.h"

#include <algorithm>
#include <cmath>

namespace kov {

bool isBlankCaption(std::string_view text) {
  // Empty text counts as blank, since it holds no character that is not a blank.
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

int countCaptionLines(std::string_view text) {
  int breaks = 0;
  std::size_t last = std::string_view::npos;
  // The search restarts after each whole break, so two breaks in a row count twice.
  for (std::size_t pos = text.find(kCaptionLineBreak); pos != std::string_view::npos;
       pos = text.find(kCaptionLineBreak, pos + kCaptionLineBreak.size())) {
    ++breaks;
    last = pos;
  }
  if (breaks == 0) return 1;
  // A trailing break adds no line: "a", break, "b" gives 2, while "a", break gives 1.
  const bool textAfterLast = last + kCaptionLineBreak.size() < text.size();
  return breaks + (textAfterLast ? 1 : 0);
}

std::vector<std::string_view> splitCaptionLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::string_view rest = text;
  for (std::size_t pos = rest.find(kCaptionLineBreak); pos != std::string_view::npos;
       pos = rest.find(kCaptionLineBreak)) {
    lines.push_back(rest.substr(0, pos));
    rest.remove_prefix(pos + kCaptionLineBreak.size());
  }
  // Empty text gives one empty line, so the result is never empty and callers can use front().
  if (!rest.empty() || lines.empty()) lines.push_back(rest);
  return lines;
}

std::string captionTextToLines(std::string_view text) {
  const std::vector<std::string_view> lines = splitCaptionLines(text);
  std::string shown(lines.front());
  for (std::size_t i = 1; i < lines.size(); ++i) (shown += '\n') += lines[i];
  return shown;
}

// Only line feeds convert; a carriage return is copied as typed.
std::string linesToCaptionText(std::string_view lines) {
  std::string text;
  for (char c : lines) {
    if (c == '\n')
      text += kCaptionLineBreak;
    else
      text += c;
  }
  return text;
}

// The centre is truncated to whole pixels and each turned coordinate is truncated toward zero, so
// results can be a pixel off the exact rotation.
Point rotatePointInBox(int px, int py, double angle, int boxHeight, int boxWidth) {
  const int cx = boxWidth / 2;
  const int cy = boxHeight / 2;
  const double r = angle * kCaptionPi / 180;
  const double c = std::cos(r);
  const double sg = std::sin(r);
  const int dx = px - cx;
  const int dy = py - cy;
  return Point{cx + static_cast<int>(dx * c - dy * sg), cy + static_cast<int>(dx * sg + dy * c)};
}

// Turns about (w/2, h/2) in absolute coordinates. That is r's centre only when r starts at the
// origin, as placeTurnedBlock passes it.
PixelRect rotatedBounds(const PixelRect& r, double angle) {
  const int h = r.bottom - r.top;
  const int w = r.right - r.left;
  const Point corners[4] = {rotatePointInBox(r.left, r.top, angle, h, w),
                            rotatePointInBox(r.right, r.top, angle, h, w),
                            rotatePointInBox(r.left, r.bottom, angle, h, w),
                            rotatePointInBox(r.right, r.bottom, angle, h, w)};
  PixelRect out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Point& p : corners) {
    out.left = std::min(out.left, p.x);
    out.top = std::min(out.top, p.y);
    out.right = std::max(out.right, p.x);
    out.bottom = std::max(out.bottom, p.y);
  }
  return out;
}

// The C++ remainder keeps the sign: -370 gives -10, and 720 gives 0.
int reduceCaptionAngle(int angle) { return angle % 360; }

int captionBlockHeight(int lineCount, int lineHeight, float lineSpacing) {
  // With 3 lines of 20 and spacing 1.5, the gaps add 2 * 20 * 0.5 = 20 to 60, giving 80. A single
  // line ignores the spacing.
  const float gaps = static_cast<float>((lineCount - 1) * lineHeight) * (lineSpacing - 1.0f);
  return static_cast<int>(gaps + static_cast<float>(lineCount * lineHeight));
}

int nextLineTop(int top, int lineHeight, float lineSpacing) {
  // Top 10, lineHeight 20 and spacing 1.5 give 40.
  return static_cast<int>(static_cast<float>(top) + static_cast<float>(lineHeight) * lineSpacing);
}

LogicalFont captionLogicalFont(const FontHolder& font, int reducedAngle) {
  LogicalFont lf;
  lf.faceName = cutFaceName(font.name);
  lf.height = font.height;
  // Width is half the height, escapement is the angle times ten, and weight is 700 for bold, 400
  // otherwise.
  lf.width = font.height / 2;
  lf.escapement = reducedAngle * 10;
  lf.weight = font.style.bold ? 700 : 400;
  lf.italic = font.style.italic;
  lf.underline = font.style.underline;
  lf.strikeOut = font.style.strikeOut;
  lf.charset = font.charset;
  return lf;
}

CaptionBlock measureCaption(const Font& font, std::string_view text, float lineSpacing,
                            bool vertical) {
  CaptionBlock block;
  block.vertical = vertical;
  block.lineCount = countCaptionLines(text);
  // Set even when the only break ends the text, where lineCount stays 1.
  block.hasLineBreak = text.find(kCaptionLineBreak) != std::string_view::npos;
  block.lines = splitCaptionLines(text);
  if (vertical) {
    // A column is as wide as ascent plus descent. The block's width then comes from the
    // line-height formula applied to the columns.
    block.lineHeight = font.ascent() + font.descent();
    for (std::string_view line : block.lines) {
      block.columnLengths.push_back(font.columnLength(line));
      block.blockHeight = std::max(block.blockHeight, block.columnLengths.back());
    }
    block.blockWidth = captionBlockHeight(block.lineCount, block.lineHeight, lineSpacing);
    return block;
  }
  if (block.lineCount <= 1) {
    const TextSize size = font.measure(text);
    block.blockWidth = size.width;
    block.lineHeight = size.height;
  } else {
    for (std::string_view line : block.lines) {
      const TextSize size = font.measure(line);
      block.blockWidth = std::max(block.blockWidth, size.width);
      // lineHeight keeps the last measured line's height.
      block.lineHeight = size.height;
    }
  }
  block.blockHeight = captionBlockHeight(block.lineCount, block.lineHeight, lineSpacing);
  return block;
}

TurnedPlacement placeTurnedBlock(const CaptionBlock& block, int reducedAngle, float lineSpacing) {
  TurnedPlacement p;
  const double angle = -reducedAngle;
  // The box is the block turned about its own centre; its left and top can be negative.
  p.box = rotatedBounds(PixelRect{0, 0, block.blockWidth, block.blockHeight}, angle);
  const Point top =
      rotatePointInBox(block.blockWidth / 2, 0, angle, block.blockHeight, block.blockWidth);
  // The midpoint of the unturned top edge is turned, then shifted so it is measured from the box's
  // top-left corner.
  p.first = Point{top.x - p.box.left, top.y - p.box.top};
  // Single precision, as everywhere in the layout: at 90 degrees the step is exactly
  // lineHeight * s.
  const float r = static_cast<float>(reducedAngle) * static_cast<float>(kCaptionPi) / 180.0f;
  const float lineHeight = static_cast<float>(block.lineHeight);
  // Each step is truncated once. With lineHeight 20 and spacing 1.5 it is (30, 0) at 90 degrees
  // and (0, 30) at 0 degrees.
  p.step = Point{static_cast<int>(std::sin(r) * lineSpacing * lineHeight),
                 static_cast<int>(std::cos(r) * lineSpacing * lineHeight)};
  return p;
}

}  // namespace kov
