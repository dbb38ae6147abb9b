#pragma once
// The three captions of a frame, and how a caption's angle is written.

#include <string>

namespace kov {

enum class CaptionKind { Title = 0, Date = 1, Other = 2 };

// Whole degrees from an angle field (a leading plus or minus sign allowed);
// 0 when the text is not an integer.
int angleValue(const std::string& angleText);

}  // namespace kov
