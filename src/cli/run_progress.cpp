/*
 * Counts each photo as it finishes, under a mutex because concurrent workers report, and sends the
 * running totals to the terminal's progress.
 */
#include "cli/run_progress.h"

#include <cstdint>

#include "cli/terminal.h"

namespace kov {

void RunProgress::finished(const std::string& photo, PhotoOutcome outcome) {
  std::lock_guard lock(m_mutex);
  switch (outcome) {
    case PhotoOutcome::Saved:
      ++m_counts.saved;
      break;
    case PhotoOutcome::Skipped:
      ++m_counts.skipped;
      break;
    case PhotoOutcome::Failed:
    case PhotoOutcome::DiskFull:
      ++m_counts.errors;
      break;
    case PhotoOutcome::Abandoned:  // never made: not done either
      return;
  }
  ++m_done;
  // The count is widened before multiplying so that m_done * 100 cannot overflow int; for example,
  // 3 of 8 gives 37.
  const int percent = int(std::int64_t(m_done) * 100 / m_count);
  m_terminal.progress(double(m_done) / m_count, progressText(percent, m_done, m_count, m_counts),
                      photo);
}

RunCounts RunProgress::counts() const {
  std::lock_guard lock(m_mutex);
  return m_counts;
}

int RunProgress::done() const {
  std::lock_guard lock(m_mutex);
  return m_done;
}

}  // namespace kov
