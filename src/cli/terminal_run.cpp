#include "cli/terminal_run.h"

#include <cerrno>
#include <sys/stat.h>

#include "cli/interrupt.h"
#include "cli/json_lines.h"
#include "cli/reason_codes.h"
#include "cli/run_photos.h"
#include "cli/terminal.h"
#include "system/file_util.h"

namespace kov {

namespace {

// Why a file that is there is none to read: a FIFO or device named *.jpg would block or never
// end when read, and a folder may be named as a photo. 0 for a regular file or none at all.
int notRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 ? 0 : notRegularFileError(st);
}

std::string_view statusOf(PhotoOutcome outcome) {
  switch (outcome) {
    case PhotoOutcome::Saved:
      return "saved";
    case PhotoOutcome::Skipped:
      return "skipped";
    case PhotoOutcome::Failed:
    case PhotoOutcome::DiskFull:
      return "failed";
    case PhotoOutcome::Abandoned:
      break;
  }
  return "aborted";
}

// The output a line names: the one written, or the file of its name that was kept.
bool hasOutput(PhotoOutcome outcome, FailureKind kind) {
  return outcome == PhotoOutcome::Saved || kind == FailureKind::OutputExists ||
         kind == FailureKind::OutputKept || kind == FailureKind::UpToDate;
}

}  // namespace

TerminalRun::TerminalRun(const RunPhotos& photos, OutputRule rule, bool json, Terminal& terminal)
    : m_photos(photos),
      m_rule(std::move(rule)),
      m_json(json),
      m_host(terminal),
      m_progress(terminal, int(photos.paths.size())),
      m_told(photos.paths.size(), false) {}

Admission TerminalRun::admit(std::size_t index) {
  const std::string& photo = m_photos.paths[index];
  const std::string& output = m_photos.outputs[index];
  if (const int error = notRegularFile(photo)) {
    const PhotoFailure failure{FailureKind::Unreadable, photo, readErrorText(error),
                               JpegResult::CannotOpen, error};
    return told(index, {PhotoOutcome::Failed, failure, failureReport(failure)});
  }
  if (output.empty()) {  // "photo.jpg/": no file of that name can be there
    const PhotoFailure failure{FailureKind::Missing, photo, {}, JpegResult::CannotOpen, ENOENT};
    return told(index, {PhotoOutcome::Failed, failure, failureReport(failure)});
  }
  if (const std::string& first = m_photos.outputTakenBy[index]; !first.empty()) {
    Told t{PhotoOutcome::Failed, {}, sameOutputMessage(output, first)};
    t.reason = kSameOutputReason;
    return told(index, t);
  }
  // An output that stays is told without claiming it; one to be made is claimed, then looked
  // at again: another run may have made it meanwhile and let go of it.
  Admission admission = admitOutput(index);
  if (admission == Admission::Skip) return admission;
  FileClaim claim;
  if (takeClaim(claim, output) == FileClaim::Outcome::HeldElsewhere) {
    const FailureKind kind = FailureKind::OutputClaimed;
    return told(index, {PhotoOutcome::Skipped, {kind, output, {}},
                        std::string(failureStatement(kind))});
  }
  admission = admitOutput(index);
  if (claim.held() && admission != Admission::Skip) m_claims.emplace(index, std::move(claim));
  return admission;
}

Admission TerminalRun::admitOutput(std::size_t index) {
  const std::string& photo = m_photos.paths[index];
  const std::string& output = m_photos.outputs[index];
  // A link at the output's name, one leading nowhere too, is an output there like a file.
  if (!nameTaken(output)) return Admission::Make;
  // Said before the photo is worked on; the composition refuses it as well.
  if (sameFile(output, photo)) {
    const PhotoFailure failure{FailureKind::OutputIsPhoto, output, {}};
    return told(index, {PhotoOutcome::Failed, failure, failureMessage(failure)});
  }
  const ExistingOutput existing = existingOutput(m_rule, photo, output);
  if (existing == ExistingOutput::Replace) return Admission::MakeReplacing;
  const FailureKind kind = keptBecause(existing);
  return told(index, {PhotoOutcome::Skipped, {kind, output, {}}, std::string(failureStatement(kind))});
}

void TerminalRun::finished(PhotoResult& result) {
  m_claims.erase(result.index);  // its output is in place (or not made): another run may look
  const std::string& photo = m_photos.paths[result.index];
  Told t{result.outcome, std::move(result.failure)};
  const FailureKind kind = t.failure.kind;
  if (failureIsTold(kind)) {
    const bool aboutThePhoto = kind == FailureKind::Missing || kind == FailureKind::Unreadable ||
                               kind == FailureKind::OutOfMemory;
    // The line names the photo already; an output or its folder is named on a line of its own.
    t.text = aboutThePhoto ? failureReport(t.failure) : failureMessage(t.failure);
  } else if (result.outcome == PhotoOutcome::Skipped && kind != FailureKind::None) {
    t.text = failureStatement(kind);  // why it was skipped, on the photo's line
  }
  if (result.outcome == PhotoOutcome::DiskFull) m_diskFull = true;
  if (result.outcome == PhotoOutcome::Abandoned && kind == FailureKind::None)
    t.reason = reasonCode({FailureKind::Aborted, photo, {}});
  for (const PhotoNote& note : result.notices) {
    m_host.beginPhoto(photo);
    m_host.report(noticeText(note));
  }
  t.notices = std::move(result.notices);
  t.milliseconds = result.milliseconds;
  (void)told(result.index, t);
}

bool TerminalRun::stopRequested() { return kov::stopRequested(); }

void TerminalRun::tellUntaken() {
  if (!m_json) return;
  for (std::size_t index = 0; index < m_told.size(); ++index) {
    if (m_told[index]) continue;
    Told t{PhotoOutcome::Abandoned, {}, std::string(failureStatement(FailureKind::Aborted))};
    t.reason = m_diskFull ? reasonCode({FailureKind::DiskFull, {}, {}}) : kInterruptedReason;
    jsonLine(index, t);
  }
}

Admission TerminalRun::told(std::size_t index, const Told& told) {
  const std::string& photo = m_photos.paths[index];
  if (!told.text.empty()) {
    m_host.beginPhoto(photo);
    m_host.report(told.text);
  }
  m_told[index] = true;
  if (m_json) jsonLine(index, told);
  m_progress.finished(photo, told.outcome);
  return Admission::Skip;
}

void TerminalRun::jsonLine(std::size_t index, const Told& told) {
  PhotoLine line;
  line.photo = m_photos.paths[index];
  if (hasOutput(told.outcome, told.failure.kind)) line.output = m_photos.outputs[index];
  line.status = statusOf(told.outcome);
  line.reason = told.reason.empty() ? reasonCode(told.failure) : told.reason;
  line.message = told.text;
  line.notices = &told.notices;
  line.milliseconds = told.milliseconds;
  putOut(kov::jsonLine(line));
}

}  // namespace kov
