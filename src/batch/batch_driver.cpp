#include "batch/batch_driver.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/messages.h"
#include "app/session.h"
#include "batch/memory_budget.h"
#include "batch/output_folder.h"
#include "batch/photo_run.h"
#include "batch/run_details.h"
#include "document/photo_failure.h"
#include "frame/frame_preview.h"
#include "photo/compose.h"
#include "photo/photo_load.h"
#include "pipeline/save_jpeg.h"
#include "system/file_util.h"
#include "system/host.h"
#include "system/path_names.h"

namespace kov {

namespace {

constexpr const char* kNoMorePhotos = "これ以上写真画像はありません。";

void lock(MainWindowState& s, Host& host) {
  lockCommandButtons(s.controls.buttons);
  host.pumpEvents();
}

void unlock(MainWindowState& s, Host& host) {
  unlockCommandButtons(s.controls.buttons);
  host.pumpEvents();
}

void setProgress(MainWindowState& s, Host& host, int percent) {
  s.controls.progress = percent;
  host.setProgress(percent);
}

void setStatus(MainWindowState& s, Host& host, int panel, const std::string& text) {
  s.controls.statusPanels[panel] = text;
  host.setStatusText(panel, text);
}

void inform(MainWindowState& s, Host& host, std::string_view text) {
  host.message(text, s.windowCaption, Buttons::Ok, Icon::None);
}

int photoCount(const MainWindowState& s) { return int(s.photos.paths.size()); }

// The first check of a whole-folder run that fails, or nothing.
std::optional<std::string_view> missingForRun(const MainWindowState& s) {
  if (s.controls.photoFolder.empty()) return kNoPhotoFolderMessage;
  if (s.controls.outputFolder.empty()) return kNoOutputFolderMessage;
  if (s.controls.frameImagePath.empty()) return kNoFrameMessage;
  if (s.frame.width <= 0 || s.frame.height <= 0) return "枠ファイルサイズが指定されていません。";
  if (photoCount(s) <= s.photos.index) return kNoMorePhotos;
  return std::nullopt;
}

// The existing file a photo's output would replace, to be asked about before the photo is made;
// empty when there is nothing to ask (none there, or Yes covers the rest of the run). The photo
// itself as its output is refused when it is made, not asked about.
std::string outputToAskAbout(const MainWindowState& s, const std::string& path) {
  if (s.overwriteConfirmed) return {};
  std::string out = outputPathFor(s.controls.outputFolder, s.controls.photoFolder, path);
  if (!nameTaken(out) || sameFile(out, path)) return {};
  return out;
}

// The overwrite question, naming the file: Yes covers the rest of the run.
bool answeredOverwrite(MainWindowState& s, Host& host, const std::string& out) {
  const std::string question = std::string(kOverwriteQuestion) + "\n\n" + out;
  if (host.message(question, s.windowCaption, Buttons::YesNo, Icon::None) != Answer::Yes)
    return false;
  s.overwriteConfirmed = true;
  return true;
}

bool mayWriteOutput(MainWindowState& s, Host& host, const std::string& path) {
  const std::string out = outputToAskAbout(s, path);
  return out.empty() || answeredOverwrite(s, host, out);
}

// The question about a photo that cannot be placed: true when the answer is to stop the run.
bool answeredStop(const MainWindowState& s, Host& host, const PhotoFailure& failure) {
  return host.message(stopQuestion(failure), s.windowCaption, Buttons::YesNo, Icon::None) ==
         Answer::Yes;
}

// "１枚実行"'s photo. A photo that cannot be placed is asked about (Yes: stop, No: skip it);
// what went wrong with its output is said. Memory that runs short in its work is that photo's
// error, said with its name and size.
ComposeResult composeOnePhoto(Session& session, const std::string& path) {
  auto& [s, dialogs, host] = session;
  if (!mayWriteOutput(s, host, path)) return ComposeResult::Skipped;
  ComposeResult r;
  try {
    r = composePhoto(session, path, false, false);
  } catch (const std::bad_alloc&) {
    keepMemoryFailure(s, path);
    r = ComposeResult::Error;
  }
  if (r == ComposeResult::Failed) {
    if (answeredStop(s, host, s.photos.failure)) {
      s.abortRequested = true;
      return ComposeResult::Stop;
    }
    return ComposeResult::Skipped;
  }
  // What is said of the photo goes on panel 0 with its name: panel 1 shows the next photo's path.
  const FailureKind kind = s.photos.failure.kind;
  std::string said;
  if (failureIsTold(kind)) {
    inform(s, host, failureMessage(s.photos.failure));
  } else if (r == ComposeResult::Skipped && kind != FailureKind::None) {
    said = failureStatement(kind);
  } else if (r == ComposeResult::Ok) {
    for (const PhotoNote& note : photoNotes(s)) said += (said.empty() ? "" : "　") + noticeText(note);
  }
  if (!said.empty()) setStatus(s, host, 0, fileNameOf(path) + "：" + said);
  return r;
}

}  // namespace

std::string progressText(int percent, int position, int count, const RunCounts& counts) {
  char text[160];
  std::snprintf(text, sizeof text, "処理中...　%3d%% %5d/%5d エラー:%d スキップ:%d", percent,
                position, count, counts.errors, counts.skipped);
  return text;
}

std::string outcomeText(bool aborted, const RunCounts& counts) {
  char text[160];
  std::snprintf(text, sizeof text,
                aborted ? "作業を中断しました。保存ファイル数 %4d エラー:%d スキップ:%d"
                        : "作業が終了しました。保存ファイル数:%4d エラー:%d スキップ:%d",
                counts.saved, counts.errors, counts.skipped);
  return text;
}

namespace {

// The desktop's whole-folder run on the photo run's workers: everything asked, said and shown
// happens here, on the window's thread, in photo order.
class WindowRun final : public RunSink {
 public:
  explicit WindowRun(Session& session)
      : m_session(session),
        m_count(photoCount(session.state)),
        m_captionsVary(captionsFilledPerPhoto(session.dialogs.captionStore)) {}

