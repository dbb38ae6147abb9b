#include "cli/photo_job.h"

#include <exception>
#include <new>
#include <string_view>
#include <sys/stat.h>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/messages.h"
#include "app/session.h"
#include "cli/terminal_host.h"
#include "pipeline/compose.h"
#include "pipeline/save_jpeg.h"
#include "platform/file_util.h"

namespace kov {

namespace {

constexpr std::string_view kUnreadable = kUnreadablePhotoMessage;
constexpr std::string_view kSentenceEnd = "。";

// "JPEGファイルを読み込めませんでした。中断しますか？..." -> its statement, without the question.
std::string_view firstSentence(std::string_view text) {
  const std::size_t end = text.find(kSentenceEnd);
  if (end != std::string_view::npos) return text.substr(0, end + kSentenceEnd.size());
  return text.substr(0, text.find('\n'));
}

// A FIFO or device named *.jpg would block or never end when read.
bool specialFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// The lines after the photo's path in a question: the reason, with its line break.
std::string_view reasonAfter(std::string_view question, const std::string& photo) {
  const std::size_t at = question.find("\n\n" + photo);
  return at == std::string_view::npos ? std::string_view() : question.substr(at + 2 + photo.size());
}

PhotoOutcome compose(Session& session, TerminalHost& host, const std::string& photo) {
  const ComposeResult r = composePhoto(session, photo, false, false, PhotoUse::Once);
  if (r == ComposeResult::Ok) return PhotoOutcome::Saved;
  // Write failures are reported by the composition.
  if (r == ComposeResult::DiskFull) return PhotoOutcome::DiskFull;
  if (r == ComposeResult::Error) return PhotoOutcome::Failed;
  // Declined questions: a declined overwrite is a skip; declining to stop after
  // a missing or unreadable photo means this photo failed.
  for (const std::string& question : host.questions()) {
    if (question == kOverwriteQuestion) continue;
    host.report(std::string(firstSentence(question)) + std::string(reasonAfter(question, photo)));
    return PhotoOutcome::Failed;
  }
  if (r == ComposeResult::Skipped) return PhotoOutcome::Skipped;
  host.report("処理できませんでした。(the photo could not be processed)");
  return PhotoOutcome::Failed;
}

}  // namespace

PhotoOutcome processPhoto(Session& session, TerminalHost& host, const std::string& photo,
                          bool overwrite) {
  const MainWindowState& state = session.state;
  host.beginPhoto(photo);
  if (specialFile(photo)) {
    host.report(std::string(kUnreadable) + "\n" + readErrorText(kNotRegularFile));
    return PhotoOutcome::Failed;
  }
  const std::string output =
      outputPathFor(state.controls.outputFolder, state.controls.photoFolder, photo);
  if (fileExists(output)) {
    // Said before the photo is worked on; the composition refuses it as well.
    if (sameFile(output, photo)) {
      host.report(withPathAndReason(kOutputIsPhotoMessage, output));
      return PhotoOutcome::Failed;
    }
    if (!overwrite) return PhotoOutcome::Skipped;
  }
  try {
    return compose(session, host, photo);
  } catch (const std::bad_alloc&) {
    host.report(kOutOfWorkMemoryMessage);
  } catch (const std::exception& e) {
    host.report(std::string("処理できませんでした。(") + e.what() + ")");
  }
  return PhotoOutcome::Failed;
}

}  // namespace kov
