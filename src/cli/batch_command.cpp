#include "cli/batch_command.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <optional>
#include <set>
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
#include "cli/dry_run.h"
#include "cli/existing_output.h"
#include "cli/files_from.h"
#include "cli/interrupt.h"
#include "cli/json_lines.h"
#include "cli/options.h"
#include "cli/parallel_run.h"
#include "cli/run_photos.h"
#include "cli/terminal.h"
#include "cli/terminal_host.h"
#include "cli/window_setup.h"
#include "document/photo_failure.h"
#include "pipeline/save_jpeg.h"
#include "system/file_util.h"
#include "textdata/name_list.h"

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

// The folder the outputs' paths are taken relative to: the photo folder, or --base (empty: none).
const std::string& photoFolderOf(const BatchOptions& o) {
  return o.photoFolder.empty() ? o.base : o.photoFolder;
}

// Problems with the folders, reported before anything is read or written.
bool foldersUsable(const BatchOptions& o, Terminal& terminal) {
  if (!o.photoFolder.empty() && (!folderExists(o.photoFolder) || !readableFolder(o.photoFolder))) {
    terminal.message(o.photoFolder + ": " + kPhotoFolderUnusable);
    return false;
  }
  if (fileExists(o.outputFolder)) {
    terminal.message(
        failureMessage({FailureKind::FolderNotMade, o.outputFolder, fileErrorText(EEXIST)}));
    return false;
  }
  if (const std::optional<std::string> refused =
          photoFolderAsOutput(o.outputFolder, photoFolderOf(o))) {
    terminal.message(*refused);
    return false;
  }
  return true;
}

// A notice about the whole run: said on standard error, and with --json a line of its own.
struct Notice {
  std::string_view code;
  std::string message;
  std::string_view path;
  std::optional<int> count;
};
void tell(const BatchOptions& o, Terminal& terminal, const Notice& notice) {
  terminal.message(notice.message);
  if (o.json) putOut(jsonNoticeLine({notice.code, notice.message, notice.path, notice.count}));
}

// The run's photos, sorted and cut to its shard; nothing when they cannot be listed (said).
std::optional<RunPhotos> photosOfRun(const BatchOptions& o, MainWindowState& window,
                                     Terminal& terminal) {
  std::optional<RunPhotos> photos;
  if (!o.photoFolder.empty()) {
    std::vector<std::string> found;  // kept out of the window, which every worker copies
    listJpegFiles(window, o.photoFolder, found);
    if (const int count = window.photos.passedOverCount; count > 0)
      tell(o, terminal,
           {"jpeg_names_passed_over",
            passedOverText(count, "(--all-jpeg で処理します / --all-jpeg takes them)"), {}, count});
    if (const int count = window.photos.outputFolderPhotoCount; count > 0) {
      const std::string& folder = window.photos.outputFolderPassedOver;
      tell(o, terminal,
           {"output_folder_passed_over",
            outputFolderPassedOverText(terminalSafe(folder, false), count) +
                "\n(the output folder lies inside the photo folder: its photos are not taken)",
            folder, count});
    }
    photos = folderPhotos(std::move(found), o.outputFolder, o.photoFolder);
  } else {
    std::vector<std::string> names = o.photoNames;
    std::string error;
    if (!o.filesFrom.empty() && !readPhotoNames(o.filesFrom, o.nulSeparated, names, error)) {
      terminal.message(error);
      return std::nullopt;
    }
    photos = namedPhotos(std::move(names), o.outputFolder, o.base, error);
    if (!photos) {
      terminal.message(error);
      return std::nullopt;
    }
    for (const std::string& again : photos->namedAgain)
      tell(o, terminal,
           {"named_again",
            "一覧に同じ写真がもう一度あるため、1度だけ処理します "
            "(the list names this photo again; it is taken once): " +
                terminalSafe(again, false),
            again, std::nullopt});
  }
  if (o.shard) keepShard(*photos, *o.shard);
  return photos;
}

void sayNoPhotos(const BatchOptions& o, const RunPhotos& photos, Terminal& terminal) {
  if (photos.beforeShard > 0)
    terminal.message("この分担に写真はありません (no photos fall to this shard): --shard " +
                     std::to_string(o.shard->index) + "/" + std::to_string(o.shard->count));
  else if (o.photoFolder.empty())
    terminal.message("写真の一覧が空です (the photo list is empty)");
  else
    terminal.message(kNoJpegMessage);
}

// The temporary files a killed run left where this run writes: the output folder and the
// folders of the outputs.
void removeStaleTemporaries(const std::string& outputFolder, const RunPhotos& photos) {
  std::set<std::string> folders{outputFolder};
  for (const std::string& output : photos.outputs)
    if (!output.empty()) folders.insert(output.substr(0, output.rfind(kPathSeparator) + 1));
  for (const std::string& folder : folders) (void)removeStaleTemporaryFiles(folder);
}

int jobCount(const BatchOptions& o) { return o.jobs > 0 ? o.jobs : workersForThisMachine(); }

void printOutcome(const RunResult& result, bool json) {
  putOut(json ? jsonCountsLine(result.counts, result.interrupted)
              : outcomeText(result.interrupted, result.counts) + "\n");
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

  // Named photos have no photo folder, but a run needs one to start: the run names every output.
  window.controls.photoFolder = o.photoFolder.empty() ? std::string(".") : o.photoFolder;
  window.controls.outputFolder = o.outputFolder;
  const std::optional<RunPhotos> photos = photosOfRun(o, window, terminal);
  if (!photos) return kExitUsage;
  if (photos->paths.empty()) sayNoPhotos(o, *photos, terminal);
  if (o.dryRun) return dryRun(*photos, outputRule(session, o.overwrite, o.update), o.json);
  if (photos->paths.empty()) {
    printOutcome({}, o.json);
    return kExitOk;
  }
  if (const std::optional<std::string> unusable =
          unusableOutputFolder(o.outputFolder, photoFolderOf(o))) {
    terminal.message(*unusable);
    return kExitUsage;
  }
  removeStaleTemporaries(o.outputFolder, *photos);
  // Once a run: a caption whose face is not installed here is drawn with another.
  for (const std::string& note : replacedFaceNotes(dialogs.captionStore)) terminal.message(note);

  const RunChoices choices{jobCount(o), o.overwrite, o.update, o.json,
                           runMemoryBudget(o.memoryMegabytes)};
  const RunResult result = runInParallel(session, *photos, choices, terminal);
  printOutcome(result, o.json);
  return result.counts.errors > 0 || result.interrupted ? kExitFailed : kExitOk;
}

}  // namespace kov
