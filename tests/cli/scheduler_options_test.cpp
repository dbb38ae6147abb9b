// kovanta-batch under a scheduler: photos named one by one, --shard, --json, --dry-run,
// --update and runs sharing an output folder.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cli/batch_fixture.h"
#include "system/file_claim.h"
#include "system/file_util.h"

#include <nlohmann/json.hpp>

namespace kov {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every line of a --json run's standard output, each parsed.
std::vector<Json> jsonLines(const std::string& out) {
  // Lines are kept in output order; empty output gives an empty vector because the loop body never
  // runs.
  std::vector<Json> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    // A missing final newline counts as a failure, but the unfinished text is still parsed below
    // so its content shows up in the report.
    EXPECT_NE(end, std::string::npos) << "an unfinished line: " << out.substr(start);
    // With npos as the count, substr takes the rest of the text; otherwise end - start drops the
    // '\n'. For example, "{}\n{}" gives "{}" (start 0, end 2), then start 3 and end npos gives the
    // second "{}".
    const std::string line = out.substr(start, end == std::string::npos ? end : end - start);
    // Parsing with no callback and exceptions turned off returns a discarded value instead of
    // throwing. One bad line then fails the check without stopping the remaining lines.
    Json parsed = Json::parse(line, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << line;
    lines.push_back(std::move(parsed));
    // Without this break, npos + 1 would wrap to 0 and the loop would start over from the
    // beginning.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// A --json run's notices about the whole run, its photo lines by photo, each photo once, and its
// last line.
struct JsonRun {
  // The value of each line's "notice" member, in output order; every one must come before the
  // first photo line.
  std::vector<Json> notices;
  // Keyed by the line's "photo" member; a line without one is keyed by the empty string.
  std::map<std::string, Json> photos;
  // Held apart so the summary line, which has no "photo" member, is never filed as a photo.
  Json last;
};
JsonRun jsonRun(const std::string& out) {
  JsonRun run;
  std::vector<Json> lines = jsonLines(out);
  if (lines.empty()) {
    ADD_FAILURE() << "no line";
    return run;
  }
  // The last line is split off before the loop, so only the lines before it are sorted into
  // notices and photos.
  run.last = lines.back();
  lines.pop_back();
  for (Json& line : lines) {
    if (line.contains("notice")) {
      // Once any photo line has been filed, a later notice is reported as out of order, though it
      // is still collected.
      EXPECT_TRUE(run.photos.empty()) << "a notice after a photo: " << line;
      run.notices.push_back(std::move(line["notice"]));
      continue;
    }
    const std::string photo = line.value("photo", "");
    // emplace returns false for a key already present, which flags a photo reported twice; the
    // second line is dropped.
    EXPECT_TRUE(run.photos.emplace(photo, std::move(line)).second) << "twice: " << photo;
  }
  return run;
}

// Whether jq, a reader that is not ours, takes every line as JSON.
bool jqReads(const test::TempDir& dir, const std::string& out) {
  dir.write("lines.jsonl", out);
  // The path is single-quoted for the shell. "jq -c ." parses each line and exits non-zero on any
  // it cannot read. Its printed output is thrown away, since only the exit status matters.
  const std::string command = "jq -c . '" + dir.file("lines.jsonl") + "' >/dev/null";
  // std::system returns 0 only when the shell exited with 0, so a failed parse or a jq that cannot
  // run both give false.
  return std::system(command.c_str()) == 0;
}

// "status/reason" ("saved" where there is no reason) of each photo, by file name.
std::map<std::string, std::string> outcomes(const JsonRun& run) {
  std::map<std::string, std::string> byName;
  for (const auto& [photo, line] : run.photos) {
    // For example, {"status":"skipped","reason":"too_small"} gives "skipped/too_small", while a
    // null reason leaves just "saved".
    std::string what = line["status"].get<std::string>();
    if (!line["reason"].is_null()) what += "/" + line["reason"].get<std::string>();
    // Only the file name is kept, so two photos with the same name in different folders would
    // share one entry; callers pass runs whose names differ.
    byName[fs::path(photo).filename().string()] = what;
  }
  return byName;
}

void setModified(const std::string& path, long seconds) {
  // The first timespec is the access time and the second the modification time. Both are set to
  // whole seconds, and flag 0 follows a link to its target.
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  // A failing ASSERT here returns only from this helper; the calling test goes on.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Builds the "counts" object of a run's last line. nlohmann objects compare by content, so the key
// order written here does not matter.
Json counts(int saved, int skipped, int failed) {
  return {{"saved", saved}, {"skipped", skipped}, {"failed", failed}};
}

// Every test starts with three photos at depths zero, one and two under the photos folder, giving
// base-relative paths and --subfolders nested cases to work on.
class SchedulerOptions : public KovantaBatch {
 protected:
  void SetUp() override {
    writePhoto(photo("a.jpg"), 480, 640);
    writePhoto(photo("sub/b.jpg"), 640, 480, 1);
    writePhoto(photo("sub/deeper/c.jpg"), 480, 640, 2);
  }
};

TEST_F(SchedulerOptions, NamedPhotosAreFramedAsTheFolderRunFramesThem) {
  // The folder run with --subfolders is the reference that each named form below must match output
  // for output.
  ASSERT_EQ(run({"--subfolders", photos(), dir.file("whole")}).status, 0);
  const auto whole = outputsOf(dir.file("whole"));
  const std::string a = photo("a.jpg"), b = photo("sub/b.jpg"), c = photo("sub/deeper/c.jpg");
  dir.write("lines.txt", a + "\r\n\n" + b + "\n" + c);  // a CR, an empty line, no last break
  // NUL-separated list that does end with a separator, unlike lines.txt.
  dir.write("nul.txt", a + '\0' + b + '\0' + c + '\0');
  const std::vector<std::string> named = {"--output", out(), "--base", photos()};
  const struct {
    std::vector<std::string> args;
    std::string input;  // on standard input
  } cases[] = {
      {{a, b, c}, ""},
      {{"--files-from", dir.file("lines.txt")}, ""},
      {{"-0", "--files-from", dir.file("nul.txt")}, ""},
      {{"--files-from", "-"}, a + "\n" + b + "\n" + c + "\n"},
      {{"--files-from=-", "-0"}, a + '\0' + b + '\0' + c},
      {{a, "--files-from", "-"}, b + "\n" + c},  // both
  };
  // The output folder is cleared for each case, so files left by the previous case cannot turn a
  // save into a skip.
  for (const auto& c_ : cases) {
    fs::remove_all(out());
    std::vector<std::string> args = named;
    args.insert(args.end(), c_.args.begin(), c_.args.end());
    // The case's text goes to standard input; it is read only where the list is named "-".
    const ProcessResult r = runWithInput(args, c_.input);
    const std::string shown = ::testing::PrintToString(c_.args);
    EXPECT_EQ(r.status, 0) << shown << "\n" << r.err;
    EXPECT_EQ(r.out, outcome(3, 0, 0)) << shown;
    EXPECT_EQ(outputsOf(out()), whole) << shown;
  }

  // Without --base each output is the photo's name alone; a name need not end in .jpg, and the
  // base is compared by name, "." and ".." taken away.
  fs::remove_all(out());
  // A copy of b under a name not ending in .jpg, in the top photos folder.
  fs::copy_file(b, photo("b.photo"));
  // Without --base, each output is keyed by the photo's bare file name, giving "b.jpg" and
  // "b.photo".
  ProcessResult r = run({"--output", out(), b, photo("b.photo")});
  EXPECT_EQ(r.status, 0) << r.err;
  // The same pictures; only the fingerprints tell the two names apart.
  const auto made = outputsOf(out());
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made.at("b.jpg"), whole.at("sub/b.jpg"));
  EXPECT_EQ(withoutComments(made.at("b.photo")), withoutComments(whole.at("sub/b.jpg")));
  EXPECT_NE(made.at("b.photo"), whole.at("sub/b.jpg"));
  fs::remove_all(out());
  // The base photos/sub/./deeper/.. reduces by name to photos/sub, and the photo
  // photos//sub/deeper/c.jpg to photos/sub/deeper/c.jpg. The relative output is therefore
  // deeper/c.jpg.
  r = run({"--output", out(), "--base", photos() + "/sub/./deeper/..",
           photos() + "//sub/deeper/c.jpg"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(outputsOf(out()),
            (std::map<std::string, std::string>{{"deeper/c.jpg", whole.at("sub/deeper/c.jpg")}}));
}

TEST_F(SchedulerOptions, AMistakenListOrShardStopsBeforeAnyPhoto) {
  dir.write("nul-in-lines.txt", photo("a.jpg") + '\0' + photo("sub/b.jpg") + "\n");
  const std::vector<std::string> toOut = {"--output", out()};
  const struct {
    std::vector<std::string> args;
    std::string says;  // on standard error
  } cases[] = {
      {{"--output", out(), "--base", photo("sub"), photo("a.jpg")},
       "a photo lies outside the --base folder): " + photo("a.jpg")},
      {{"--output", out(), "--base", photo("sub/deeper/c.jpg"), photo("sub/deeper/c.jpg")},
       "outside the --base folder"},
      {{"--output", out(), "--files-from", dir.file("none.txt")},
       "cannot read the photo list): " + dir.file("none.txt") + "\nファイルがありません。"},
      {{"--output", out(), "--files-from", photos()}, "ファイルではなくフォルダです。"},
      // A list that never ends is refused, not read until memory runs out.
      {{"--output", out(), "--files-from", "/dev/zero"}, "cannot read the photo list): /dev/zero"},
      {{"--output", out(), "--files-from", dir.file("nul-in-lines.txt")}, "needs -0"},
      {{"--output", out(), "-0", photo("a.jpg")}, "-0 goes with --files-from"},
      {{"--files-from", dir.file("nul-in-lines.txt"), photos(), out()}, "need --output"},
      {{"--base", photos(), photos(), out()}, "need --output"},
      {{"--output", out(), "--subfolders", photo("a.jpg")}, "--subfolders goes with"},
      {{"--output", out()}, "PHOTO files or --files-from FILE are needed"},
      {{"--output", "", photo("a.jpg")}, "--output: 空です"},
      {{"--output", out(), ""}, "a photo name is empty"},
      {{"--output", photos(), "--base", photos(), photo("a.jpg")},
       "出力フォルダが写真フォルダと同じです。"},
  };
  // Each case must stop with its message on standard error, with no photo handled.
  for (const auto& c : cases) expectRefused(c.args, c.says);
  // Each value is malformed or out of range: K of 0, K above N, N of 0, a sign, missing parts,
  // three parts, letters, or N above 1000000.
  for (const char* shard :
       {"0/3", "4/3", "1/0", "-1/3", "2", "1/2/3", "a/b", "1/", "/3", "", "1/1000001"}) {
    // Each shard value is tried in both the folder form and the named-photo form.
    for (const bool named : {false, true}) {
      std::vector<std::string> args = {std::string("--shard=") + shard};
      if (named)
        args.insert(args.end(), {"--output", out(), photo("a.jpg")});
      else
        args.insert(args.end(), {photos(), out()});
      const ProcessResult r = run(args, kExe, {}, kPromptly);
      // Status 2 is the refusal status here, as for the other usage errors in these tests.
      EXPECT_EQ(r.status, 2) << shard;
      EXPECT_NE(r.err.find("--shard: K/N で 1 <= K <= N <= 1000000 の整数です"), std::string::npos)
          << shard << "\n" << r.err;
    }
  }
  // Checked once after every refusal above, so no case may have created the output folder.
  EXPECT_FALSE(fs::exists(out())) << "nothing is written";
}

TEST_F(SchedulerOptions, ShardsTogetherMakeTheOutputsOfOneRunEachOnce) {
  std::vector<std::string> all = {photo("a.jpg"), photo("sub/b.jpg"), photo("sub/deeper/c.jpg")};
  for (int i = 0; i < 8; ++i) {
    // Odd i goes under sub/ with a capital P and even i at the top with q, so the run's order has
    // to mix letter case and folders.
    const std::string name = i % 2 ? numbered("sub/P", i) : numbered("q", i);
    writePhoto(photo(name), 480 + 40 * i, 640, 10 + i);
    all.push_back(photo(name));
  }
  ASSERT_EQ(run({"--subfolders", photos(), dir.file("whole")}).status, 0);
  const auto whole = outputsOf(dir.file("whole"));
  ASSERT_EQ(whole.size(), all.size());
  dir.write("list.txt", [&] {
    std::string list;
    // Listed in reverse, so the shard a photo lands in cannot depend on the list's order.
    for (auto it = all.rbegin(); it != all.rend(); ++it) list += *it + "\n";  // any order
    return list;
  }());

  const std::vector<std::vector<std::string>> forms = {
      {"--subfolders", photos(), out()},
      {"--output", out(), "--base", photos(), "--files-from", dir.file("list.txt")},
  };
  for (const auto& form : forms) {
    const std::string shown = ::testing::PrintToString(form);
    fs::remove_all(out());
    std::set<std::string> taken;
    int saved = 0;
    for (int k = 1; k <= 3; ++k) {
      std::vector<std::string> args = form;
      args.insert(args.end(), {"--shard", std::to_string(k) + "/3", "--json"});
      const ProcessResult r = run(args);
      EXPECT_EQ(r.status, 0) << shown << r.err;
      const JsonRun lines = jsonRun(r.out);
      for (const auto& [photo, line] : lines.photos) {
        // insert returns false when an earlier shard already reported the photo.
        EXPECT_TRUE(taken.insert(photo).second) << "in two shards: " << photo;
        EXPECT_EQ(line["status"], "saved") << line;
      }
      // Saved counts are summed over the three shards and must add up to every photo exactly once.
      saved += lines.last["counts"].value("saved", 0);
      EXPECT_EQ(lines.last["counts"]["skipped"], 0) << "nothing made twice";
    }
    EXPECT_EQ(saved, int(all.size())) << shown;
    EXPECT_EQ(taken, std::set<std::string>(all.begin(), all.end())) << shown;
    EXPECT_EQ(outputsOf(out()), whole) << shown;
  }

  // Dealt out in turn in the folder run's order (each folder's names without regard to case,
  // a sub-folder at its name's place): photo i to shard i mod N + 1.
  std::vector<std::string> order;
  for (const char* name :
       {"a.jpg", "q0.jpg", "q2.jpg", "q4.jpg", "q6.jpg", "sub/b.jpg", "sub/deeper/c.jpg",
        "sub/P1.jpg", "sub/P3.jpg", "sub/P5.jpg", "sub/P7.jpg"})
    order.push_back(photo(name));
  for (int k = 1; k <= 3; ++k) {
    const ProcessResult r = run({"--subfolders", "--dry-run", "--shard", std::to_string(k) + "/3",
                                 photos(), dir.file("fresh")});
    std::string expected;
    // Shard k takes indices k-1, k+2 and so on. For k = 2 that is 1, 4, 7 and 10: q0, q6, sub/P1
    // and sub/P7.
    for (std::size_t i = std::size_t(k - 1); i < order.size(); i += 3)
      expected +=
          "make\t" + order[i] + "\t" + dir.file("fresh") + order[i].substr(photos().size()) + "\n";
    // Only the make lines are compared, cut at the summary line; if that text were absent, rfind
    // gives npos and the whole output is compared.
    EXPECT_EQ(r.out.substr(0, r.out.rfind("実行すると")), expected) << k;
  }

  // More shards than photos: the ones without any are no error.
  const ProcessResult r = run({"--json", "--shard", "12/12", photos(), out()});
  EXPECT_EQ(r.status, 0);
  // The only line is the summary, with zero counts and no interruption.
  const Json nothing = {{"counts", counts(0, 0, 0)}, {"interrupted", false}};
  EXPECT_EQ(jsonLines(r.out), std::vector<Json>{nothing});
  EXPECT_NE(r.err.find("no photos fall to this shard): --shard 12/12"), std::string::npos) << r.err;
}

TEST_F(SchedulerOptions, JsonTellsEveryPhotoWithAStableReason) {
  writePhoto(photo("small.jpg"), 300, 200);
  writePhoto(photo("kept.jpg"), 480, 640, 3);
  dir.write("photos/damaged.jpg", "not a photo");
  fs::create_directories(photo("folder.jpg"));
  ASSERT_EQ(::mkfifo(photo("fifo.jpg").c_str(), 0644), 0);
  writePhoto(photo("other/a.jpg"), 480, 640, 4);     // the same output as photos/a.jpg
  dir.write("photos/latin\xe9.jpg", "not a photo");  // a name that is not UTF-8
  createFolders(out());
  dir.write("out/kept.jpg", "older result");
  const std::vector<std::string> names = {
      photo("a.jpg"),       photo("small.jpg"),   photo("kept.jpg"),
      photo("damaged.jpg"), photo("gone.jpg"),    photo("folder.jpg"),
      photo("fifo.jpg"),    photo("other/a.jpg"), photo("latin\xe9.jpg")};
  // The "{nothing}" title gives every made photo an unknown_placeholder notice, which the loop
  // checks below.
  std::vector<std::string> args = {"--json", "--title", "{nothing}", "--output", out()};
  args.insert(args.end(), names.begin(), names.end());
  const ProcessResult r = run(args);
  // Status 1, because some photos fail.
  EXPECT_EQ(r.status, 1);
  const JsonRun lines = jsonRun(r.out);
  const struct {
    std::string photo;
    const char* status;
    Json reason;
    Json output;
    std::string message;  // part of it; empty: null
  } expected[] = {
      {photo("a.jpg"), "saved", nullptr, out() + "/a.jpg", ""},
      {photo("small.jpg"), "skipped", "too_small", nullptr, "写真が小さすぎる"},
      {photo("kept.jpg"), "skipped", "output_exists", out() + "/kept.jpg", "同名のファイル"},
      {photo("damaged.jpg"), "failed", "unreadable", nullptr, "JPEG形式ではないか、壊れています。"},
      {photo("gone.jpg"), "failed", "missing", nullptr, "JPEGファイルが存在しません。"},
      {photo("folder.jpg"), "failed", "not_regular_file", nullptr,
       "ファイルではなくフォルダです。"},
      {photo("fifo.jpg"), "failed", "not_regular_file", nullptr, "通常のファイルではありません。"},
      {photo("other/a.jpg"), "failed", "same_output", nullptr, out() + "/a.jpg\n" + photo("a.jpg")},
      // Its stray byte as U+FFFD rather than no line at all.
      {photo("latin\uFFFD.jpg"), "failed", "unreadable", nullptr, "壊れています。"},
  };
  // The count holds only because every photo, failed ones too, has exactly one line.
  ASSERT_EQ(lines.photos.size(), std::size(expected)) << r.out;
  for (const auto& e : expected) {
    ASSERT_EQ(lines.photos.count(e.photo), 1u) << e.photo << "\n" << r.out;
    const Json& line = lines.photos.at(e.photo);
    EXPECT_EQ(line["status"], e.status) << line;
    EXPECT_EQ(line["reason"], e.reason) << line;
    EXPECT_EQ(line["output"], e.output) << line;
    if (e.message.empty())
      EXPECT_TRUE(line["message"].is_null()) << line;
    else
      EXPECT_NE(line["message"].get<std::string>().find(e.message), std::string::npos) << line;
    // Each line carries a non-negative whole number of milliseconds.
    EXPECT_TRUE(line["ms"].is_number_integer() && line["ms"] >= 0) << line;
    // Only a photo that was made has captions to notice anything about.
    const Json& notices = line["notices"];
    ASSERT_TRUE(notices.is_array()) << line;
    if (line["status"] == "saved") {
      ASSERT_EQ(notices.size(), 1u) << line;
      EXPECT_EQ(notices[0]["code"], "unknown_placeholder") << line;
      EXPECT_NE(notices[0]["message"].get<std::string>().find("{nothing}"), std::string::npos)
          << line;
    } else {
      EXPECT_TRUE(notices.empty()) << line;
    }
  }
  // One saved (a.jpg), two skipped (small.jpg and kept.jpg), and six failed.
  EXPECT_EQ(lines.last, (Json{{"counts", counts(1, 2, 6)}, {"interrupted", false}}));
  EXPECT_TRUE(jqReads(dir, r.out)) << r.out;
  // The skipped output_exists file keeps its old content.
  EXPECT_EQ(dir.read("out/kept.jpg"), "older result");
  // Standard error is as without --json.
  EXPECT_NE(r.err.find(photo("gone.jpg") + ": JPEGファイルが存在しません。"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("100%     9/    9 エラー:6 スキップ:2"), std::string::npos) << r.err;
}

TEST_F(SchedulerOptions, JsonTellsThePhotosAStopLeftAsAborted) {
  // Forty photos with two workers leave work still to do when the interrupt arrives after the
  // first finished photo.
  constexpr int kPhotos = 40;
  for (int i = 0; i < kPhotos; ++i) writePhoto(photo(numbered("p", i)), 1200, 900, i);
  int errFd = -1;
  const pid_t pid =
      spawnWithErrorPipe({"-j", "2", "--json", photos(), out()}, dir.file("stdout"), errFd);
  ASSERT_NE(pid, 0);
  char c = 0;
  bool signalled = false;
  // The loop keeps reading until end of file even after the signal. If reading stopped, the child
  // could block writing to a full pipe and never exit.
  for (;;) {
    const ssize_t n = ::read(errFd, &c, 1);
    // A read broken by a signal is retried, not taken as end of file.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!signalled && c == '\n') {  // the first photo is done
      ::kill(pid, SIGINT);
      signalled = true;
    }
  }
  ::close(errFd);
  // An interrupted run exits with status 1.
  EXPECT_EQ(waitFor(pid), 1);

  const JsonRun lines = jsonRun(dir.read("stdout"));
  // Forty numbered photos plus the fixture's a.jpg; without --subfolders, sub is not entered.
  EXPECT_EQ(lines.photos.size(), std::size_t(kPhotos + 1))
      << "every photo (and a.jpg) has its line";
  int saved = 0, aborted = 0;
  for (const auto& [photo, line] : lines.photos) {
    if (line["status"] == "saved") {
      ++saved;
      EXPECT_TRUE(wholeJpeg(line["output"].get<std::string>(), kFrameW, kFrameH)) << line;
    } else {
      ++aborted;
      EXPECT_EQ(line["status"], "aborted") << line;
      EXPECT_EQ(line["reason"], "interrupted") << line;
      EXPECT_TRUE(line["output"].is_null()) << line;
    }
  }
  EXPECT_GE(saved, 1);
  EXPECT_GE(aborted, 1);
  // Aborted photos are not counted in the summary; only saved ones are, and interrupted is true.
  EXPECT_EQ(lines.last, (Json{{"counts", counts(saved, 0, 0)}, {"interrupted", true}}));
  // Only finished outputs exist on disk, one per saved line.
  EXPECT_EQ(filesUnder(out()).size(), std::size_t(saved));
  EXPECT_TRUE(jqReads(dir, dir.read("stdout")));
}

TEST_F(SchedulerOptions, DryRunSaysWhatWouldBeDoneAndWritesNothing) {
  dir.write("photos/damaged.jpg", "not a photo");  // only found by reading it
  createFolders(dir.file("out/sub"));
  dir.write("out/sub/b.jpg", "older result");
  fs::create_directories(dir.file("out/sub/deeper/c.jpg"));  // no file can be written there
  // The named photos include the folder sub, a missing file, a damaged file, an existing output,
  // and a path blocked by a folder.
  const std::vector<std::string> named = {"--output",         out(),
                                          "--base",           photos(),
                                          photo("a.jpg"),     photo("damaged.jpg"),
                                          photo("gone.jpg"),  photo("sub"),
                                          photo("sub/b.jpg"), photo("sub/deeper/c.jpg")};
  const auto with = [&](std::vector<std::string> options) {
    options.insert(options.end(), named.begin(), named.end());
    return options;
  };
  const std::string tab = "\t";
  // Each line is verb, photo and output separated by tabs, plus a message on fail lines.
  // damaged.jpg is listed as make because a dry run does not read it.
  const std::string text =
      "make\t" + photo("a.jpg") + tab + out() + "/a.jpg\n" +              //
      "make\t" + photo("damaged.jpg") + tab + out() + "/damaged.jpg\n" +  //
      "fail\t" + photo("gone.jpg") + tab + out() + "/gone.jpg\tJPEGファイルが存在しません。\n" +
      "fail\t" + photo("sub") + tab + out() +
      "/sub\tJPEGファイルを読み込めませんでした。 ファイルではなくフォルダです。\n" +  //
      "keep\t" + photo("sub/b.jpg") + tab + out() + "/sub/b.jpg\n" +                   //
      "fail\t" + photo("sub/deeper/c.jpg") + tab + out() +
      "/sub/deeper/c.jpg\t保存先ファイルを書き込めません。 " + out() +
      "/sub/deeper/c.jpg 同じ名前のフォルダがあります。\n";
  const auto before = outputsOf(out());
  ProcessResult r = run(with({"--dry-run"}));
  // Status 1, because three photos would fail.
  EXPECT_EQ(r.status, 1) << r.err;  // a photo would fail
  EXPECT_EQ(r.out, text +
                       "実行すると: 作成 2 上書き 0 そのまま 1 エラー 3 (would make 2, replace 0, "
                       "keep 1, fail 3)\n");

  // A name holding a backslash: shown doubled, so "\x0a" typed in a name is not a line break.
  {
    test::TempDir other;
    const std::string folder = other.file("p");
    fs::create_directories(folder);
    // One name holds a literal backslash followed by x0a; the other holds a real newline.
    writePhoto(folder + "/x\\x0a.jpg", 480, 640);
    writePhoto(folder + "/x\n.jpg", 480, 640);
    const ProcessResult odd = run({"--dry-run", folder, other.file("o")});
    // The literal backslash appears doubled.
    EXPECT_NE(odd.out.find("/x\\\\x0a.jpg\t"), std::string::npos) << odd.out;
    EXPECT_NE(odd.out.find("/x\\x0a.jpg\t"), std::string::npos) << odd.out;
  }

  // With --overwrite, the existing sub/b.jpg becomes would_replace instead of kept.
  r = run(with({"--dry-run", "--json", "--overwrite"}));
  EXPECT_EQ(r.status, 1);
  const JsonRun lines = jsonRun(r.out);
  const std::map<std::string, std::pair<const char*, Json>> expected = {
      {photo("a.jpg"), {"would_make", nullptr}},
      {photo("damaged.jpg"), {"would_make", nullptr}},
      {photo("gone.jpg"), {"would_fail", "missing"}},
      {photo("sub"), {"would_fail", "not_regular_file"}},
      {photo("sub/b.jpg"), {"would_replace", nullptr}},
      {photo("sub/deeper/c.jpg"), {"would_fail", "cannot_write"}},
  };
  ASSERT_EQ(lines.photos.size(), expected.size()) << r.out;
  for (const auto& [photo, what] : expected) {
    const Json& line = lines.photos.at(photo);
    EXPECT_EQ(line["status"], what.first) << line;
    EXPECT_EQ(line["reason"], what.second) << line;
    // Even failing photos carry the output path they would have had.
    EXPECT_EQ(line["output"], out() + photo.substr(photos().size())) << line;
  }
  // A dry run's summary has only the four would_ counts and no "interrupted" member.
  EXPECT_EQ(
      lines.last,
      (Json{{"counts",
             {{"would_make", 2}, {"would_replace", 1}, {"would_keep", 0}, {"would_fail", 3}}}}));
  EXPECT_EQ(outputsOf(out()), before) << "nothing written";

  // A folder run: no output folder is made.
  r = run({"--dry-run", photos(), dir.file("new")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "make\t" + photo("a.jpg") + tab + dir.file("new/a.jpg") + "\n" + "make\t" +
                       photo("damaged.jpg") + tab + dir.file("new/damaged.jpg") + "\n" +
                       "実行すると: 作成 2 上書き 0 そのまま 0 エラー 0 (would make 2, replace 0, "
                       "keep 0, fail 0)\n");
  EXPECT_FALSE(fs::exists(dir.file("new")));
}

TEST_F(SchedulerOptions, UpdateRemakesOnlyWhatChanged) {
  // Index 3 holds the date value, changed later to force a remake.
  std::vector<std::string> settings = {"--subfolders", "--json", "--date", "3月14日"};
  const auto runWith = [&](std::vector<std::string> extra, const std::string& into) {
    std::vector<std::string> args = settings;
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(photos());
    args.push_back(into);
    const ProcessResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return outcomes(jsonRun(r.out));
  };
  using Outcomes = std::map<std::string, std::string>;
  const std::string kept = "skipped/up_to_date";
  // A fixed modification time makes the --update comparisons below independent of when the files
  // were written.
  for (const char* name : {"a.jpg", "sub/b.jpg", "sub/deeper/c.jpg"})
    setModified(photo(name), 1600000000);
  EXPECT_EQ(runWith({}, out()), (Outcomes{{"a.jpg", "saved"}, {"b.jpg", "saved"}, {"c.jpg", "saved"}}));
  const auto first = outputsOf(out());

  // Nothing changed: nothing remade, not even written again.
  EXPECT_EQ(runWith({"--update"}, out()), (Outcomes{{"a.jpg", kept}, {"b.jpg", kept}, {"c.jpg", kept}}));
  EXPECT_EQ(outputsOf(out()), first);

  // One photo touched: that one.
  setModified(photo("sub/b.jpg"), 1600000100);
  EXPECT_EQ(runWith({"--update", "--dry-run"}, out()),
            (Outcomes{{"a.jpg", "would_keep/up_to_date"},
                      {"b.jpg", "would_replace"},
                      {"c.jpg", "would_keep/up_to_date"}}));
  EXPECT_EQ(runWith({"--update"}, out()), (Outcomes{{"a.jpg", kept}, {"b.jpg", "saved"}, {"c.jpg", kept}}));
  EXPECT_EQ(outputsOf(out()).at("a.jpg"), first.at("a.jpg"));

  // The date caption changed: every one, into what a fresh run makes.
  settings[3] = "3月15日";
  EXPECT_EQ(runWith({"--update"}, out()), (Outcomes{{"a.jpg", "saved"}, {"b.jpg", "saved"}, {"c.jpg", "saved"}}));
  (void)runWith({}, dir.file("fresh"));
  EXPECT_EQ(outputsOf(out()), outputsOf(dir.file("fresh")));

  // A file without a fingerprint is remade with --update, kept without it.
  dir.write("out/a.jpg", "older result");
  EXPECT_EQ(runWith({}, out()).at("a.jpg"), "skipped/output_exists");
  EXPECT_EQ(runWith({"--update"}, out()).at("a.jpg"), "saved");
  EXPECT_EQ(outputsOf(out()), outputsOf(dir.file("fresh")));

  // The two options together are refused with status 2.
  const ProcessResult both = run({"--update", "--overwrite", photos(), out()});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("--overwrite と --update"), std::string::npos) << both.err;
}

// A list of about a megabyte (twenty thousand names) is read whole: every name is a photo of
// the run. None of them is there, so the dry run would fail them all and makes nothing.
TEST_F(SchedulerOptions, AListOfAMegabyteIsReadWhole) {
  constexpr int kNames = 20000;
  std::string list;
  for (int i = 0; i < kNames; ++i)
    list += photos() + "/gone/" + std::string(24, 'x') + std::to_string(100000 + i) + ".jpg\n";
  // The assert makes sure the list really passes 1048576 bytes for this temporary folder's name
  // length.
  ASSERT_GT(list.size(), std::size_t(1) << 20);
  dir.write("big.txt", list);
  const ProcessResult r =
      run({"--dry-run", "--output", out(), "--files-from", dir.file("big.txt")});
  EXPECT_EQ(r.status, 1) << r.err;
  // On failure, only the last 300 bytes of output are shown.
  EXPECT_NE(r.out.find("エラー " + std::to_string(kNames) + " "), std::string::npos)
      << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 300));
  EXPECT_FALSE(fs::exists(out()));
}

// One file is one photo: named again in a list, by the same name, another spelling of it or a
// link, it is taken once at its first name and the others are said.
TEST_F(SchedulerOptions, AFileNamedTwiceInAListIsOnePhoto) {
  const std::string a = photo("a.jpg");
  const std::string dotted = photos() + "/./a.jpg";
  const std::string link = photo("z-link.jpg");  // after a.jpg in the run's order
  ASSERT_EQ(::symlink(a.c_str(), link.c_str()), 0);
  // a.jpg is named four ways: plainly, with "/./", plainly again, and through a link.
  dir.write("list.txt",
            a + "\n" + photo("sub/b.jpg") + "\n" + dotted + "\n" + a + "\n" + link + "\n");
  const ProcessResult r =
      run({"--json", "--output", out(), "--files-from", dir.file("list.txt")});
  EXPECT_EQ(r.status, 0) << r.err;
  const JsonRun lines = jsonRun(r.out);
  EXPECT_EQ(outcomes(lines), (std::map<std::string, std::string>{{"a.jpg", "saved"},
                                                                 {"b.jpg", "saved"}}));
  // Of a.jpg's four names the first in the run's order is taken; the three others are said.
  const std::string said = "1度だけ処理します (the list names this photo again; it is taken once): ";
  int times = 0;
  // Searching again from at + 1 counts every occurrence, including ones that follow each other.
  for (std::size_t at = r.err.find(said); at != std::string::npos; at = r.err.find(said, at + 1))
    ++times;
  EXPECT_EQ(times, 3) << r.err;
  // The link comes last in the run's order, so it is among those only mentioned.
  EXPECT_NE(r.err.find(said + link + "\n"), std::string::npos) << r.err;
  // Each repeated name also gives a named_again notice before the photo lines.
  ASSERT_EQ(lines.notices.size(), 3u) << r.out;
  EXPECT_EQ(lines.notices.back()["code"], "named_again");
  EXPECT_EQ(lines.notices.back()["path"], link);
  EXPECT_EQ(filesUnder(out()), (std::set<std::string>{"a.jpg", "b.jpg"}));
}

// A link at an output's name, one leading nowhere too, is an output there: kept without
// --overwrite (never made and thrown away), replaced by the output with it; never followed.
TEST_F(SchedulerOptions, ALinkAtAnOutputNameIsAnOutputThere) {
  fs::create_directories(out());
  // A link whose target does not exist, sitting at a.jpg's output name.
  ASSERT_EQ(::symlink(dir.file("nowhere.jpg").c_str(), (out() + "/a.jpg").c_str()), 0);
  ProcessResult r = run({"--json", photos(), out()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(outcomes(jsonRun(r.out)).at("a.jpg"), "skipped/output_exists");
  EXPECT_TRUE(fs::is_symlink(out() + "/a.jpg"));
  r = run({"--json", "--overwrite", photos(), out()});
  EXPECT_EQ(outcomes(jsonRun(r.out)).at("a.jpg"), "saved") << r.err;
  EXPECT_FALSE(fs::is_symlink(out() + "/a.jpg"));
  EXPECT_TRUE(fs::is_regular_file(out() + "/a.jpg"));
  // The output replaced the link itself; nothing was written through it to its target.
  EXPECT_FALSE(fs::exists(dir.file("nowhere.jpg")));
}

TEST_F(SchedulerOptions, AnOutputAnotherRunIsMakingIsLeftToIt) {
  // This claim stands for another run making out/a.jpg at the same time.
  FileClaim other;
  ASSERT_EQ(other.take(out() + "/a.jpg"), FileClaim::Outcome::Taken);
  ProcessResult r = run({"--subfolders", "--json", photos(), out()});
  EXPECT_EQ(r.status, 0) << r.err;
  JsonRun lines = jsonRun(r.out);
  EXPECT_EQ(outcomes(lines), (std::map<std::string, std::string>{
                                 {"a.jpg", "skipped/output_claimed"},
                                 {"b.jpg", "saved"},
                                 {"c.jpg", "saved"}}));
  // A photo skipped for a claim carries a null output.
  EXPECT_TRUE(lines.photos.at(photo("a.jpg"))["output"].is_null());
  EXPECT_NE(r.err.find(photo("a.jpg") + ": ほかの実行が同じ出力ファイルを作っているため"),
            std::string::npos)
      << r.err;
  // The claimed output is left to its holder and not written.
  EXPECT_FALSE(fs::exists(out() + "/a.jpg"));

  // Once the claim is released, a.jpg can be made; b.jpg and c.jpg already exist from the first
  // run.
  other.release();
  r = run({"--subfolders", "--json", photos(), out()});
  EXPECT_EQ(outcomes(jsonRun(r.out)), (std::map<std::string, std::string>{
                                          {"a.jpg", "saved"},
                                          {"b.jpg", "skipped/output_exists"},
                                          {"c.jpg", "skipped/output_exists"}}));
  EXPECT_EQ(filesUnder(out()), (std::set<std::string>{"a.jpg", "sub/b.jpg", "sub/deeper/c.jpg"}));
}

TEST_F(SchedulerOptions, TwoRunsAtOnceMakeEveryOutputOnce) {
  // Twenty-one more photos plus the fixture's three give 24 per run.
  constexpr int kMore = 21;
  for (int i = 0; i < kMore; ++i) writePhoto(photo(numbered("q", i)), 900, 700, i);
  const std::vector<std::string> args = {"--subfolders", "--json", "-j", "2", photos(), out()};
  ProcessResult first;
  // first is written only in the thread and read after join, so the two runs overlap without a
  // data race.
  std::thread other([&] { first = run(args); });
  const ProcessResult second = run(args);
  other.join();
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;

  const JsonRun a = jsonRun(first.out), b = jsonRun(second.out);
  ASSERT_EQ(a.photos.size(), std::size_t(kMore + 3));
  ASSERT_EQ(b.photos.size(), std::size_t(kMore + 3));
  std::set<std::string> outputs;
  for (const auto& [photo, line] : a.photos) {
    const Json& twin = b.photos.at(photo);
    const bool firstMadeIt = line["status"] == "saved";
    // Exactly one of the two runs saved each photo.
    EXPECT_NE(firstMadeIt, twin["status"] == "saved") << line << "\n" << twin;
    const Json& maker = firstMadeIt ? line : twin;
    const Json& leaver = firstMadeIt ? twin : line;
    EXPECT_EQ(leaver["status"], "skipped") << leaver;
    // The other run found the output either already finished or still claimed.
    EXPECT_TRUE(leaver["reason"] == "output_exists" || leaver["reason"] == "output_claimed")
        << leaver;
    const std::string output = maker["output"].get<std::string>();
    EXPECT_TRUE(wholeJpeg(output, kFrameW, kFrameH)) << output;
    // The output is kept relative to the folder, to compare with filesUnder.
    outputs.insert(output.substr(out().size() + 1));
  }
  EXPECT_EQ(filesUnder(out()), outputs) << "no temporary or claim file is left";
}

}  // namespace
}  // namespace kov
