#include "cli/parallel_run.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/photo_failure.h"
#include "app/session.h"
#include "cli/interrupt.h"
#include "cli/memory_budget.h"
#include "cli/photo_job.h"
#include "cli/run_progress.h"
#include "cli/terminal.h"
#include "cli/terminal_host.h"
#include "platform/jpeg_codec.h"

namespace kov {

namespace {

// DialogValues refers to its window, so a worker's copy is built field by field
// around the worker's own window.
void copyDialogValues(const DialogValues& from, DialogValues& to) {
  to.captionStore = from.captionStore;
  to.trimmingReference = from.trimmingReference;
  to.temporaryCaptionTexts = from.temporaryCaptionTexts;
  const SettingsValues& s = from.settings;
  to.settings.setJpegQuality(s.jpegQuality().position());
  to.settings.setLineSpacing(s.lineSpacing().position());
  to.settings.setInactiveTransparency(s.inactiveTransparency().position());
  to.settings.setBlurPattern(s.blurPattern().position());
  to.settings.setWindowAlpha(s.windowAlpha());
}

// A worker's own window, copied from the one set up for the run, and its own host.
struct Worker {
  Worker(const Session& setup, Terminal& terminal) : host(terminal) {
    session.state = setup.state;
    copyDialogValues(setup.dialogs, session.dialogs);
  }
  TerminalHost host;
  Session session{host};
};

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

struct SharedWork {
  const std::vector<std::string>& photos;
  const std::vector<std::size_t> order;
  std::atomic<std::size_t> next{0};
  RunProgress& progress;
  Terminal& terminal;
  bool overwrite;
  MemoryBudget& budget;
  std::atomic<bool> diskFull{false};
};

// A photo within the budget: a worker keeps the share of its largest photo so far while it
// keeps that photo's buffers, and gives both back before it waits for a larger share (so two
// workers never wait for each other) or when another worker is waiting.
PhotoOutcome processWithinBudget(Session& session, TerminalHost& host, const std::string& photo,
                                 SharedWork& shared, std::int64_t& held) {
  std::error_code ec;
  const std::uintmax_t fileBytes = std::filesystem::file_size(photo, ec);
  int width = 0;
  int height = 0;
  // A file without a readable header costs no pictures: decoding it fails at once.
  (void)readJpegSize(photo, width, height);
  const std::int64_t cost = photoMemoryCost(width, height, ec ? 0 : std::int64_t(fileBytes));
  if (cost > held || (shared.budget.waiting() && cost < held)) {
    releasePhotoPictures(session.state);
    shared.budget.release(held);
    held = 0;
    if (!shared.budget.acquire(cost)) {
      host.beginPhoto(photo);
      host.report(failureReport({FailureKind::Unreadable, photo,
                                 tooLargeForMemoryText(width, height, cost, shared.budget.bytes())}));
      return PhotoOutcome::Failed;
    }
    held = cost;
  }
  return processPhoto(session, host, photo, shared.overwrite);
}

void work(Session& session, TerminalHost& host, SharedWork& shared) {
  // Decided up front: with --overwrite nothing is asked, without it the answer is No.
  session.state.overwriteConfirmed = shared.overwrite;
  std::int64_t held = 0;
  while (!stopRequested() && !shared.diskFull) {
    const std::size_t i = shared.next.fetch_add(1);
    if (i >= shared.order.size()) break;
    const std::string& photo = shared.photos[shared.order[i]];
    const PhotoOutcome outcome = processWithinBudget(session, host, photo, shared, held);
    // No later photo will find room either: stop taking photos.
    if (outcome == PhotoOutcome::DiskFull) shared.diskFull = true;
    shared.progress.finished(photo, outcome);
  }
  shared.budget.release(held);
}

}  // namespace

RunResult runInParallel(Session& session, TerminalHost& host,
                        const std::vector<std::string>& photos, int jobs, bool overwrite,
                        Terminal& terminal, std::int64_t memoryBudget) {
  RunResult result;
  if (photos.empty()) return result;
  // What the frame loading left here is replaced by every photo: not worth copying.
  session.state.pictures.scratchBitmap = WorkImage();

  const std::size_t workers =
      std::clamp<std::size_t>(std::size_t(std::max(jobs, 1)), 1, photos.size());
  // The workers read the frame image from this window instead of a copy each: the copies are
  // made without it.
  WorkingPictures& own = session.state.pictures;
  WorkImage frame = std::exchange(own.frameBitmap, WorkImage());
  AlphaPlane frameAlpha = std::exchange(own.frameAlpha, AlphaPlane());
  std::vector<std::unique_ptr<Worker>> copies;
  try {
    while (copies.size() + 1 < workers)
      copies.push_back(std::make_unique<Worker>(session, terminal));
  } catch (const std::bad_alloc&) {
    terminal.message(kOutOfWorkMemoryMessage);  // fewer workers share the photos
  }
  own.frameBitmap = std::move(frame);
  own.frameAlpha = std::move(frameAlpha);
  for (const auto& copy : copies) {
    copy->session.state.pictures.runFrame = &own.frameBitmap;
    copy->session.state.pictures.runFrameAlpha = &own.frameAlpha;
  }

  RunProgress progress(terminal, int(photos.size()));
  MemoryBudget budget(memoryBudget);
  SharedWork shared{photos, largestFirst(photos), {}, progress, terminal, overwrite, budget};
  {
    const PhotosInProgress inProgress;  // a first stop signal lets them finish
    std::vector<std::thread> threads;
    threads.reserve(copies.size());
    try {
      for (const auto& copy : copies)
        threads.emplace_back([&shared, &copy] { work(copy->session, copy->host, shared); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for: the ones there are share the photos.
    }
    work(session, host, shared);  // this thread is a worker too, on the window itself
    for (std::thread& t : threads) t.join();
  }
  terminal.finish();
  result.counts = progress.counts();
  result.interrupted = progress.done() < int(photos.size()) || shared.diskFull;
  return result;
}

}  // namespace kov
