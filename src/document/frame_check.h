#pragma once
// Whether a frame file can be used: every rule is evaluated in order and the
// messages of the failing ones are joined into one text, empty when accepted.

#include <string>
#include <string_view>

#include "document/frame_definition.h"

namespace kov {

inline constexpr std::string_view kFrameImageUnreadableMessage =
    "枠画像ファイルを読み込めませんでした。\n";

std::string checkFrame(const FrameDefinition& frame, FrameContext context);

}  // namespace kov
