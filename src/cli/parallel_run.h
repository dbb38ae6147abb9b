#pragma once
// The photos of a run shared out to workers. Each worker works on its own copy
// of the window set up for the run, so a photo's output depends only on the
// photo and that setup, never on the number of workers or on the order.

#include <cstdint>
#include <string>
#include <vector>

#include "batch/batch_driver.h"

namespace kov {

class Terminal;
class TerminalHost;
struct Session;

struct RunResult {
  RunCounts counts;
  bool interrupted = false;  // stopped before every photo was taken
};

// The calling thread works on `session` itself (which talks through `host`),
// every further worker on a copy.
// Stops taking photos once stopRequested() or the disk is full; the photos in progress are
// finished. The pictures of the photos in progress together stay within `memoryBudget` bytes.
RunResult runInParallel(Session& session, TerminalHost& host, const std::vector<std::string>& photos, int jobs, bool overwrite,
                        Terminal& terminal, std::int64_t memoryBudget);

}  // namespace kov
