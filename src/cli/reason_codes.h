#pragma once
// The stable words that --json gives for why a photo gave no output and for what an output was
// made despite: for programs to read, where the messages are for people and may be reworded.

#include <string_view>

#include "document/photo_failure.h"

namespace kov {

// "missing", "unreadable", "not_regular_file", "disk_full", ...; empty for kind None.
std::string_view reasonCode(const PhotoFailure& failure);
// "profile_ignored", "exif_ignored", ...
std::string_view noticeCode(PhotoNotice notice);

// Reasons of kovanta-batch's own, for photos no failure of the core covers.
inline constexpr std::string_view kSameOutputReason = "same_output";   // an earlier photo's output
inline constexpr std::string_view kInterruptedReason = "interrupted";  // not taken: stopped

}  // namespace kov
