/*
 * Drives the batch commands through a FramedWindow fixture whose ScriptedHost records messages,
 * status panel texts and progress values, plays back scripted answers and calls hooks when events
 * are pumped. A whole-folder run first checks its inputs and the output folder. It then works from
 * photos.index through the list, counting each photo as saved, failed or skipped and updating both
 * status panels and the bar. It ends with one outcome message. busy keeps commands out while a run
 * is going, abortRequested stops it between photos, and overwriteConfirmed lasts only for one run.
 */
#include "batch/batch_driver.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <string_view>
#include <vector>

#include "imagefiles/jpeg_codec.h"
#include "system/file_util.h"

#include "support/framed_window.h"
#include "support/read_only_folder.h"

namespace kov {
namespace {

using Fixture = test::FramedWindow;
namespace fs = std::filesystem;

TEST(BatchDriver, StatusTextsArePadded) {
  // RunCounts are given as saved, errors, skipped. The percentage is padded to three places and
  // the counts to five, after a full-width space. The finished text puts a colon after 保存ファイル数 and
  // pads to four; the stopped one has no colon and pads to five.
  EXPECT_EQ(progressText(33, 1, 3, {0, 0, 0}), "処理中...　 33%     1/    3 エラー:0 スキップ:0");
  EXPECT_EQ(progressText(100, 12345, 12345, {7, 2, 1}),
            "処理中...　100% 12345/12345 エラー:2 スキップ:1");
  EXPECT_EQ(outcomeText(false, {2, 0, 1}),
            "作業が終了しました。保存ファイル数:   2 エラー:0 スキップ:1");
  EXPECT_EQ(outcomeText(true, {12, 3, 4}),
            "作業を中断しました。保存ファイル数   12 エラー:3 スキップ:4");
}

// A 300 x 200 photo is too small and is skipped, and the run goes on to photo 3; the index ends
// past the list at 3.
TEST(BatchDriver, ASmallPhotoIsSkippedAndTheRestSaved) {
  Fixture f;
  f.state.photos.paths = {f.photo("1.jpg"), f.photo("2.jpg", 300, 200), f.photo("3.jpg")};
  const RunCounts counts = wholeFolderRun(f.session);
  EXPECT_EQ(counts.saved, 2);
  EXPECT_EQ(counts.skipped, 1);
  EXPECT_EQ(counts.errors, 0);
  EXPECT_EQ(f.state.photos.index, 3);
  EXPECT_TRUE(fileExists(f.dir.file("out/1.jpg")));
  EXPECT_FALSE(fileExists(f.dir.file("out/2.jpg")));
  EXPECT_TRUE(fileExists(f.dir.file("out/3.jpg")));
  // Panel 0 gets no text for the skipped photo: the texts after photos 1 and 3 follow each other,
  // and the second already counts the skip.
  const auto& panel0 = f.host.status[0];
  // Cleared, after photos 1 and 3, ..., then the outcome.
  ASSERT_GE(panel0.size(), 4u);
  EXPECT_EQ(panel0[0], "");
  EXPECT_EQ(panel0[1], "処理中...　 33%     1/    3 エラー:0 スキップ:0");
  EXPECT_EQ(panel0[2], "処理中...　100%     3/    3 エラー:0 スキップ:1");
  EXPECT_EQ(panel0.back(), "作業が終了しました。保存ファイル数:   2 エラー:0 スキップ:1");
  // One message only: the outcome, a blank line, then each skip reason with its count; the details
  // list the skipped paths.
  ASSERT_EQ(f.host.messages.size(), 1u);
  // The outcome, then why photos were skipped; its details name them.
  EXPECT_EQ(f.host.messages[0].text,
            panel0.back() + "\n\n写真が小さすぎるので処理しませんでした。 1 枚");
  EXPECT_EQ(f.host.messages[0].details,
            "写真が小さすぎるので処理しませんでした。\n  " + f.dir.file("photos/2.jpg"));
  // Panel 1 shows only a path or nothing, and ends on the last photo done.
  EXPECT_EQ(f.host.status[1].back(), f.photo("3.jpg")) << "the last photo done";
  for (const std::string& shown : f.host.status[1])
    EXPECT_TRUE(shown.empty() || fileExists(shown)) << "a path alone: " << shown;
  // At the end the bar is full, both button groups are enabled again, and neither busy nor the
  // overwrite confirmation outlasts the run.
  EXPECT_EQ(f.state.controls.progress, 100);
  EXPECT_TRUE(f.state.controls.buttons.processing && f.state.controls.buttons.commands);
  EXPECT_FALSE(f.state.busy);
  EXPECT_FALSE(f.state.overwriteConfirmed);
}

// Starting at index 2 asks whether to begin from the first photo. No goes on from 2 and saves 3 of
// 5; Yes starts over and saves all 5.
TEST(BatchDriver, AResumedRunAsksWhereToStart) {
  for (Answer answer : {Answer::No, Answer::Yes}) {
    Fixture f;
    for (int i = 0; i < 5; ++i)
      f.state.photos.paths.push_back(f.photo(std::to_string(i) + ".jpg", 400, 300));
    f.state.photos.index = 2;
    f.host.answer(answer);
    const RunCounts counts = wholeFolderRun(f.session);
    EXPECT_EQ(f.host.messages[0].text, "最初の写真から処理しますか？");
    EXPECT_EQ(counts.saved, answer == Answer::No ? 3 : 5);
    EXPECT_EQ(fileExists(f.dir.file("out/0.jpg")), answer == Answer::Yes);
    if (answer == Answer::No) {
      // Progress counts places in the whole list: after the third photo, 3 / 5 = 60%.
      EXPECT_EQ(f.host.status[0][1], "処理中...　 60%     3/    5 エラー:0 スキップ:0");
    }
  }
}

// The abort is set from the event pump once out/1.jpg exists; with one worker, photo 2 is not
// begun.
TEST(BatchDriver, AbortStopsBeforeTheNextPhoto) {
  Fixture f;
  f.state.runWorkers = 1;  // with more, the next photo may be under way already
  f.state.photos.paths = {f.photo("1.jpg", 400, 300), f.photo("2.jpg", 400, 300),
                          f.photo("3.jpg", 400, 300)};
  // "中断" pressed as soon as the first output is on disk.
  f.host.onPump = [&f] {
    if (fileExists(f.dir.file("out/1.jpg"))) f.state.abortRequested = true;
  };
  const RunCounts counts = wholeFolderRun(f.session);
  EXPECT_EQ(counts.saved, 1);
  EXPECT_FALSE(fileExists(f.dir.file("out/2.jpg")));
  ASSERT_EQ(f.host.messages.size(), 2u);
  // A stopped run says so first, then gives its outcome; the index stays at the next photo and the
  // bar keeps 1 / 3 = 33.
  EXPECT_EQ(f.host.messages[0].text, "中断しました。");
  EXPECT_EQ(f.host.messages[1].text, "作業を中断しました。保存ファイル数    1 エラー:0 スキップ:0");
  EXPECT_EQ(f.state.photos.index, 1);
  EXPECT_EQ(f.state.controls.progress, 33) << "a stopped run does not show itself finished";
}

// Photos skipped or failed at the end of the list show no progress of their own; the bar
// still ends full when the run has passed them all.
TEST(BatchDriver, TheProgressBarEndsFullWhenTheLastPhotosAreNotSaved) {
  // Width 300 makes a 300 x 200 photo that is skipped, and 400 makes a 400 x 300 one. 0 makes a
  // 400 x 300 photo whose output path is taken by a folder, so its write fails.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, int>> photos;  // name, width (0: its output fails)
    RunCounts counts;
  } cases[] = {
      {"last skipped", {{"1.jpg", 400}, {"2.jpg", 300}}, {1, 0, 1}},
      {"last two skipped", {{"1.jpg", 400}, {"2.jpg", 300}, {"3.jpg", 300}}, {1, 0, 2}},
      {"last not written", {{"1.jpg", 400}, {"2.jpg", 0}}, {1, 1, 0}},
      {"none saved", {{"1.jpg", 300}}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    for (const auto& [name, width] : c.photos) {
      const bool small = width == 300;
      f.state.photos.paths.push_back(f.photo(name, small ? 300 : 400, small ? 200 : 300));
      if (width == 0) fs::create_directories(f.dir.file("out/") + name);  // no file there
    }
    const RunCounts counts = wholeFolderRun(f.session);
    EXPECT_EQ(counts.saved, c.counts.saved);
    EXPECT_EQ(counts.errors, c.counts.errors);
    EXPECT_EQ(counts.skipped, c.counts.skipped);
    // Whatever the last photos did, both the state and the last value sent to the host read 100.
    EXPECT_EQ(f.state.controls.progress, 100);
    ASSERT_FALSE(f.host.progress.empty());
    EXPECT_EQ(f.host.progress.back(), 100);
  }
}

// A new run shows nothing of the one before, also while its first photos are skipped.
TEST(BatchDriver, ANewRunClearsWhatTheLastOneShowed) {
  Fixture f;
  f.state.photos.paths = {f.photo("1.jpg", 300, 200), f.photo("2.jpg", 400, 300)};
  const std::string lastOutcome = outcomeText(true, {5, 1, 0});
  f.state.controls.statusPanels[0] = lastOutcome;
  f.state.controls.statusPanels[1] = "/old/photo.jpg";
  f.state.controls.progress = 40;
  std::vector<std::string> shown;  // panel 0 whenever events are handled
  f.host.onPump = [&f, &shown] { shown.push_back(f.state.controls.statusPanels[0]); };
  (void)wholeFolderRun(f.session);
  ASSERT_GE(shown.size(), 2u);
  // The first is the locking of the buttons, before the run is known to start.
  EXPECT_EQ(std::count(shown.begin() + 1, shown.end(), lastOutcome), 0);
  // The run's first writes clear both panels and set the bar to 0.
  EXPECT_EQ(f.host.status[0].front(), "");
  EXPECT_EQ(f.host.status[1].front(), "");
  EXPECT_EQ(f.host.progress.front(), 0);
}

// The desktop's two commands that write refuse an output folder that is the photo folder,
// however it is written, before the first photo: one message naming the folder, nothing
// asked, nothing written, the list where it was.
TEST(BatchDriver, ThePhotoFolderAsOutputFolderIsRefusedBeforeAnyPhoto) {
  const struct {
    const char* name;
    std::function<void(Session&)> run;
  } commands[] = {
      {"一括実行", [](Session& s) { (void)wholeFolderRun(s); }},
      {"１枚実行", onePhotoCommand},
  };
  for (const auto& command : commands) {
    // The same folder written plainly, with a trailing slash, and through a symbolic link to it.
    for (const char* output : {"photos", "photos/", "link"}) {
      SCOPED_TRACE(std::string(command.name) + " into " + output);
      Fixture f;
      f.state.photos.paths = {f.photo("1.jpg", 400, 300), f.photo("2.jpg", 400, 300)};
      fs::create_directory_symlink(f.dir.file("photos"), f.dir.file("link"));
      const std::string first = f.dir.read("photos/1.jpg");
      f.state.controls.outputFolder = f.dir.file(output);
      command.run(f.session);
      ASSERT_EQ(f.host.messages.size(), 1u);
      EXPECT_EQ(f.host.messages[0].text,
                "出力フォルダが写真フォルダと同じです。\n" + f.dir.file(output));
      EXPECT_EQ(f.host.messages[0].buttons, Buttons::Ok);
      EXPECT_TRUE(f.dir.read("photos/1.jpg") == first) << "the photo is replaced";
      EXPECT_EQ(f.dir.list("photos"), (std::vector<std::string>{"1.jpg", "2.jpg"}));
      // No photo was taken from the list, busy is off and the buttons are enabled again.
      EXPECT_EQ(f.state.photos.index, 0);
      EXPECT_FALSE(f.state.busy);
      EXPECT_TRUE(f.state.controls.buttons.processing && f.state.controls.buttons.commands);
    }
  }
}

// The question's text; the file path follows it after a blank line.
constexpr std::string_view kOverwriteQuestion =
    "既に同名のファイルが存在します。\n上書きして宜しいですか？";

// The overwrite questions asked, each naming the file it would replace on a line of its own.
int overwriteQuestions(const test::ScriptedHost& host) {
  // Counts messages that begin with the question and a blank line, and checks that the rest of
  // each is a path that exists.
  return int(std::count_if(host.messages.begin(), host.messages.end(), [](const auto& m) {
    if (m.text.rfind(std::string(kOverwriteQuestion) + "\n\n", 0) != 0) return false;
    EXPECT_TRUE(fileExists(m.text.substr(kOverwriteQuestion.size() + 2))) << m.text;
    return true;
  }));
}

// Outputs 1 and 3 are there before the run, 2 is not. A No keeps that file and leaves the
// question open for the next one; a Yes overwrites it and every later one in the run without
// asking again.
TEST(BatchDriver, ARunMeetingExistingOutputsAsksBeforeOverwriting) {
  for (Answer answer : {Answer::No, Answer::Yes}) {
    SCOPED_TRACE(answer == Answer::Yes ? "overwrite" : "keep");
    Fixture f;
    f.state.photos.paths = {f.photo("1.jpg", 400, 300), f.photo("2.jpg", 400, 300),
                            f.photo("3.jpg", 400, 300)};
    ASSERT_TRUE(createFolders(f.dir.file("out")));
    f.dir.write("out/1.jpg", "old 1");
    f.dir.write("out/3.jpg", "old 3");
    f.host.answer(answer);
    if (answer == Answer::No) f.host.answer(Answer::No);  // asked again at 3

    const RunCounts counts = wholeFolderRun(f.session);
    // Every scripted answer was used: two for No and one for Yes.
    EXPECT_TRUE(f.host.allAnswersUsed());
    EXPECT_EQ(overwriteQuestions(f.host), answer == Answer::No ? 2 : 1);
    EXPECT_EQ(counts.saved, answer == Answer::No ? 1 : 3);
    EXPECT_EQ(counts.skipped, answer == Answer::No ? 2 : 0);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(f.state.photos.index, 3);
    EXPECT_EQ(f.dir.list("out"), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg"}));
    for (const std::string name : {"1", "2", "3"}) {
      SCOPED_TRACE(name);
      const std::string path = "out/" + name + ".jpg";
      if (answer == Answer::No && name != "2") {
        EXPECT_EQ(f.dir.read(path), "old " + name);  // byte for byte
        continue;
      }
      // A file written by the run decodes to a 600-wide JPEG, while a kept one still holds its old
      // bytes.
      WorkImage written;
      ASSERT_EQ(decodeJpegFile(f.dir.file(path), written), JpegResult::Ok);
      EXPECT_EQ(written.width(), 600);
    }
    EXPECT_EQ(f.host.messages.back().text,
              answer == Answer::No ? "作業が終了しました。保存ファイル数:   1 エラー:0 スキップ:2\n\n"
                                     "同名のファイルが保存先にあるため、保存しませんでした。 2 枚"
                                   : "作業が終了しました。保存ファイル数:   3 エラー:0 スキップ:0");
    if (answer == Answer::Yes) {  // the next run asks again
      f.state.photos.index = 0;
      f.host.answer(Answer::Yes);
      EXPECT_EQ(wholeFolderRun(f.session).saved, 3);
      // One more question in the new run makes two in all, so a Yes lasts only for the run in
      // which it was given.
      EXPECT_EQ(overwriteQuestions(f.host), 2);
    }
  }
}

// The checks go in a fixed order and stop at the first failure: photo folder, output folder, frame
// image, frame size, then photos left. The first case clears both folders, yet only the photo
// folder is named.
TEST(BatchDriver, RunChecksReportTheFirstMissingPiece) {
  struct Case {
    std::function<void(MainWindowState&)> change;
    const char* message;
  } cases[] = {
      {[](auto& s) {
         s.controls.photoFolder.clear();
         s.controls.outputFolder.clear();
       },
       "入力フォルダが指定されていません。"},
      {[](auto& s) { s.controls.outputFolder.clear(); }, "出力フォルダが指定されていません。"},
      {[](auto& s) { s.controls.frameImagePath.clear(); }, "枠ファイルが指定されていません。"},
      {[](auto& s) { s.frame.width = 0; }, "枠ファイルサイズが指定されていません。"},
      {[](auto& s) { s.photos.paths.clear(); }, "これ以上写真画像はありません。"},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The listed photo does not exist; each case ends before any photo is opened, counting
    // nothing.
    f.state.photos.paths = {f.dir.file("photos/none.jpg")};
    c.change(f.state);
    const RunCounts counts = wholeFolderRun(f.session);
    EXPECT_EQ(counts.saved + counts.errors + counts.skipped, 0);
    ASSERT_EQ(f.host.messages.size(), 1u) << c.message;
    EXPECT_EQ(f.host.messages[0].text, c.message);
    // Panel 0 is never written when a check fails.
    EXPECT_TRUE(f.host.status[0].empty());
    EXPECT_FALSE(f.state.busy);
  }
}

// Three unusable outputs: a file where the folder should be, a folder that cannot be written, and
// a new folder inside it. Each message names the folder and, for the locked ones, the reason from
// fileErrorText.
TEST(BatchDriver, AnOutputFolderThatCannotBeUsedIsSaidOnceBeforeAnyPhoto) {
  Fixture f;
  f.dir.write("a-file", "");
  const std::string locked = f.dir.file("locked");
  fs::create_directories(locked);
  const std::vector<std::string> photos = {f.photo("1.jpg"), f.photo("2.jpg"), f.photo("3.jpg")};
  bool lockedShown = false;
  {
    test::ReadOnlyFolder readOnly(locked);
    const std::string reason = fileErrorText(readOnly.error());
    const struct {
      std::string folder;
      std::string message;
      bool needsLocked;
    } cases[] = {
        {f.dir.file("a-file"),
         "保存先フォルダを作成出来ません。\n" + f.dir.file("a-file") +
             "\n同じ名前のファイルがあります。",
         false},
        {locked, "保存先フォルダに書き込めません。\n" + locked + "\n" + reason, true},
        {locked + "/new", "保存先フォルダを作成出来ません。\n" + locked + "/new\n" + reason, true},
    };
    for (const auto& c : cases) {
      // Where the folder could not be locked, the cases that need it are passed over, and the
      // whole test is marked skipped at the end if none of them ran.
      if (c.needsLocked && !readOnly.locked()) continue;
      Fixture g;
      g.state.photos.paths = photos;
      g.state.controls.outputFolder = c.folder;
      const RunCounts counts = wholeFolderRun(g.session);
      EXPECT_EQ(counts.saved + counts.errors + counts.skipped, 0) << c.folder;
      ASSERT_EQ(g.host.messages.size(), 1u) << c.folder;
      EXPECT_EQ(g.host.messages[0].text, c.message);
      EXPECT_EQ(g.state.photos.index, 0) << "the run can start again once the folder is mended";
      EXPECT_FALSE(g.state.busy);
    }
    lockedShown = readOnly.locked();
  }
  // Nothing was written into the locked folder, nor was the new folder made.
  EXPECT_TRUE(fs::is_empty(locked));
  if (!lockedShown) GTEST_SKIP() << "no folder that cannot be written here";
}

// An unreadable photo asks whether to stop. No skips it and saves the next; Yes ends the run at
// once with nothing saved and the stopped outcome.
TEST(BatchDriver, AnUnreadablePhotoIsSkippedOrStopsTheRun) {
  for (Answer stop : {Answer::No, Answer::Yes}) {
    Fixture f;
    f.dir.write("photos/bad.jpg", "not a JPEG");
    f.state.photos.paths = {f.dir.file("photos/bad.jpg"), f.photo("2.jpg", 400, 300)};
    f.state.runWorkers = 1;  // with more, the next photo may be under way already
    f.host.answer(stop);
    const RunCounts counts = wholeFolderRun(f.session);
    EXPECT_EQ(counts.skipped, stop == Answer::No ? 1 : 0);
    EXPECT_EQ(counts.saved, stop == Answer::No ? 1 : 0);
    EXPECT_EQ(
        f.host.messages.back().text.rfind(stop == Answer::No ? "作業が終了" : "作業を中断", 0), 0u);
  }
}

// Memory that runs short while a photo is read is asked about as any photo that cannot be read,
// named with its size: No goes on to the next photo and the run ends as any run does. The
// allocation that fails is stood in for by the event pumping that the work does throughout.
TEST(BatchDriver, APhotoThatDoesNotFitTheMemoryIsAskedAboutAndTheRunGoesOn) {
  Fixture f;
  const std::string big = f.photo("2_big.jpg", 3000, 2000);
  f.state.photos.paths = {f.photo("1.jpg", 400, 300), big, f.photo("3.jpg", 400, 300)};
  // Throwing bad_alloc while the big photo is worked on stands for the memory running short.
  f.host.onWorkerPump = [&big](std::string_view photo) {
    if (photo == big) throw std::bad_alloc();
  };
  f.host.answer(Answer::No);
  const RunCounts counts = wholeFolderRun(f.session);
  EXPECT_EQ(counts.saved, 2);
  EXPECT_EQ(counts.skipped, 1);
  ASSERT_EQ(f.host.messages.size(), 2u);
  // The question names the photo, the memory reason and the photo's width and height.
  EXPECT_EQ(f.host.messages[0].text, "JPEGファイルを読み込めませんでした。中断しますか？\n\n" + big +
                                         "\n作業用のメモリが足りません。メモリを増設して下さい。"
                                         "(幅 3000 高さ 2000)");
  EXPECT_EQ(f.host.messages[1].text, outcomeText(false, {2, 0, 1}));
  EXPECT_TRUE(fileExists(f.dir.file("out/3.jpg")));
  EXPECT_FALSE(fileExists(f.dir.file("out/2_big.jpg")));
  EXPECT_EQ(f.state.controls.progress, 100);
  EXPECT_TRUE(f.state.controls.buttons.processing && f.state.controls.buttons.commands);
  EXPECT_FALSE(f.state.busy);
}

// Each one-photo command saves the current photo and moves on, and each skip moves on without
// writing. The bar shows places passed, 1 / 3 = 33 and 2 / 3 = 66, and panel 1 shows the next
// photo.
TEST(BatchDriver, OnePhotoAndSkipWalkTheList) {
  Fixture f;
  f.state.photos.paths = {f.photo("1.jpg", 400, 300), f.photo("2.jpg", 400, 300),
                          f.photo("3.jpg", 400, 300)};
  onePhotoCommand(f.session);
  EXPECT_TRUE(fileExists(f.dir.file("out/1.jpg")));
  EXPECT_EQ(f.state.photos.index, 1);
  EXPECT_EQ(f.state.controls.progress, 33);
  EXPECT_EQ(f.state.controls.statusPanels[1], f.state.photos.paths[1]) << "the next photo is shown";
  skipCommand(f.session);
  EXPECT_EQ(f.state.photos.index, 2);
  EXPECT_EQ(f.state.controls.progress, 66);
  EXPECT_EQ(f.state.controls.statusPanels[1], f.state.photos.paths[2]);
  EXPECT_TRUE(f.state.controls.buttons.processing);
  skipCommand(f.session);  // past the last photo
  EXPECT_EQ(f.state.controls.progress, 100);
  // Past the last photo the processing buttons are disabled, while the other commands stay
  // enabled.
  EXPECT_FALSE(f.state.controls.buttons.processing);
  EXPECT_TRUE(f.state.controls.buttons.commands);
  skipCommand(f.session);  // nothing left: no step beyond the list
  EXPECT_EQ(f.state.photos.index, 3);
  onePhotoCommand(f.session);
  // With the list used up, the command only says so.
  EXPECT_EQ(f.host.messages.back().text, "これ以上写真画像はありません。");
  EXPECT_FALSE(f.state.controls.buttons.processing);
  EXPECT_FALSE(fileExists(f.dir.file("out/2.jpg")));
}

// Abort asks Yes or No and sets the flag only on Yes.
TEST(BatchDriver, AbortAsksAndBusyKeepsCommandsOut) {
  Fixture f;
  f.host.answer(Answer::No);
  abortCommand(f.session);
  EXPECT_FALSE(f.state.abortRequested);
  f.host.answer(Answer::Yes);
  abortCommand(f.session);
  EXPECT_TRUE(f.state.abortRequested);
  EXPECT_EQ(f.host.messages[0].text, "中断して宜しいですか？");
  EXPECT_EQ(f.host.messages[0].buttons, Buttons::YesNo);

  // While busy, each command returns at once: no step and no message beyond the two abort
  // questions.
  f.state.busy = true;
  f.state.photos.paths = {f.photo("1.jpg", 400, 300)};
  wholeFolderRun(f.session);
  onePhotoCommand(f.session);
  skipCommand(f.session);
  EXPECT_EQ(f.state.photos.index, 0);
  EXPECT_EQ(f.host.messages.size(), 2u);
}

}  // namespace
}  // namespace kov