  Admission admit(std::size_t index) override {
    MainWindowState& s = m_session.state;
    const std::string& path = s.photos.paths[index];
    if (path.empty()) {
      advance(index);
      showProgress(index, path);
      return Admission::Skip;
    }
    if (const std::string out = outputToAskAbout(s, path); !out.empty()) {
      showAskedAbout(path);
      if (!answeredOverwrite(s, m_session.host, out)) {  // declined: this one is skipped
        ++m_counts.skipped;
        m_reasons.add(FailureKind::OutputExists);
        m_details.add(failureStatement(FailureKind::OutputExists), path);
        advance(index);
        return Admission::Skip;
      }
    }
    setStatus(s, m_session.host, 1, path);  // the photo whose work begins
    return s.overwriteConfirmed ? Admission::MakeReplacing : Admission::Make;
  }

  void finished(PhotoResult& result) override {
    MainWindowState& s = m_session.state;
    Host& host = m_session.host;
    const std::string& path = s.photos.paths[result.index];
    const FailureKind kind = result.failure.kind;
    switch (result.outcome) {
      case PhotoOutcome::Saved:
        ++m_counts.saved;
        advance(result.index);
        showOutput(result);
        showProgress(result.index, path);
        m_reasons.add(result.notices);
        for (const PhotoNote& note : result.notices) m_details.add(noticeText(note), path);
        return;
      case PhotoOutcome::Skipped:
        ++m_counts.skipped;
        m_reasons.add(kind);
        advance(result.index);
        if (kind != FailureKind::None) m_details.add(failureStatement(kind), path);
        break;
      case PhotoOutcome::Failed:
        if (kind == FailureKind::Missing || kind == FailureKind::Unreadable) {
          // Asked as long as the run goes on: Yes stops it, No skips the photo.
          if (!s.abortRequested) {
            showAskedAbout(path);
            if (answeredStop(s, host, result.failure)) {
              s.abortRequested = true;
              m_stoppedHere = true;
              return;
            }
          }
          ++m_counts.skipped;
          m_details.add(failureStatement(kind), path, result.failure.reason);
          advance(result.index);
          return;
        }
        ++m_counts.errors;
        m_details.add(failureStatement(kind), path, result.failure.reason);
        advance(result.index);
        break;
      case PhotoOutcome::DiskFull:  // no later photo will find room either
        ++m_counts.errors;
        m_details.add(failureStatement(kind), path, result.failure.reason);
        s.abortRequested = true;
        if (m_diskFull) return;  // said once: the photos in progress then fail alike
        m_diskFull = m_stoppedHere = true;
        break;
      case PhotoOutcome::Abandoned:
        m_stoppedHere = true;
        return;
    }
    if (failureIsTold(kind)) inform(s, host, failureMessage(result.failure));
  }

  bool stopRequested() override { return m_session.state.abortRequested; }
  void waiting() override { m_session.host.pumpEvents(); }

  // After the run, where the captions were taken off: the photo whose output was shown last is
  // held and on show with its own captions.
  void showLastPhoto() {
    if (!m_captionsHidden) return;
    // A photo gone meanwhile leaves its output on show, and the captions come back regardless.
    if (!m_lastShown || !showPhoto(m_session.state.photos.paths[*m_lastShown]))
      showCaptionPreviews(m_session);
    m_captionsHidden = false;
  }

