#include "cli/parallel_run.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/main_window_state.h"
#include "app/session.h"
#include "batch/photo_run.h"
#include "cli/existing_output.h"
#include "cli/interrupt.h"
#include "cli/run_photos.h"
#include "cli/terminal.h"
#include "cli/terminal_run.h"

namespace kov {

namespace {

// The largest files first: the buffers a worker keeps from photo to photo are
// made once at their largest instead of growing, and the run does not end with
// one worker alone on a large photo. The order never changes what is written.
std::vector<std::size_t> largestFirst(const std::vector<std::string>& photos) {
  std::vector<std::pair<std::uintmax_t, std::size_t>> sized;
  sized.reserve(photos.size());
  for (std::size_t i = 0; i < photos.size(); ++i) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(photos[i], ec);
    sized.emplace_back(ec ? 0 : size, i);
  }
  std::stable_sort(sized.begin(), sized.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::size_t> order;
  order.reserve(sized.size());
  for (const auto& entry : sized) order.push_back(entry.second);
  return order;
}

}  // namespace

RunResult runInParallel(Session& session, const RunPhotos& photos, const RunChoices& choices,
                        Terminal& terminal) {
  RunResult result;
  if (photos.paths.empty()) return result;
  // What the frame loading left here is of no use to the photos.
  session.state.pictures.scratchBitmap = WorkImage();
  TerminalRun run(photos, outputRule(session, choices.overwrite, choices.update), choices.json,
                  terminal);
  RunSettings settings;
  settings.workers = choices.jobs;
  settings.memoryBudget = choices.memoryBudget;
  settings.outputs = &photos.outputs;
  {
    const PhotosInProgress inProgress;  // a first stop signal lets them finish
    (void)runPhotos(session, photos.paths, largestFirst(photos.paths), settings, run);
  }
  terminal.finish();
  run.tellUntaken();
  result.counts = run.progress().counts();
  result.interrupted = run.progress().done() < int(photos.paths.size());
  return result;
}

}  // namespace kov
