#pragma once
// kovanta-batch's run: the photos shared out to workers, largest first, every question answered
// up front; each photo's messages and the progress on the terminal.

#include <cstdint>

#include "batch/batch_driver.h"

namespace kov {

class Terminal;
struct RunPhotos;
struct Session;

struct RunResult {
  RunCounts counts;
  bool interrupted = false;  // stopped before every photo was taken
};

struct RunChoices {
  int jobs = 1;
  bool overwrite = false;  // an existing output is replaced, else the photo is skipped unread
  bool update = false;     // an existing output is replaced when its fingerprint differs
  bool json = false;       // a JSON line per photo on standard output
  std::int64_t memoryBudget = 0;  // bytes the pictures of the photos in progress stay within
};

// Stops taking photos once stopRequested() or the disk is full; the photos in progress are
// finished.
RunResult runInParallel(Session& session, const RunPhotos& photos, const RunChoices& choices,
                        Terminal& terminal);

}  // namespace kov
