#pragma once
// kovanta-batch's run: the photos shared out to workers, largest first, every question answered
// up front; each photo's messages and the progress on the terminal.

#include <cstdint>
#include <string>
#include <vector>

#include "batch/batch_driver.h"

namespace kov {

class Terminal;
struct Session;

struct RunResult {
  RunCounts counts;
  bool interrupted = false;  // stopped before every photo was taken
};

// Stops taking photos once stopRequested() or the disk is full; the photos in progress are
// finished. An existing output is replaced only with `overwrite`, else the photo is skipped
// unread. The pictures of the photos in progress together stay within `memoryBudget` bytes.
RunResult runInParallel(Session& session, const std::vector<std::string>& photos, int jobs,
                        bool overwrite, Terminal& terminal, std::int64_t memoryBudget);

}  // namespace kov
