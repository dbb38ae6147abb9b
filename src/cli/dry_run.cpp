/*
 * Reports what a run would do with each photo, using only stat, access and lstat on the photo and
 * its output, never opening either. dryRun walks the list in order. For each photo, verdictOn
 * picks one of the four Would outcomes and attaches a message and reason code. textLine or
 * jsonLine prints that verdict and the tally for its outcome goes up. A summary of the four counts
 * follows, and the exit code depends only on whether any photo would fail.
 */
#include "cli/dry_run.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "cli/existing_output.h"
#include "cli/json_lines.h"
#include "cli/options.h"
#include "cli/reason_codes.h"
#include "cli/run_photos.h"
#include "cli/terminal.h"
#include "document/photo_failure.h"
#include "system/file_util.h"

namespace kov {

namespace {

// Each Would value indexes kWords, kStatuses and the counts array, so the three must stay in this
// order.
enum Would { Make, Replace, Keep, Fail };
constexpr std::array<std::string_view, 4> kWords = {"make", "replace", "keep", "fail"};
constexpr std::array<std::string_view, 4> kStatuses = {"would_make", "would_replace", "would_keep",
                                                       "would_fail"};

struct Verdict {
  Verdict(Would w = Make, PhotoFailure f = {}, std::string t = {}, std::string_view r = {})
      : would(w), failure(std::move(f)), text(std::move(t)), reason(r) {}
  Would would = Make;
  PhotoFailure failure;
  std::string text;  // what the run would say about the photo
  std::string_view reason;
};

Verdict failing(const PhotoFailure& failure, std::string text) {
  return {Fail, failure, std::move(text), reasonCode(failure)};
}

// The photo's file as the run would find it before reading it, and its output.
Verdict verdictOn(const std::string& photo, const std::string& output,
                  const std::string& outputTakenBy, const OutputRule& rule) {
  struct stat st {};
  // stat follows links. ENOENT or ENOTDIR means the photo is missing; any other error means it is
  // there but unreadable.
  if (::stat(photo.c_str(), &st) != 0) {
    const int error = errno;
    const PhotoFailure failure =
        error == ENOENT || error == ENOTDIR
            ? PhotoFailure{FailureKind::Missing, photo, {}, JpegResult::CannotOpen, error}
            : PhotoFailure{FailureKind::Unreadable, photo, readErrorText(error),
                           JpegResult::CannotOpen, error};
    return failing(failure, failureReport(failure));
  }
  if (!S_ISREG(st.st_mode) || ::access(photo.c_str(), R_OK) != 0) {
    // For a regular file, errno is the one the failed access call left. For anything else, the
    // error comes from the file's type instead.
    const int error = S_ISREG(st.st_mode) ? errno : notRegularFileError(st);
    const PhotoFailure failure{FailureKind::Unreadable, photo, readErrorText(error),
                               JpegResult::CannotOpen, error};
    return failing(failure, failureReport(failure));
  }
  // An empty output name is reported as a missing photo with ENOENT.
  if (output.empty()) {  // "photo.jpg/."
    const PhotoFailure failure{FailureKind::Missing, photo, {}, JpegResult::CannotOpen, ENOENT};
    return failing(failure, failureReport(failure));
  }
  // A non-empty outputTakenBy means another photo in the list already has this output name. The
  // verdict is a failure under kSameOutputReason.
  if (!outputTakenBy.empty()) {
    Verdict v{Fail, {}, sameOutputMessage(output, outputTakenBy)};
    v.reason = kSameOutputReason;
    return v;
  }
  // Anything at the output's name is there: a link leading nowhere too, like a file.
  struct stat out {};
  // lstat, not stat, so that a link leading nowhere still counts as something at the output name.
  // When nothing is there, the default Verdict is Make.
  if (::lstat(output.c_str(), &out) != 0) return {};
  if (folderExists(output)) {
    const PhotoFailure failure{FailureKind::CannotWrite, output, fileErrorText(EISDIR)};
    return failing(failure, failureMessage(failure));
  }
  if (sameFile(output, photo)) {
    const PhotoFailure failure{FailureKind::OutputIsPhoto, output, {}};
    return failing(failure, failureMessage(failure));
  }
  // A kept output still carries a failure kind, OutputExists or UpToDate. Its statement and reason
  // code appear on the line, but the outcome is Keep, not Fail.
  const ExistingOutput existing = existingOutput(rule, photo, output);
  if (existing == ExistingOutput::Replace) return {Replace};
  const PhotoFailure kept{keptBecause(existing), output, {}};
  return {Keep, kept, std::string(failureStatement(kept.kind)), reasonCode(kept)};
}

// A field of the line: tabs and line breaks shown as \xNN, and a backslash as \\, so that no
// name splits a line or passes for another (a name holding "\x0a" and one holding a break).
std::string lineField(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // Backslashes are doubled before terminalSafe shows tabs and breaks as \xNN. So a name typed
    // as "\x0a" comes out as "\\x0a", while a real line break comes out as "\x0a".
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return terminalSafe(escaped, false);
}

// The line's fields cannot be split or faked by a name.
std::string textLine(Would would, const std::string& photo, const std::string& output,
                     const std::string& text) {
  std::string line(kWords[would]);
  line += '\t';
  line += lineField(photo);
  line += '\t';
  line += lineField(output);
  // Only a fail line has a fourth field. Line breaks in its message become spaces, so the message
  // stays on one line.
  if (would == Fail) {
    std::string oneLine = text;
    for (char& c : oneLine)
      if (c == '\n') c = ' ';
    line += '\t';
    line += terminalSafe(oneLine, false);
  }
  line += '\n';
  return line;
}

void put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int dryRun(const RunPhotos& photos, const OutputRule& rule, bool json) {
  // One tally per Would value, indexed by it.
  std::array<int, 4> counts{};
  for (std::size_t i = 0; i < photos.paths.size(); ++i) {
    const std::string& photo = photos.paths[i];
    const std::string& output = photos.outputs[i];
    const Verdict v = verdictOn(photo, output, photos.outputTakenBy[i], rule);
    ++counts[v.would];
    if (!json) {
      put(textLine(v.would, photo, output, v.text));
      continue;
    }
    PhotoLine line;
    line.photo = photo;
    line.output = output;
    line.status = kStatuses[v.would];
    line.reason = v.reason;
    line.message = v.text;
    put(jsonLine(line));
  }
  if (json) {
    put(jsonCountsLine({{kStatuses[Make], counts[Make]},
                        {kStatuses[Replace], counts[Replace]},
                        {kStatuses[Keep], counts[Keep]},
                        {kStatuses[Fail], counts[Fail]}}));
  } else {
    char text[200];
    std::snprintf(text, sizeof text,
                  "実行すると: 作成 %d 上書き %d そのまま %d エラー %d (would make %d, replace "
                  "%d, keep %d, fail %d)\n",
                  counts[Make], counts[Replace], counts[Keep], counts[Fail], counts[Make],
                  counts[Replace], counts[Keep], counts[Fail]);
    put(text);
  }
  // Flushed so that every line is written before the exit code goes back to the caller.
  std::fflush(stdout);
  // Keep and replace verdicts do not count as failures; only a single fail verdict makes the exit
  // code kExitFailed.
  return counts[Fail] > 0 ? kExitFailed : kExitOk;
}

}  // namespace kov