  const RunCounts& counts() const { return m_counts; }
  const RunReasons& reasons() const { return m_reasons; }
  const RunDetails& details() const { return m_details; }
  // Stopped at a photo of its own (a Yes to the stop question, a full disk, a photo abandoned)
  // rather than by "中断" between photos.
  bool stoppedHere() const { return m_stoppedHere; }

 private:
  // The next photo to work on is the one after the last finished, until the run stops at one.
  void advance(std::size_t index) {
    int& next = m_session.state.photos.index;
    if (!m_stoppedHere) next = std::max(next, int(index) + 1);
  }

  void showProgress(std::size_t index, const std::string& path) {
    MainWindowState& s = m_session.state;
    const int position = int(index) + 1;
    setStatus(s, m_session.host, 1, path);
    const int percent = position * 100 / m_count;
    setProgress(s, m_session.host, percent);
    setStatus(s, m_session.host, 0, progressText(percent, position, m_count, m_counts));
  }

  // A saved output on show. Its captions are drawn in: where they are filled in photo by
  // photo, the caption images (another photo's) stay off it until the run is over.
  void showOutput(PhotoResult& result) {
    MainWindowState& s = m_session.state;
    if (m_captionsVary && !m_captionsHidden) {
      hideCaptionPreviews(m_session);
      m_captionsHidden = true;
    }
    m_lastShown = result.index;
    s.pictures.displayBitmap = std::move(result.shown);
    m_session.host.showPicture(PictureTarget::FramePreview, s.pictures.displayBitmap);
  }

  // The photo a question is about, on show while it is asked: its name on panel 1 and the photo
  // in the frame with its captions (the frame alone when it cannot be read), whichever photos
  // the workers are at.
  void showAskedAbout(const std::string& path) {
    if (!showPhoto(path)) drawFramePreview(m_session);
    m_captionsHidden = false;
    m_lastShown = std::nullopt;
  }

  // `path` held and on show in the frame with its own captions, the run's progress, its path on
  // panel 1 and a stop asked for left as they were; false when it cannot be read.
  bool showPhoto(const std::string& path) {
    MainWindowState& s = m_session.state;
    const std::string progress = s.controls.statusPanels[0];
    const bool abort = s.abortRequested;
    const bool shown = loadPhoto(s, m_session.host, path) == LoadResult::Ok;
    if (shown) {
      refreshPreview(m_session);
      showCaptionPreviews(m_session);
    }
    s.abortRequested = abort;
    setStatus(s, m_session.host, 0, progress);
    setStatus(s, m_session.host, 1, path);
    return shown;
  }

