#include "cli/batch_command.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/messages.h"
#include "app/session.h"
#include "batch/batch_driver.h"
#include "batch/folder_scan.h"
#include "batch/memory_budget.h"
#include "batch/output_folder.h"
#include "batch/photo_run.h"
#include "batch/window_commands.h"
#include "captions/caption_placeholders.h"
#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/parallel_run.h"
#include "cli/terminal.h"
#include "cli/terminal_host.h"
#include "cli/window_setup.h"
#include "document/photo_failure.h"
#include "pipeline/save_jpeg.h"
#include "platform/file_util.h"
#include "platform/name_list.h"

namespace kov {

namespace {

constexpr const char* kPhotoFolderUnusable = "入力フォルダの指定が無効か使用不能です。";
constexpr const char* kSettingsUnreadable =
    "設定ファイルを読み込めません。空のファイルとして続けます。(settings file unreadable, read as "
    "empty)";

void takeOptions(const BatchOptions& o, MainWindowState& state, DialogValues& dialogs) {
  state.controls.searchSubfolders = o.subfolders;
  if (o.noHighQuality) state.controls.highQualityReduction = false;
  if (o.sharpen) state.controls.sharpen = true;
  if (o.quality) dialogs.settings.setJpegQuality(*o.quality);
  if (o.blur) dialogs.settings.setBlurPattern(*o.blur);
  if (o.keepGpsPosition) dialogs.settings.setKeepGpsPosition(true);
  if (o.noMetadata) dialogs.settings.setDropMetadata(true);
  if (o.allJpegNames) dialogs.settings.setAllJpegNames(true);
}

// The temporary caption change: these texts instead of the frame file's, for this run.
// The name list the captions' {名簿:...} take: --names, else kov.ini's when a caption needs
// one. False, said, when a caption takes a column the list lacks, or there is no list.
bool takeNameList(const BatchOptions& o, Session& session, Terminal& terminal) {
  DialogValues& dialogs = session.dialogs;
  std::vector<std::string> columns;
  for (const CaptionSettings& caption : dialogs.captionStore.captions)
    for (std::string& column : nameListColumns(caption.text)) columns.push_back(std::move(column));
  const std::string path = o.names.empty() ? dialogs.settings.nameListPath() : o.names;
  if (o.names.empty() && columns.empty()) return true;
  if (path.empty()) {
    terminal.message(kNoNameListMessage);
    return false;
  }
  std::string why;
  std::optional<NameList> list = NameList::load(path, o.namesKey, why);
  if (!list) {
    terminal.message(withPathAndReason(kNameListUnreadableMessage, path, why));
    return false;
  }
  for (const std::string& column : columns)
    if (!list->hasColumn(column)) {
      terminal.message(withPathAndReason(kNameListColumnMissingMessage, path, column));
      return false;
    }
  dialogs.nameList = std::make_shared<const NameList>(std::move(*list));
  return true;
}

void takeCaptions(const BatchOptions& o, MainWindowState& state, DialogValues& dialogs) {
  for (std::size_t k = 0; k < o.captions.size(); ++k) {
    if (!o.captions[k]) continue;
    dialogs.captionStore.captions[k].text = *o.captions[k];
    dialogs.temporaryCaptionTexts[k] = *o.captions[k];
    state.captionsChangedTemporarily = true;
  }
}

bool readableFolder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return false;
  ::closedir(dir);
  return true;
}

// Problems with the two folders, reported before anything is read or written.
bool foldersUsable(const BatchOptions& o, Terminal& terminal) {
  if (!folderExists(o.photoFolder) || !readableFolder(o.photoFolder)) {
    terminal.message(o.photoFolder + ": " + kPhotoFolderUnusable);
    return false;
  }
  if (fileExists(o.outputFolder)) {
    terminal.message(
        failureMessage({FailureKind::FolderNotMade, o.outputFolder, fileErrorText(EEXIST)}));
    return false;
  }
  if (const std::optional<std::string> refused =
          photoFolderAsOutput(o.outputFolder, o.photoFolder)) {
    terminal.message(*refused);
    return false;
  }
  return true;
}

int jobCount(const BatchOptions& o) { return o.jobs > 0 ? o.jobs : workersForThisMachine(); }

void printOutcome(const RunResult& result) {
  const std::string text = outcomeText(result.interrupted, result.counts) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int runBatchCommand(const BatchOptions& o) {
  installStopHandlers();
  Terminal terminal;
  TerminalHost host(terminal);
  Session session(host);
  MainWindowState& window = session.state;
  DialogValues& dialogs = session.dialogs;
  int settingsError = 0;
  if (!startWindowWithoutScreen(session, &settingsError)) return kExitUsage;
  // The run goes on as the desktop's would, but nobody would know why the settings were not used.
  if (settingsError != 0)
    terminal.message(withPathAndReason(kSettingsUnreadable, settingsFilePath(window),
                                       readErrorText(settingsError)));
  takeOptions(o, window, dialogs);
  if (!foldersUsable(o, terminal)) return kExitUsage;

  const std::string frame = o.framePath.empty() ? defaultFramePath(window) : o.framePath;
  if (!loadFrame(session, frame)) return kExitUsage;
  takeCaptions(o, window, dialogs);
  if (!takeNameList(o, session, terminal)) return kExitUsage;

  window.controls.photoFolder = o.photoFolder;
  window.controls.outputFolder = o.outputFolder;
  std::vector<std::string> photos;  // kept out of the window, which every worker copies
  listJpegFiles(window, window.controls.photoFolder, photos);
  if (window.photos.passedOverCount > 0)
    terminal.message(passedOverText(window.photos.passedOverCount,
                                    "(--all-jpeg で処理します / --all-jpeg takes them)"));
  if (photos.empty()) {
    terminal.message(kNoJpegMessage);
    printOutcome({});
    return kExitOk;
  }
  const std::string& output = window.controls.outputFolder;
  if (const std::optional<std::string> unusable =
          unusableOutputFolder(output, window.controls.photoFolder)) {
    terminal.message(*unusable);
    return kExitUsage;
  }
  (void)removeStaleOutputTemporaries(output, window.controls.photoFolder, photos);

  const RunResult result = runInParallel(session, photos, jobCount(o), o.overwrite, terminal,
                                         runMemoryBudget(o.memoryMegabytes));
  printOutcome(result);
  return result.counts.errors > 0 || result.interrupted ? kExitFailed : kExitOk;
}

}  // namespace kov
