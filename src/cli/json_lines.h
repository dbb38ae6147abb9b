#pragma once
// --json: one JSON object a line, for each photo and for the whole run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/photo_failure.h"

namespace kov {

struct RunCounts;

// A photo's line. Empty texts are written as null.
struct PhotoLine {
  std::string_view photo;
  std::string_view output;
  std::string_view status;   // "saved", "skipped", "failed", "aborted"; "would_make", ... (dry run)
  std::string_view reason;   // reasonCode() or one of kovanta-batch's own
  std::string_view message;  // what standard error says about the photo
  const std::vector<PhotoNote>* notices = nullptr;  // null: no "notices" key (a dry run's line)
  std::optional<std::int64_t> milliseconds;         // none: no "ms" key (a dry run's line)
};

// The line with its line break. Bytes of a name that are not UTF-8 become U+FFFD. Empty only
// when no memory was left to make it.
std::string jsonLine(const PhotoLine& line);

// A notice about the whole run, told before the photos' lines:
// {"notice": {"code": .., "message": .., "path": .., "count": ..}}. An empty path is null, no count
// no "count" key.
struct RunNotice {
  std::string_view code;     // a word that stays the same from version to version
  std::string_view message;  // what standard error says
  std::string_view path;     // the folder or photo it is about
  std::optional<int> count;
};
std::string jsonNoticeLine(const RunNotice& notice);

// The run's last line: {"counts": {"saved": .., "skipped": .., "failed": ..}, "interrupted": ..}.
std::string jsonCountsLine(const RunCounts& counts, bool interrupted);
// A dry run's last line: {"counts": {NAME: COUNT, ...}}, in the order given.
std::string jsonCountsLine(const std::vector<std::pair<std::string_view, int>>& counts);

}  // namespace kov