  Session& m_session;
  const int m_count;
  RunCounts m_counts;
  RunReasons m_reasons;
  RunDetails m_details;
  std::optional<std::size_t> m_lastShown;  // the photo whose output is on show
  const bool m_captionsVary;  // a caption is filled in from each photo
  bool m_captionsHidden = false;
  bool m_stoppedHere = false;
  bool m_diskFull = false;
};

}  // namespace

RunCounts wholeFolderRun(Session& session) {
  auto& [s, dialogs, host] = session;
  RunCounts counts;
  if (s.busy) return counts;
  s.busy = true;
  lock(s, host);
  s.abortRequested = false;
  s.overwriteConfirmed = false;

  if (const std::optional<std::string_view> missing = missingForRun(s)) {
    inform(s, host, *missing);
  } else if (const std::optional<std::string> unusable =
                 unusableOutputFolder(s.controls.outputFolder, s.controls.photoFolder)) {
    inform(s, host, *unusable);
  } else {
    const int n = photoCount(s);
    s.abortRequested = false;
    // What a run that was killed left half-written goes before this run writes there.
    (void)removeStaleOutputTemporaries(s.controls.outputFolder, s.controls.photoFolder,
                                       s.photos.paths);
    // Nothing of an earlier run stays on show while the first photos are skipped.
    setStatus(s, host, 0, "");
    setStatus(s, host, 1, "");
    setProgress(s, host, 0);
    if (s.photos.index != 0 && host.message("最初の写真から処理しますか？", s.windowCaption,
                                            Buttons::YesNo, Icon::None) == Answer::Yes)
      s.photos.index = 0;

    std::vector<std::size_t> order;
    for (int i = s.photos.index; i < n; ++i) order.push_back(std::size_t(i));
    RunSettings settings;
    settings.workers = s.runWorkers > 0 ? s.runWorkers : workersForThisMachine();
    settings.memoryBudget = runMemoryBudget(0);
    settings.stopAbandonsPhotosInProgress = true;
    settings.waitMilliseconds = 10;  // the window's events run between results
    settings.shownWidth = s.preview.width;
    settings.shownHeight = s.preview.height;
    WindowRun run(session);
    RunEnd end;
    bool noWorker = false;
    host.setBusyCursor(true);
    try {
      end = runPhotos(session, s.photos.paths, order, settings, run);
    } catch (const std::bad_alloc&) {  // not even one worker could be set up
      noWorker = true;
      s.abortRequested = true;
      end.stopped = true;
      inform(s, host, kOutOfWorkMemoryMessage);
    }
    host.setBusyCursor(false);
    counts = run.counts();
    // Said when "中断" left photos untouched; an abort during the last photos is told by the
    // outcome alone, as when they were made one at a time.
    if (s.abortRequested && end.stopped && !run.stoppedHere() && !noWorker)
      inform(s, host, "中断しました。");
    // Photos skipped or failed at the end of the list show no progress of their own.
    if (!end.stopped && !run.stoppedHere()) setProgress(s, host, 100);

    const std::string outcome = outcomeText(s.abortRequested, counts);
    RunReasons reasons = run.reasons();
    reasons.passedOver = s.photos.passedOverCount;
    reasons.outputFolder = s.photos.outputFolderPassedOver;
    reasons.outputFolderPhotos = s.photos.outputFolderPhotoCount;
    const std::string why = reasonsText(reasons, kHowToTakeOtherJpegNames);
    host.report(why.empty() ? outcome : outcome + "\n\n" + why, s.windowCaption,
                run.details().text());
    // While the outcome is read, the last output stays on show as written; then its photo.
    run.showLastPhoto();
    setStatus(s, host, 0, outcome);
  }
  s.overwriteConfirmed = false;
  s.busy = false;
  unlock(s, host);
  return counts;
}

void onePhotoCommand(Session& session) {
  auto& [s, dialogs, host] = session;
  if (s.busy) return;
  s.busy = true;
  lock(s, host);
  s.abortRequested = false;
  const int n = photoCount(s);
  if (s.photos.index >= n) {
    inform(s, host, kNoMorePhotos);
    unlock(s, host);
    disableProcessingButtons(s.controls.buttons);
    s.busy = false;
    return;
  }
  const std::string path = s.photos.paths[std::size_t(s.photos.index)];
  if (path.empty()) {
    s.busy = false;
    unlock(s, host);
    return;
  }
  if (const std::optional<std::string> refused =
          photoFolderAsOutput(s.controls.outputFolder, s.controls.photoFolder)) {
    inform(s, host, *refused);
    s.busy = false;
    unlock(s, host);
    return;
  }
  const ComposeResult r = composeOnePhoto(session, path);
  host.pumpEvents();
  if (r == ComposeResult::Ok || r == ComposeResult::Skipped) {
    ++s.photos.index;
    if (s.photos.index >= n) {
      setProgress(s, host, s.photos.index * 100 / n);
      unlock(s, host);
      s.busy = false;
      return;
    }
    const std::string& next = s.photos.paths[std::size_t(s.photos.index)];
    if (loadPhoto(s, host, next) == LoadResult::Ok) {
      (void)composePhoto(session, "", true, false);  // only shown; nothing is written
      showPhotoCaptions(session);
      setStatus(s, host, 1, next);
    }
  }
  setProgress(s, host, s.photos.index * 100 / n);
  s.busy = false;
  unlock(s, host);
}

void skipCommand(Session& session) {
  auto& [s, dialogs, host] = session;
  if (s.busy) return;
  s.busy = true;
  lock(s, host);
  s.abortRequested = false;
  const int n = photoCount(s);
  if (s.photos.index < n) {
    ++s.photos.index;
    setProgress(s, host, s.photos.index * 100 / n);
  }
  if (s.photos.index >= n) {
    s.busy = false;
    unlock(s, host);
    disableProcessingButtons(s.controls.buttons);
    return;
  }
  const std::string& path = s.photos.paths[std::size_t(s.photos.index)];
  if (!path.empty() && loadPhoto(s, host, path) == LoadResult::Ok) {
    refreshPhotoPreview(session);
    setStatus(s, host, 1, path);
  }
  s.busy = false;
  unlock(s, host);
}

void abortCommand(Session& session) {
  auto& [s, dialogs, host] = session;
  if (host.message("中断して宜しいですか？", s.windowCaption, Buttons::YesNo, Icon::None) !=
      Answer::No)
    s.abortRequested = true;
}

void highQualityPreviewCommand(Session& session) {
  auto& [s, dialogs, host] = session;
  if (s.busy) return;
  s.abortRequested = false;
  s.busy = true;
  lock(s, host);
  (void)composePhoto(session, "", true, false);  // only shown; nothing is written
  unlock(s, host);
  s.busy = false;
}

}  // namespace kov
