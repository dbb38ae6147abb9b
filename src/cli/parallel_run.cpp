#include "cli/parallel_run.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <utility>

#include "app/main_window_state.h"
#include "app/session.h"
#include "batch/photo_run.h"
#include "cli/interrupt.h"
#include "cli/run_progress.h"
#include "cli/terminal.h"
#include "cli/terminal_host.h"
#include "document/photo_failure.h"
#include "pipeline/save_jpeg.h"
#include "platform/file_util.h"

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

// A FIFO or device named *.jpg would block or never end when read.
bool specialFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

class TerminalRun final : public RunSink {
 public:
  TerminalRun(const MainWindowState& window, const std::vector<std::string>& photos,
              bool overwrite, Terminal& terminal)
      : m_window(window), m_photos(photos), m_overwrite(overwrite), m_host(terminal),
        m_progress(terminal, int(photos.size())) {}

  // What can be told without reading the photo, before it is handed out.
  Admission admit(std::size_t index) override {
    const std::string& photo = m_photos[index];
    if (specialFile(photo)) {
      return told(photo, PhotoOutcome::Failed,
                  failureReport({FailureKind::Unreadable, photo, readErrorText(kNotRegularFile)}));
    }
    const std::string output =
        outputPathFor(m_window.controls.outputFolder, m_window.controls.photoFolder, photo);
    if (fileExists(output)) {
      // Said before the photo is worked on; the composition refuses it as well.
      if (sameFile(output, photo))
        return told(photo, PhotoOutcome::Failed,
                    failureMessage({FailureKind::OutputIsPhoto, output, {}}));
      if (!m_overwrite)
        return told(photo, PhotoOutcome::Skipped,
                    std::string(failureStatement(FailureKind::OutputExists)));
    }
    return m_overwrite ? Admission::MakeReplacing : Admission::Make;
  }

  void finished(PhotoResult& result) override {
    const std::string& photo = m_photos[result.index];
    const PhotoFailure& failure = result.failure;
    std::string text;
    if (failureIsTold(failure.kind)) {
      const bool aboutThePhoto = failure.kind == FailureKind::Missing ||
                                 failure.kind == FailureKind::Unreadable ||
                                 failure.kind == FailureKind::OutOfMemory;
      // The line names the photo already; an output or its folder is named on a line of its own.
      text = aboutThePhoto ? failureReport(failure) : failureMessage(failure);
    } else if (result.outcome == PhotoOutcome::Skipped && failure.kind != FailureKind::None) {
      text = failureStatement(failure.kind);  // why it was skipped, on the photo's line
    }
    for (const PhotoNote& note : result.notices) {
      m_host.beginPhoto(photo);
      m_host.report(noticeText(note));
    }
    (void)told(photo, result.outcome, text);
  }

  bool stopRequested() override { return kov::stopRequested(); }

  const RunProgress& progress() const { return m_progress; }

 private:
  Admission told(const std::string& photo, PhotoOutcome outcome, const std::string& text) {
    if (!text.empty()) {
      m_host.beginPhoto(photo);
      m_host.report(text);
    }
    m_progress.finished(photo, outcome);
    return Admission::Skip;
  }

  const MainWindowState& m_window;
  const std::vector<std::string>& m_photos;
  const bool m_overwrite;
  TerminalHost m_host;
  RunProgress m_progress;
};

}  // namespace

RunResult runInParallel(Session& session, const std::vector<std::string>& photos, int jobs,
                        bool overwrite, Terminal& terminal, std::int64_t memoryBudget) {
  RunResult result;
  if (photos.empty()) return result;
  // What the frame loading left here is of no use to the photos.
  session.state.pictures.scratchBitmap = WorkImage();
  TerminalRun run(session.state, photos, overwrite, terminal);
  RunSettings settings;
  settings.workers = jobs;
  settings.memoryBudget = memoryBudget;
  {
    const PhotosInProgress inProgress;  // a first stop signal lets them finish
    (void)runPhotos(session, photos, largestFirst(photos), settings, run);
  }
  terminal.finish();
  result.counts = run.progress().counts();
  result.interrupted = run.progress().done() < int(photos.size());
  return result;
}

}  // namespace kov
