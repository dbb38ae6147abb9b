#pragma once
// What kovanta-batch's run tells as its photos are taken: each photo's messages and the progress
// on standard error and, with --json, each photo's line on standard output, in the order told.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "batch/photo_run.h"
#include "cli/existing_output.h"
#include "cli/run_progress.h"
#include "cli/terminal_host.h"
#include "system/file_claim.h"

namespace kov {

class Terminal;
struct RunPhotos;

class TerminalRun : public RunSink {
 public:
  TerminalRun(const RunPhotos& photos, OutputRule rule, bool json, Terminal& terminal);

  // What can be told without reading the photo, before it is handed out. A photo made is
  // first claimed, so that no other run sharing the output folder makes it at the same time.
  Admission admit(std::size_t index) override;
  void finished(PhotoResult& result) override;
  bool stopRequested() override;

  // With --json, the line of every photo the run stopped before taking, in the list's order.
  void tellUntaken();

  const RunProgress& progress() const { return m_progress; }

 protected:
  // Claims a photo's output for this run; the tests put what another run does meanwhile here.
  virtual FileClaim::Outcome takeClaim(FileClaim& claim, const std::string& output) {
    return claim.take(output);
  }

 private:
  struct Told {
    Told(PhotoOutcome o, PhotoFailure f, std::string t = {})
        : outcome(o), failure(std::move(f)), text(std::move(t)) {}
    PhotoOutcome outcome = PhotoOutcome::Failed;
    PhotoFailure failure;
    std::string text;         // said on standard error after the photo's name; empty: nothing
    std::string_view reason;  // empty: the failure's
    std::vector<PhotoNote> notices;
    std::int64_t milliseconds = 0;
  };
  // Whether the photo's output is made (replacing a file there) or stays, which is told.
  Admission admitOutput(std::size_t index);
  Admission told(std::size_t index, const Told& told);
  void jsonLine(std::size_t index, const Told& told);

  const RunPhotos& m_photos;
  const OutputRule m_rule;
  const bool m_json;
  TerminalHost m_host;
  RunProgress m_progress;
  std::vector<bool> m_told;
  std::unordered_map<std::size_t, FileClaim> m_claims;  // of the photos in progress
  bool m_diskFull = false;
};

}  // namespace kov
