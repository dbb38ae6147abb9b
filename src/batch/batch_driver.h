#pragma once
// The processing commands: the whole folder, one photo, skip, abort and the
// high-quality preview, walking the photo list.

#include <string>

namespace kov {

class Host;
struct Session;
struct DialogValues;
struct MainWindowState;

struct RunCounts {
  int saved = 0;
  int errors = 0;
  int skipped = 0;
};

// The texts of status panel 0 during and after a whole-folder run.
std::string progressText(int percent, int position, int count, const RunCounts& counts);
std::string outcomeText(bool aborted, const RunCounts& counts);

// "一括実行". Returns the counts of the run (all 0 when it did not start).
RunCounts wholeFolderRun(Session& session);
// "１枚実行".
void onePhotoCommand(Session& session);
// "スキップ".
void skipCommand(Session& session);
// "中断": asks, then asks the running work to stop at its next check.
void abortCommand(Session& session);
// "高画質プレビュー": the current photo composed at full size and shown.
void highQualityPreviewCommand(Session& session);

}  // namespace kov
