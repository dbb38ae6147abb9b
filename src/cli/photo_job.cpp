/*
 * Processes one photo of a terminal run. It rejects special files, checks whether the output
 * already exists, then hands the photo to composePhoto and maps the result to a PhotoOutcome. Its
 * messages go through TerminalHost after beginPhoto has named the photo. Exceptions are caught
 * here, so no exception from one photo's work leaves processPhoto.
 */
#include "cli/photo_job.h"

#include <exception>
#include <new>
#include <string>
#include <sys/stat.h>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/messages.h"
#include "app/photo_failure.h"
#include "app/session.h"
#include "cli/terminal_host.h"
#include "pipeline/compose.h"
#include "pipeline/save_jpeg.h"
#include "platform/file_util.h"

namespace kov {

namespace {

// A FIFO or device named *.jpg would block or never end when read.
bool specialFile(const std::string& path) {
  struct stat st {};
  // A directory, or a path that stat cannot reach, returns false here and so goes on to the later
  // steps.
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

PhotoOutcome compose(Session& session, TerminalHost& host, const std::string& photo) {
  const ComposeResult r = composePhoto(session, photo, false, false, PhotoUse::Once);
  const PhotoFailure& failure = session.state.photos.failure;
  // The failure is read from the session after composePhoto returns; only an Ok result ignores it.
  if (r == ComposeResult::Ok) return PhotoOutcome::Saved;
  // A missing or unreadable photo: the run never stops for it, this photo failed.
  if (r == ComposeResult::Failed) {
    // A Failed result uses failureReport. For every other result, failureMessage is reported only
    // when a failure kind was recorded.
    host.report(failureReport(failure));
    return PhotoOutcome::Failed;
  }
  if (failure.kind != FailureKind::None) host.report(failureMessage(failure));
  if (r == ComposeResult::DiskFull) return PhotoOutcome::DiskFull;
  if (r == ComposeResult::Error) return PhotoOutcome::Failed;
  if (r == ComposeResult::Skipped) return PhotoOutcome::Skipped;
  // Any result not matched above still counts as Failed, with a general message.
  host.report("処理できませんでした。(the photo could not be processed)");
  return PhotoOutcome::Failed;
}

}  // namespace

PhotoOutcome processPhoto(Session& session, TerminalHost& host, const std::string& photo,
                          bool overwrite) {
  const MainWindowState& state = session.state;
  host.beginPhoto(photo);
  if (specialFile(photo)) {
    host.report(failureReport({FailureKind::Unreadable, photo, readErrorText(kNotRegularFile)}));
    return PhotoOutcome::Failed;
  }
  const std::string output =
      outputPathFor(state.controls.outputFolder, state.controls.photoFolder, photo);
  // Existence is checked before composition, so with overwrite off an existing output is skipped
  // without the photo being read.
  if (fileExists(output)) {
    // Said before the photo is worked on; the composition refuses it as well.
    if (sameFile(output, photo)) {
      host.report(failureMessage({FailureKind::OutputIsPhoto, output, {}}));
      return PhotoOutcome::Failed;
    }
    if (!overwrite) return PhotoOutcome::Skipped;
  }
  try {
    return compose(session, host, photo);
  } catch (const std::bad_alloc&) {
    // Out of memory is reported with the shared message, and the photo counts as Failed, not
    // DiskFull.
    host.report(kOutOfWorkMemoryMessage);
  } catch (const std::exception& e) {
    host.report(std::string("処理できませんでした。(") + e.what() + ")");
  }
  return PhotoOutcome::Failed;
}

}  // namespace kov
