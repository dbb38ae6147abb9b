// kovanta-batch run as a separate process: what it writes, prints and exits with.

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sys/file.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/session.h"
#include "batch/batch_driver.h"
#include "batch/folder_scan.h"
#include "document/frame_file.h"
#include "frame/frame_load.h"
#include "frame/frame_preview.h"
#include "imagefiles/bmp_codec.h"
#include "imagefiles/jpeg_codec.h"
#include "system/build_info.h"
#include "system/file_util.h"
#include "system/program_places.h"
#include "textdata/cp932.h"

#include "cli/batch_fixture.h"
#include "support/file_size_limit.h"
#include "support/scripted_host.h"
#include "support/tagged_jpeg.h"
#include "support/temp_dir.h"
#include "support/tga_header.h"

extern char** environ;

namespace kov {
namespace {

namespace fs = std::filesystem;

// This process's environment with HOME set to `home` and the XDG folders unset.
std::vector<std::string> environmentWithHome(const std::string& home) {
  // The replacement HOME goes first, and the loop below skips the inherited one, so the child sees
  // exactly one HOME.
  std::vector<std::string> env{"HOME=" + home};
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    // rfind at position 0 tests for a prefix. Every HOME= and XDG_ entry is left out, so the
    // child's user folders can only come from the new HOME.
    if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0) env.emplace_back(entry);
  }
  return env;
}

// Of the eight .jpg entries in the top folder, good1.jpg and good2.JPG are saved, small.jpg is
// skipped, and damaged, text, pipe, zero and blocked are errors: 2 + 5 + 1 = 8, the total the
// progress line reports. notes.txt is not counted, and the sub-folder photo is not counted either.
TEST_F(KovantaBatch, CountsGoodTooSmallDamagedAndNonJpegFiles) {
  writePhoto(photo("good1.jpg"), 480, 640);
  writePhoto(photo("good2.JPG"), 640, 480, 1);
  writePhoto(photo("small.jpg"), 300, 200);
  writePhoto(photo("sub/inner.jpg"), 480, 640);  // sub-folders are not searched by default
  dir.write("photos/notes.txt", "not a photo");
  dir.write("photos/text.jpg", "not a photo either");
  const char damaged[] =
      "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00garbage";  // a header, then nothing usable
  dir.write("photos/damaged.jpg", std::string(damaged, sizeof damaged - 1));
  ASSERT_EQ(::mkfifo(photo("pipe.jpg").c_str(), 0644), 0);  // would block a reader forever
  fs::create_symlink("/dev/zero", photo("zero.jpg"));       // would never end
  writePhoto(photo("blocked.jpg"), 480, 640);
  fs::create_directories(dir.file("out/blocked.jpg"));  // its output cannot be written

  // Exit status 1 marks a run in which at least one photo was an error.
  const ProcessResult r = run({photos(), out()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, outcome(2, 5, 1));
  EXPECT_NE(r.err.find(photo("blocked.jpg") + ": 保存先ファイルを書き込めません。\n" +
                       dir.file("out/blocked.jpg") + "\n同じ名前のフォルダがあります。"),
            std::string::npos)
      << r.err;
  // Each unreadable source gets the same read-failure message after its path, whether it is
  // garbage bytes, a fifo or an endless device.
  for (const char* name : {"damaged.jpg", "text.jpg", "pipe.jpg", "zero.jpg"})
    EXPECT_NE(r.err.find(photo(name) + ": JPEGファイルを読み込めませんでした。"), std::string::npos)
        << name << "\n"
        << r.err;
  EXPECT_NE(r.err.find(photo("small.jpg") + ": 写真が小さすぎるので処理しませんでした。\n"),
            std::string::npos)
      << "a skipped photo says why\n"
      << r.err;
  // One progress line per photo when standard error is no terminal.
  EXPECT_NE(r.err.find("処理中...　100%     8/    8 エラー:5 スキップ:1"), std::string::npos)
      << r.err;
  // Nothing else, no temporary file either.
  EXPECT_EQ(filesUnder(out()), (std::set<std::string>{"good1.jpg", "good2.JPG"}));
  // Both outputs take the default frame's size, although one photo is portrait and the other
  // landscape.
  EXPECT_TRUE(wholeJpeg(dir.file("out/good1.jpg"), kFrameW, kFrameH));
  EXPECT_TRUE(wholeJpeg(dir.file("out/good2.JPG"), kFrameW, kFrameH));
}

// By default only .jpg names, in either case, are taken. The .jpeg and .jpe files are counted in a
// notice and left out.
TEST_F(KovantaBatch, OtherJpegNamesAreCountedAndTakenWhenAsked) {
  writePhoto(photo("a.jpg"), 480, 640);
  writePhoto(photo("b.jpeg"), 480, 640);
  writePhoto(photo("c.JPE"), 480, 640);
  ProcessResult r = run({photos(), out()});
  EXPECT_EQ(r.out, outcome(1, 0, 0));
  EXPECT_NE(r.err.find("拡張子が .jpeg または .jpe のファイル 2 個は対象にしていません。"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(filesUnder(out()), (std::set<std::string>{"a.jpg"}));
  // --overwrite is needed here because a.jpg already has an output from the first run; without it,
  // a.jpg would count as skipped rather than saved.
  r = run({"--all-jpeg", "--overwrite", photos(), out()});
  EXPECT_EQ(r.out, outcome(3, 0, 0));
  EXPECT_EQ(r.err.find(".jpeg または .jpe"), std::string::npos) << r.err;
  EXPECT_EQ(filesUnder(out()), (std::set<std::string>{"a.jpg", "b.jpeg", "c.JPE"}));
}

// profile.jpg carries intact EXIF beside a colour profile that the program reports as unusable,
// and exif.jpg carries EXIF cut off after 12 bytes. Both photos still count as saved with status
// 0, so each of these problems is a warning and not an error.
TEST_F(KovantaBatch, ADamagedProfileOrExifIsToldAndNoMetadataLeavesOutEveryExif) {
  WorkImage picture(480, 640);
  picture.fill(makeColour(200, 80, 40));
  Exiv2::ExifData camera;
  camera["Exif.Image.Model"] = "TestCam X";
  const test::Bytes exif = test::exifBlock(camera);
  const test::Bytes brokenExif(exif.begin(), exif.begin() + 12);  // its first directory cut off
  createFolders(photos());
  dir.write("photos/profile.jpg",
            test::taggedJpeg(picture, {exif, {test::iccChunks(test::displayP3Profile(), 2)[0]}}));
  dir.write("photos/exif.jpg", test::taggedJpeg(picture, {brokenExif, {}}));
  ProcessResult r = run({photos(), out()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, outcome(2, 0, 0));
  EXPECT_NE(r.err.find(photo("profile.jpg") +
                       ": 色プロファイルが壊れているか使えないため、sRGBとして処理しました。\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(photo("exif.jpg") + ": EXIF情報が壊れているため、引き継ぎませんでした。\n"),
            std::string::npos)
      << r.err;
  // The intact EXIF reaches the output even though the profile beside it could not be used.
  EXPECT_EQ(test::exifOf(dir.read("out/profile.jpg")).findKey(Exiv2::ExifKey("Exif.Image.Model"))
                ->toString(),
            "TestCam X");

  // A second pass over the same outputs, this time leaving all EXIF out.
  r = run({"--no-metadata", "--overwrite", photos(), out()});
  EXPECT_EQ(r.out, outcome(2, 0, 0));
  EXPECT_TRUE(test::exifOf(dir.read("out/profile.jpg")).empty());
}

// A photo whose EXIF says when it was taken ("2019:04:30 ..."), one colour a photo.
void writeDatedPhoto(test::TempDir& dir, const std::string& name, const char* taken, int seed) {
  // For example, seed 0 fills with (40, 120, 200) and seed 1 with (100, 120, 150), so the outputs
  // of different photos differ.
  WorkImage picture(480, 640);
  picture.fill(makeColour(40 + seed * 60, 120, 200 - seed * 50));
  Exiv2::ExifData exif;
  // A null `taken` writes no EXIF block at all, rather than an empty one.
  if (taken) exif["Exif.Photo.DateTimeOriginal"] = taken;
  createFolders(dir.file(fs::path(name).parent_path().string()));
  dir.write(name, test::taggedJpeg(picture, {taken ? test::exifBlock(exif) : test::Bytes{}, {}}));
}

TEST_F(KovantaBatch, PlaceholdersAreFilledInPerPhotoAsIfTypedForIt) {
  writeDatedPhoto(dir, "photos/a.jpg", "2019:04:30 10:00:00", 0);
  writeDatedPhoto(dir, "photos/b.jpg", "2019:05:01 09:30:00", 1);
  // CP932, as a spreadsheet writes it, with a quoted comma in a name.
  dir.write("names.csv", *utf8ToCp932("ファイル名,氏名\r\nA.JPG,\"山田, 太郎\"\r\nb,佐藤 花子\r\n"));
  const ProcessResult r = run({"--names", dir.file("names.csv"), "--title", "{名簿:氏名}", "--date",
                               "{撮影日:和暦}", "--other", "{file} {date:yyyy/MM/dd}", photos(), out()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, outcome(2, 0, 0));
  // Each output is what a run of that photo alone with the texts typed out writes.
  const struct {
    const char* photo;
    const char* title;
    const char* date;
    const char* other;
  } typed[] = {{"a.jpg", "山田, 太郎", "平成31年4月30日", "a 2019/04/30"},
               {"b.jpg", "佐藤 花子", "令和元年5月1日", "b 2019/05/01"}};
  // Each photo is run alone from a folder of its own, with the filled-in texts given literally.
  // Both runs write into typed/, each under its own name.
  for (const auto& t : typed) {
    SCOPED_TRACE(t.photo);
    const std::string alone = dir.file(std::string("alone-") + t.photo);
    fs::create_directories(alone);
    fs::copy_file(photo(t.photo), alone + "/" + t.photo);
    ASSERT_EQ(run({"--title", t.title, "--date", t.date, "--other", t.other, alone,
                   dir.file("typed")})
                  .status,
              0);
    // The same picture; the fingerprints differ, as the captions were made otherwise.
    EXPECT_EQ(withoutComments(dir.read(std::string("out/") + t.photo)),
              withoutComments(dir.read(std::string("typed/") + t.photo)));
  }
}

// a.jpg has no list row, no date taken and an unknown placeholder, so it gets one warning for
// each. b.jpg has a row and gets no list warning. Warnings alone leave the status at 0.
TEST_F(KovantaBatch, WhatAPlaceholderCannotFillIsToldAndAMissingColumnStopsBeforeAnyPhoto) {
  writeDatedPhoto(dir, "photos/a.jpg", nullptr, 0);  // no date taken
  writePhoto(photo("b.jpg"), 480, 640);
  dir.write("names.csv", "file,name\nb.jpg,Hanako\n");
  ProcessResult r = run({"--names", dir.file("names.csv"), "--title", "{list:name} {撮影日} {年齢}",
                         photos(), out()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, outcome(2, 0, 0));
  for (const std::string& line :
       {photo("a.jpg") + ": 名簿にこの写真の行がないため、名簿の項目を空にしました。",
        photo("a.jpg") + ": 撮影日がEXIFにないため、ファイルの更新日を使いました。",
        photo("a.jpg") + ": 差し込み項目 {年齢} が分からないため、そのまま書きました。"})
    EXPECT_NE(r.err.find(line + "\n"), std::string::npos) << line << "\n" << r.err;
  EXPECT_EQ(r.err.find(photo("b.jpg") + ": 名簿"), std::string::npos) << r.err;

  // A column the list lacks, or no list at all: nothing is made.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--names", dir.file("names.csv"), "--title", "{名簿:学年}"},
        std::vector<std::string>{"--title", "{名簿:name}"},
        std::vector<std::string>{"--names", dir.file("none.csv"), "--title", "{名簿:name}"}}) {
    // `args` is const in the range-for, so a copy takes the two folders.
    std::vector<std::string> all = args;
    all.insert(all.end(), {photos(), dir.file("out2")});
    r = run(all);
    EXPECT_EQ(r.status, 2) << r.err;
    // Each case is refused before any photo, and not even the output folder is created.
    EXPECT_FALSE(fs::exists(dir.file("out2")));
  }
  // The first refusal again, this time to check that its message names the list file and then the
  // missing column.
  r = run({"--names", dir.file("names.csv"), "--title", "{名簿:学年}", photos(), dir.file("out2")});
  EXPECT_NE(r.err.find("名簿にない列が文字列にあります。\n" + dir.file("names.csv") + "\n学年"),
            std::string::npos)
      << r.err;
}

// a.jpg already has an output and b.jpg does not, so the run saves one, skips one and exits 0.
TEST_F(KovantaBatch, KeepsExistingOutputsUnlessAskedToOverwrite) {
  writePhoto(photo("a.jpg"), 480, 640);
  writePhoto(photo("b.jpg"), 480, 640, 1);
  createFolders(out());
  // The existing output is not a JPEG, so keeping it unchanged is plain from its bytes.
  dir.write("out/a.jpg", "older result");

  ProcessResult r = run({photos(), out()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, outcome(1, 0, 1));
  EXPECT_EQ(dir.read("out/a.jpg"), "older result");
  EXPECT_NE(r.err.find(photo("a.jpg") + ": 同名のファイルが保存先にあるため、保存しませんでした。\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(wholeJpeg(dir.file("out/b.jpg"), kFrameW, kFrameH));

  r = run({"--overwrite", photos(), out()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, outcome(2, 0, 0));
  EXPECT_TRUE(wholeJpeg(dir.file("out/a.jpg"), kFrameW, kFrameH));
  EXPECT_EQ(filesUnder(out()), (std::set<std::string>{"a.jpg", "b.jpg"}));
}

// A photo whose name is as long as the file system takes is framed, and framed again over its
// output, with nothing of ours left beside it.
TEST_F(KovantaBatch, TheLongestNamesAreWrittenAndReplaced) {
  // 251 + 4 = 255 bytes, the longest name that common Linux file systems accept.
  const std::string name = std::string(251, 'p') + ".jpg";
  writePhoto(photo(name), 480, 640);
  for (const char* pass : {"first", "again"}) {
    SCOPED_TRACE(pass);
    const ProcessResult r = run({"--overwrite", photos(), out()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, outcome(1, 0, 0));
    EXPECT_TRUE(wholeJpeg(dir.file("out/" + name), kFrameW, kFrameH));
    EXPECT_EQ(filesUnder(out()), (std::set<std::string>{name}));
  }
}

// A name list that no caption takes from changes no byte of an output.
TEST_F(KovantaBatch, ANameListNoCaptionUsesChangesNoOutput) {
  // The same photo goes into two folders, once without and once with --names. No caption text here
  // names a list column.
  writePhoto(photo("a.jpg"), 480, 640);
  dir.write("names.csv", "ファイル名,氏名\na.jpg,山田 太郎\n");
  ASSERT_EQ(run({photos(), dir.file("without")}).status, 0);
  ASSERT_EQ(run({"--names", dir.file("names.csv"), photos(), dir.file("with")}).status, 0);
  EXPECT_EQ(dir.read("with/a.jpg"), dir.read("without/a.jpg"));
  // Made with the list, it is up to date for a run without it.
  const ProcessResult r = run({"--update", photos(), dir.file("with")});
  EXPECT_EQ(r.out, outcome(0, 0, 1)) << r.err;
}

// Two runs into one output folder at once, neither allowed to overwrite: every output is put
// there by exactly one of them, and the other counts that photo as skipped, never as saved.
TEST_F(KovantaBatch, TwoRunsIntoOneFolderNeverReplaceEachOthersOutputs) {
  constexpr int kPhotos = 24;
  for (int i = 0; i < kPhotos; ++i) writePhoto(photo(numbered("p", i)), 640, 480, i);
  // Reads the three counts from the outcome line. A count stays -1 when the line does not parse,
  // and that then breaks the sums below.
  auto counts = [](const ProcessResult& r) {
    int saved = -1, errors = -1, skipped = -1;
    std::sscanf(r.out.c_str(), "作業が終了しました。保存ファイル数:%d エラー:%d スキップ:%d", &saved,
                &errors, &skipped);
    return std::array<int, 3>{saved, errors, skipped};
  };
  // The first run starts on another thread through std::async while the second runs here, so both
  // work on the folder at once; get() waits for the first run to end.
  auto first = std::async(std::launch::async, [&] { return run({"-j", "2", photos(), out()}); });
  const ProcessResult second = run({"-j", "2", photos(), out()});
  const ProcessResult one = first.get();
  const std::array<int, 3> a = counts(one), b = counts(second);
  // With 24 photos, the saved counts sum to 24 and the skipped counts also sum to 24: each photo
  // is saved by one run and skipped by the other.
  EXPECT_EQ(a[0] + b[0], kPhotos) << one.out << second.out;
  EXPECT_EQ(a[2] + b[2], kPhotos) << one.out << second.out;
  EXPECT_EQ(a[1] + b[1], 0) << one.err << second.err;
  for (int i = 0; i < kPhotos; ++i)
    EXPECT_TRUE(wholeJpeg(out() + "/" + numbered("p", i), kFrameW, kFrameH));
  EXPECT_EQ(filesUnder(out()).size(), std::size_t(kPhotos)) << "no temporary file is left";
}

TEST_F(KovantaBatch, NeverWritesOverThePhotoItself) {
  // The photo sits at photos/sub/a.jpg, which is reached only with --subfolders.
  writePhoto(photo("sub/a.jpg"), 480, 640);
  const std::string before = dir.read("photos/sub/a.jpg");
  createFolders(out());
  // out/sub/a.jpg, where the photo's output goes, is the photo itself.
  fs::create_directory_symlink(dir.file("photos/sub"), dir.file("out/sub"));

  // Because --overwrite is given, only a check that the output is the photo itself can stop the
  // write. The photo then counts as an error, so the status is 1.
  const ProcessResult r = run({"--overwrite", "--subfolders", photos(), out()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, outcome(0, 1, 0));
  EXPECT_NE(r.err.find("出力ファイルが写真そのものなので保存しません。\n" + out() + "/sub/a.jpg"),
            std::string::npos)
      << r.err;
  // The photo's bytes are compared with those read before the run.
  EXPECT_EQ(dir.read("photos/sub/a.jpg"), before);
}

TEST_F(KovantaBatch, SubfoldersAreMirroredUnderTheOutputFolder) {
  writePhoto(photo("a.jpg"), 480, 640);
  writePhoto(photo("sub/a.jpg"), 480, 640, 1);  // the same name must not collide
  writePhoto(photo("sub/deeper/c.jpg"), 640, 480, 2);
  const struct {
    std::vector<std::string> options;
    std::set<std::string> expected;
  } cases[] = {
      {{}, {"a.jpg"}},
      {{"--subfolders"}, {"a.jpg", "sub/a.jpg", "sub/deeper/c.jpg"}},
  };
  // remove_all runs before each case, so the set check sees only that run's outputs.
  for (const auto& c : cases) {
    fs::remove_all(out());
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {photos(), out()});
    const ProcessResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(filesUnder(out()), c.expected);
  }
  // Seeds 0 and 1 give different pictures, so equal bytes would mean one output had replaced the
  // other.
  EXPECT_NE(dir.read("out/a.jpg"), dir.read("out/sub/a.jpg"));
}

// Nine photos of various shapes. The 300 x 200 one is skipped as too small, as in the first test,
// which leaves 8 saved.
TEST_F(KovantaBatch, EveryNumberOfJobsWritesTheSameBytes) {
  const int sizes[][2] = {{480, 640},   {640, 480}, {1200, 900}, {333, 1000}, {900, 1200},
                          {2000, 1500}, {700, 700}, {1000, 333}, {300, 200}};
  for (int i = 0; i < int(std::size(sizes)); ++i)
    writePhoto(photo(numbered("p", i)), sizes[i][0], sizes[i][1], i);
  // Two sets of settings: a two-line title (a backslash followed by n, passed literally) with
  // sharpening and blur D, and the second shipped frame with --no-hq at quality 75.
  const std::vector<std::string> settings[] = {
      {"--title", "二行の\\nタイトル", "--sharpen", "--blur", "D"},
      {"--frame", kExeFolder + "/Frame/frame002.ini", "--no-hq", "--quality", "75"},
  };
  for (const auto& options : settings) {
    std::map<std::string, std::string> first;
    // -j 1 runs first and its bytes become the reference; -j 4 must then match them file for file
    // and byte for byte.
    for (const char* jobs : {"1", "4"}) {
      const std::string outFolder = dir.file(std::string("out") + jobs);
      std::vector<std::string> args = options;
      args.insert(args.end(), {"-j", jobs, photos(), outFolder});
      const ProcessResult r = run(args);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, outcome(8, 0, 1));
      const auto bytes = outputsOf(outFolder);
      EXPECT_EQ(bytes.size(), 8u);
      if (first.empty())
        first = bytes;
      else
        EXPECT_TRUE(bytes == first) << "-j " << jobs << " differs from -j 1";
      // The folder is removed so that the next set of settings starts from an empty output folder.
      fs::remove_all(outFolder);
    }
  }
}

// The folder through the core's own whole-folder run, as the desktop program does it with
// its default frame at the design window size; the number of photos saved.
int desktopWholeFolderRun(const std::string& photoFolder, const std::string& outputFolder) {
  // Returns -1 when the window cannot be built or the first shipped frame does not load. That
  // value fails any ASSERT_EQ on a photo count.
  test::ScriptedHost host;
  Session session(host);
  MainWindowState& state = session.state;
  if (!constructMainWindow(state, host, portablePlaces(kExeFolder)) ||
      loadFrameIntoWindow(session, kExeFolder + "/Frame/frame001.ini") != FrameLoadResult::Ok)
    return -1;
  drawFramePreview(session);
  state.controls.photoFolder = photoFolder;
  state.controls.outputFolder = outputFolder;
  // The photo list is filled from the folder before wholeFolderRun, which works from
  // state.photos.paths.
  listJpegFiles(state, state.controls.photoFolder, state.photos.paths);
  return wholeFolderRun(session).saved;
}

TEST_F(KovantaBatch, WritesWhatTheDesktopWholeFolderRunWrites) {
  // For i = 0 to 3, the sizes are 640 x 480, 840 x 830, 1040 x 480 and 1240 x 830.
  for (int i = 0; i < 4; ++i)
    writePhoto(photo(numbered("d", i)), 640 + 200 * i, 480 + 350 * (i % 2), i);
  ASSERT_EQ(desktopWholeFolderRun(photos(), dir.file("desktop")), 4);

  // With -j 3, parallel work must still give the desktop run's bytes. outputsOf compares whole
  // files, comment segments included.
  const ProcessResult r = run({"-j", "3", photos(), out()});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto desktop = outputsOf(dir.file("desktop"));
  EXPECT_EQ(desktop.size(), 4u);
  EXPECT_TRUE(outputsOf(out()) == desktop);
}

// A photo longer than the reduction takes whole, turned for the portrait frame: framed as a
// smaller photo of the same shape and colour is (not a white window), and by both programs alike.
TEST_F(KovantaBatch, AHugeLandscapePhotoInAPortraitFrameIsFramedLikeASmallerOne) {
  // Both photos are plain blue with the same 3:2 shape; only their sizes differ.
  createFolders(photos());
  const Colour blue = makeColour(40, 90, 200);
  const struct {
    const char* name;
    int w, h;
  } plainPhotos[] = {{"huge.jpg", 12000, 8000}, {"small.jpg", 1200, 800}};
  for (const auto& p : plainPhotos) {
    WorkImage plain(p.w, p.h);
    plain.fill(blue);
    ASSERT_EQ(writeJpegFile(photo(p.name), plain, 90), JpegResult::Ok);
  }
  const ProcessResult r = run({photos(), out()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, outcome(2, 0, 0));
  WorkImage huge, small;
  ASSERT_EQ(decodeJpegFile(dir.file("out/huge.jpg"), huge), JpegResult::Ok);
  ASSERT_EQ(decodeJpegFile(dir.file("out/small.jpg"), small), JpegResult::Ok);
  ASSERT_EQ(huge.width(), small.width());
  ASSERT_EQ(huge.height(), small.height());
  // The sum is divided below by every channel value of every pixel. A mean under 0.5 means the two
  // outputs are nearly equal everywhere, which a blank photo window would not be.
  double difference = 0;
  for (int y = 0; y < huge.height(); ++y)
    for (std::size_t i = 0; i < 3 * std::size_t(huge.width()); ++i)
      difference += std::abs(huge.row(y)[i] - small.row(y)[i]);
  EXPECT_LT(difference / (3.0 * huge.width() * huge.height()), 0.5);

  // The desktop run writes the very same bytes for the huge photo, so both programs reduce it
  // alike.
  ASSERT_EQ(desktopWholeFolderRun(photos(), dir.file("desktop")), 2);
  EXPECT_EQ(readFileBytes(dir.file("desktop/huge.jpg")), readFileBytes(dir.file("out/huge.jpg")));
}

TEST_F(KovantaBatch, EmptyCaptionTextsDrawNoCaptions) {
  writePhoto(photo("a.jpg"), 480, 640);
  // The shipped frame image, compared pixel by pixel with the output in the caption area.
  WorkImage frame;
  ASSERT_EQ(readBmpFile(kExeFolder + "/Frame/frame001.bmp", frame), BmpResult::Ok);
  // Mean difference from the frame image below the photo window, where the captions go.
  const auto captionInk = [&](const std::vector<std::string>& options) {
    fs::remove_all(out());
    std::vector<std::string> args = options;
    args.insert(args.end(), {photos(), out()});
    EXPECT_EQ(run(args).status, 0);
    WorkImage result;
    EXPECT_EQ(decodeJpegFile(dir.file("out/a.jpg"), result), JpegResult::Ok);
    double sum = 0;
    int n = 0;
    // Rows 1260 to 1489 and columns 30 to 1019. n counts pixels, so each term is a sum of three
    // channel differences, at most 765.
    for (int y = 1260; y < 1490; ++y)
      for (int x = 30; x < 1020; ++x, ++n)
        for (int c = 0; c < 3; ++c)
          sum += std::abs(result.row(y)[3 * x + c] - frame.row(y)[3 * x + c]);
    return sum / n;
  };
  // Without text options, the frame's own caption texts are drawn.
  const double frameTexts = captionInk({});
  const double noTitle = captionInk({"--title", "", "--other", "その他"});
  EXPECT_GT(frameTexts, 20.0);
  EXPECT_GT(noTitle, 3.0);
  EXPECT_LT(noTitle, frameTexts / 2);  // the large title is gone
  EXPECT_LT(captionInk({"--title", "", "--date", "", "--other", ""}), 1.5);  // JPEG noise only
}

TEST_F(KovantaBatch, AVerticalTitleIsDrawnInAColumnAndAFaceNotInstalledIsSaidOnce) {
  writePhoto(photo("a.jpg"), 480, 640);
  writePhoto(photo("b.jpg"), 480, 640, 1);
  // The shipped frame with its captions in 游明朝, once with the title written vertically.
  const std::string shipped = cp932ToUtf8(readFileBytes(kExeFolder + "/Frame/frame001.ini").value());
  // Every occurrence of the one font name is replaced, so each caption names the replacement face.
  // With `vertical`, Vrt=1 becomes the first line of the [Title] section.
  const auto variant = [&](const std::string& name, bool vertical) {
    std::string text = shipped;
    for (std::size_t at = 0; (at = text.find("Name=ＭＳ Ｐゴシック", at)) != std::string::npos;)
      text.replace(at, std::string("Name=ＭＳ Ｐゴシック").size(), "Name=游明朝");
    if (vertical) text.replace(text.find("[Title]"), 7, "[Title]\r\nVrt=1");
    // The text is written back as CP932, the encoding the shipped file was read from.
    dir.write(name + ".ini", *utf8ToCp932(text));
    return dir.file(name + ".ini");
  };
  // The shipped frame image is copied into dir beside the variant frame files.
  dir.write("frame001.bmp", readFileBytes(kExeFolder + "/Frame/frame001.bmp").value());
  const std::string level = variant("level", false), upright = variant("upright", true);
  const ProcessResult levelRun = run({"--frame", level, photos(), dir.file("level")});
  ASSERT_EQ(levelRun.status, 0) << levelRun.err;
  const std::string said = "フォント「游明朝」がないため、「IPAex明朝」で描きます。";
  const std::size_t first = levelRun.err.find(said);
  EXPECT_NE(first, std::string::npos) << levelRun.err;
  EXPECT_EQ(levelRun.err.find(said, first + 1), std::string::npos);  // once, for two photos

  ASSERT_EQ(run({"--frame", upright, photos(), dir.file("upright")}).status, 0);
  WorkImage across, down;
  ASSERT_EQ(decodeJpegFile(dir.file("level/a.jpg"), across), JpegResult::Ok);
  ASSERT_EQ(decodeJpegFile(dir.file("upright/a.jpg"), down), JpegResult::Ok);
  // Rows under the photo window hold the title written across; written down, it reaches
  // far fewer of them than the column it makes is high.
  const auto inkRows = [](const WorkImage& image, int x0, int x1) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
      int dark = 0;
      for (int x = x0; x < x1; ++x) dark += image.row(y)[3 * x + 1] < 80;
      rows += dark > 3;
    }
    return rows;
  };
  // The two outputs must differ in their picture, not only in their comment segments.
  EXPECT_NE(withoutComments(readFileBytes(dir.file("level/a.jpg")).value()),
            withoutComments(readFileBytes(dir.file("upright/a.jpg")).value()));
  EXPECT_GT(inkRows(down, 0, down.width()), inkRows(across, 0, across.width()));

  // The standard stand-ins of the MS faces are not worth a line.
  EXPECT_EQ(run({photos(), out()}).err.find("がないため"), std::string::npos);
}

// The program copy reads kov.ini from its own folder. Its output must equal a run given --quality
// 20 --blur D on the command line and differ from a plain run.
TEST_F(KovantaBatch, SettingsComeFromKovIniNextToTheProgramWhichIsNeverWritten) {
  // A copy of the program with its own Frame/ and kov.ini.
  const std::string home = dir.file("program");
  fs::create_directories(home);
  fs::copy(kExeFolder + "/Frame", home + "/Frame", fs::copy_options::recursive);
  fs::copy_file(kExe, home + "/kovanta-batch");
  const std::string ini = "[Config]\r\nBar4=20\r\nBar7=3\r\nWindowWidth=1400\r\n";
  dir.write("program/kov.ini", ini);
  writePhoto(photo("a.jpg"), 480, 640);

  // The second argument runs the copy instead of the built program.
  ASSERT_EQ(run({photos(), dir.file("fromIni")}, home + "/kovanta-batch").status, 0);
  ASSERT_EQ(run({"--quality", "20", "--blur", "D", photos(), dir.file("given")}).status, 0);
  ASSERT_EQ(run({photos(), dir.file("plain")}).status, 0);
  EXPECT_EQ(dir.read("fromIni/a.jpg"), dir.read("given/a.jpg"));
  EXPECT_NE(dir.read("fromIni/a.jpg"), dir.read("plain/a.jpg"));
  // The file is byte for byte as it was written, so no run saved settings back into it.
  EXPECT_EQ(dir.read("program/kov.ini"), ini);

  // A kov.ini that is no file is not waited for: the run says so and reads it as an empty one,
  // as the desktop does.
  const std::string kovIni = home + "/kov.ini";
  // An empty kov.ini gives the reference output for the two kinds below.
  dir.write("program/kov.ini", "");
  ASSERT_EQ(run({photos(), dir.file("empty")}, home + "/kovanta-batch").status, 0);
  for (const char* kind : {"fifo", "device"}) {
    fs::remove(kovIni);
    // `kind` is a const char*, so comparing through string_view compares text rather than
    // pointers.
    if (kind == std::string_view("fifo"))
      ASSERT_EQ(::mkfifo(kovIni.c_str(), 0600), 0);
    else
      fs::create_symlink("/dev/zero", kovIni);
    const ProcessResult r = run({photos(), dir.file(kind)}, home + "/kovanta-batch");
    EXPECT_EQ(r.status, 0) << kind << "\n" << r.err;
    EXPECT_NE(r.err.find("設定ファイルを読み込めません。空のファイルとして続けます。"
                         "(settings file unreadable, read as empty)\n" +
                         kovIni + "\n通常のファイルではありません。"),
              std::string::npos)
        << kind << "\n" << r.err;
    // An output equal to that of the empty-file run shows that the unreadable file was taken as
    // empty.
    EXPECT_TRUE(dir.read(std::string(kind) + "/a.jpg") == dir.read("empty/a.jpg")) << kind;
  }
}

TEST_F(KovantaBatch, AnInstalledCopyKeepsSettingsAndFramesInTheUsersFolders) {
  // <prefix>/bin/kovanta-batch with the shipped frames where the package puts them, and a
  // user whose kov.ini is in the configuration folder.
  const auto [exe, shipped] = installedCopy();
  const std::string home = dir.file("home");
  fs::create_directories(home + "/.config/kovanta");
  const std::string ini = "[Config]\r\nBar4=20\r\nBar7=3\r\n";
  dir.write("home/.config/kovanta/kov.ini", ini);
  writePhoto(photo("a.jpg"), 480, 640);
  // A listing of the prefix taken before the runs and compared at the end.
  const std::set<std::string> prefix = filesUnder(dir.file("prefix"));

  // The first run fills the user's data folder from the shipped frames, with the same names and
  // the same bytes.
  ASSERT_EQ(run({photos(), dir.file("installed")}, exe, environmentWithHome(home)).status, 0);
  ASSERT_EQ(run({"--quality", "20", "--blur", "D", photos(), dir.file("given")}).status, 0);
  EXPECT_EQ(dir.read("installed/a.jpg"), dir.read("given/a.jpg"));
  const std::string frames = home + "/.local/share/kovanta/Frame";
  EXPECT_EQ(filesUnder(frames), filesUnder(shipped));
  for (const std::string& name : filesUnder(shipped))
    EXPECT_EQ(readFileBytes(frames + "/" + name), readFileBytes(shipped + "/" + name)) << name;

  // The user's frame folder is theirs: a changed default frame is used and kept.
  fs::copy_file(shipped + "/frame002.ini", frames + "/frame001.ini",
                fs::copy_options::overwrite_existing);
  // frame001.ini now holds frame002's text and its old image is gone. The next output must match a
  // run given the shipped frame002, and the image must stay absent, so the program neither
  // restores the shipped files nor prefers them over the user's.
  fs::remove(frames + "/frame001.bmp");
  ASSERT_EQ(
      run({"--overwrite", photos(), dir.file("installed")}, exe, environmentWithHome(home)).status,
      0);
  ASSERT_EQ(run({"--quality", "20", "--blur", "D", "--frame", shipped + "/frame002.ini", photos(),
                 dir.file("given2")})
                .status,
            0);
  EXPECT_EQ(dir.read("installed/a.jpg"), dir.read("given2/a.jpg"));
  EXPECT_FALSE(fs::exists(frames + "/frame001.bmp"));
  EXPECT_EQ(dir.read("home/.config/kovanta/kov.ini"), ini);
  EXPECT_EQ(filesUnder(dir.file("prefix")), prefix) << "nothing is written next to the program";
}

TEST_F(KovantaBatch, AnInstalledCopyWhoseUsersFoldersAreBlockedSaysSoOnceAndGoesOn) {
  const auto [exe, shipped] = installedCopy();
  // Files where the frame folder (under XDG_DATA_HOME) and the configuration folder would be.
  fs::create_directories(dir.file("home"));
  // A plain file named Frame stands where the frame folder would be made, and a plain file named
  // .config stands where the configuration folder's parent would be.
  fs::create_directories(dir.file("data/kovanta"));
  dir.write("data/kovanta/Frame", "in the way");
  dir.write("home/.config", "in the way");
  std::vector<std::string> env = environmentWithHome(dir.file("home"));
  // environmentWithHome dropped the inherited XDG variables, so this is the only XDG_DATA_HOME the
  // child sees.
  env.push_back("XDG_DATA_HOME=" + dir.file("data"));
  writePhoto(photo("a.jpg"), 480, 640);

  const ProcessResult r = run({photos(), out()}, exe, env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, outcome(1, 0, 0));
  EXPECT_TRUE(wholeJpeg(out() + "/a.jpg", kFrameW, kFrameH)) << "framed with the shipped design";
  const std::string frames = "kovanta-batch: 枠フォルダを作成出来ません。 " +
                             dir.file("data/kovanta/Frame/") +
                             " 同じ名前のファイルがあります。 付属の枠を読み取り専用で使います。\n";
  const std::string settings = "kovanta-batch: 設定を保存できません。 " +
                               dir.file("home/.config/kovanta/") +
                               " 途中にフォルダではなくファイルがあります。\n";
  // A position of 0 means the frames notice is the very first text on standard error, directly
  // followed by the settings notice.
  EXPECT_EQ(r.err.find(frames + settings), 0u) << "first, and on one line each:\n" << r.err;
  // Each line is searched for again from just after its first match; npos means it was printed
  // once.
  for (const std::string& line : {frames, settings})
    EXPECT_EQ(r.err.find(line, r.err.find(line) + 1), std::string::npos) << "once:\n" << r.err;
  EXPECT_EQ(dir.read("data/kovanta/Frame"), "in the way");
  EXPECT_EQ(dir.read("home/.config"), "in the way");
}

TEST_F(KovantaBatch, CtrlCFinishesThePhotosInProgressAndStops) {
  for (int i = 0; i < 60; ++i) writePhoto(photo(numbered("p", i)), 1200, 900, i);
  int errFd = -1;
  // Standard output goes to a file; standard error comes through the pipe read below.
  const pid_t pid = spawnWithErrorPipe({"-j", "2", photos(), out()}, dir.file("stdout"), errFd);
  ASSERT_NE(pid, 0);

  std::string err;
  char buffer[4096];
  bool signalled = false;
  // Reads until end of file, which comes once the child exits, since this process holds no write
  // end of the pipe.
  for (;;) {
    const ssize_t n = ::read(errFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    err.append(buffer, std::size_t(n));
    if (!signalled && err.find('\n') != std::string::npos) {  // the first photo is done
      ::kill(pid, SIGINT);
      signalled = true;
    }
  }
  ::close(errFd);
  // An interrupted run exits 1.
  EXPECT_EQ(waitFor(pid), 1);
  EXPECT_NE(err.find("もう一度押すとすぐに終了します。"), std::string::npos) << err;

  const std::string text = dir.read("stdout");
  const std::string aborted = "作業を中断しました。保存ファイル数 ";
  // rfind at position 0 checks that the output starts with the interrupted-run text, followed by
  // the saved count.
  ASSERT_EQ(text.rfind(aborted, 0), 0u) << text << err;
  // stoi stops at the first non-digit, so it reads just the count after the prefix.
  const int saved = std::stoi(text.substr(aborted.size()));
  EXPECT_GE(saved, 1);
  // Fewer than all 60 shows that the run stopped before the end.
  EXPECT_LT(saved, 60);
  EXPECT_EQ(text, outcomeText(true, {saved, 0, 0}) + "\n");
  const std::set<std::string> written = filesUnder(out());
  EXPECT_EQ(int(written.size()), saved) << "no temporary or half-written file is left";
  for (const std::string& name : written)
    EXPECT_TRUE(wholeJpeg(out() + "/" + name, kFrameW, kFrameH));
}

// Whether a thread of the process waits to write into a full pipe, within `limit`.
bool blockedOnAPipe(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Each thread has a directory under /proc/<pid>/task, whose wchan names the kernel function the
  // thread sleeps in.
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  do {
    std::error_code ec;
    for (auto it = fs::directory_iterator(tasks, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      std::string waits;
      // An unreadable wchan, as for a thread that has just ended, reads as empty and does not
      // match.
      std::getline(std::ifstream(it->path() / "wchan"), waits);
      if (waits.find("pipe_write") != std::string::npos) return true;
    }
    // The check repeats every 10 ms until the deadline, so a process that never blocks costs the
    // whole limit and gives false.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// Whether a signal sent to the process still waits for one of its threads to take it.
bool signalPending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("ShdPnd:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  // No such line, as when the process is gone, counts as not pending.
  return false;
}

// Blocked where a first SIGTERM cannot finish anything (a full standard error that nobody
// reads), the program still ends promptly: at once while no photo is in progress, at the
// second signal while photos are. Nothing half-written or temporary is left.
TEST_F(KovantaBatch, StopSignalsEndItPromptlyWhereverItIsBlocked) {
  for (int i = 0; i < 30; ++i) writePhoto(photo(numbered("p", i)), 480, 640, i);
  fs::create_directories(dir.file("empty"));
  const struct {
    const char* blocked;
    std::string photoFolder;
    int signals;
  } cases[] = {
      {"on its first progress line, photos in progress", photos(), 2},
      {"on the message of a folder without photos, before any photo", dir.file("empty"), 1},
  };
  for (const auto& c : cases) {
    fs::remove_all(out());
    int errFd = -1;
    const pid_t pid =
        spawnWithErrorPipe({"-j", "2", c.photoFolder, out()}, "/dev/null", errFd, true);
    ASSERT_NE(pid, 0);
    // Waits up to 30 s for a thread to be seen in pipe_write; the signals are sent either way.
    EXPECT_TRUE(blockedOnAPipe(pid, std::chrono::seconds(30))) << c.blocked;
    for (int i = 0; i < c.signals; ++i) {
      ::kill(pid, SIGTERM);
      // Taken before the next is sent, which would otherwise merge with it.
      for (int wait = 0; wait < 200 && signalPending(pid, SIGTERM); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The process must end by the signal itself, not by exit, which gives 128 + SIGTERM within
    // kPromptly.
    EXPECT_EQ(waitFor(pid, kPromptly), 128 + SIGTERM) << c.blocked;
    ::close(errFd);
    // Any output that is left must be a whole JPEG under its final .jpg name.
    for (const std::string& name : filesUnder(out())) {
      EXPECT_EQ(fs::path(name).extension(), ".jpg") << c.blocked << ": " << name;
      EXPECT_TRUE(wholeJpeg(out() + "/" + name, kFrameW, kFrameH)) << c.blocked << ": " << name;
    }
  }
}

TEST_F(KovantaBatch, RealCameraPhotosAreAllAccountedFor) {
  const std::string folder = test::testDataPath("photos");
  if (folder.empty() || !fs::is_directory(folder)) GTEST_SKIP() << "no test photos";
  int jpegs = 0;
  // Only top-level files whose extension is exactly .jpg are counted.
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".jpg") ++jpegs;

  const ProcessResult r = run({folder, out()});
  int saved = -1, errors = -1, skipped = -1;
  ASSERT_EQ(
      std::sscanf(r.out.c_str(), "作業が終了しました。保存ファイル数:%d エラー:%d スキップ:%d",
                  &saved, &errors, &skipped),
      3)
      << r.out;
  // Every counted photo is saved, an error or skipped.
  EXPECT_EQ(saved + errors + skipped, jpegs);
  EXPECT_GT(saved, 25);
  EXPECT_GE(skipped, 1);  // a few are 320 x 240 or smaller
  // Status 1 exactly when some photo failed, otherwise 0.
  EXPECT_EQ(r.status, errors > 0 ? 1 : 0);
  EXPECT_EQ(int(filesUnder(out()).size()), saved);
}

// Frames for --check-frame: a 4 x 4 BMP image beside each frame file.
class KovantaBatchCheckFrame : public KovantaBatch {
 protected:
  // Each call rewrites f.bmp as a 4 x 4 BMP, then writes `name` in CP932 with `image` as PhotoFile
  // ahead of the given section text. A relative image name is looked up beside the frame file, as
  // the expected messages below show.
  std::string frame(const std::string& name, const std::string& frameSection,
                    const char* image = "f.bmp") {
    WorkImage picture(4, 4);
    picture.fill(makeColour(200, 100, 50));
    EXPECT_TRUE(writeBmpFile(dir.file("f.bmp"), picture));
    const std::string text = std::string("[Frame]\r\nPhotoFile=") + image + "\r\n" + frameSection;
    dir.write(name, *utf8ToCp932(text));
    return dir.file(name);
  }
};

// For example, geometry(100, 100, 80, 80, 10, 10, 10, 10) is consistent, since 10 + 80 + 10 = 100
// both across and down.
std::string geometry(int fw, int fh, int pw, int ph, int l, int r, int t, int b) {
  return "Framewidth=" + std::to_string(fw) + "\r\nFrameheight=" + std::to_string(fh) +
         "\r\nPhotowidth=" + std::to_string(pw) + "\r\nPhotoheight=" + std::to_string(ph) +
         "\r\nLeftwidth=" + std::to_string(l) + "\r\nRightwidth=" + std::to_string(r) +
         "\r\nTopheight=" + std::to_string(t) + "\r\nBottomheight=" + std::to_string(b) +
         "\r\nFontPositionY=10\r\n";
}

TEST_F(KovantaBatchCheckFrame, PrintsTheWindowsCheckTextsExactly) {
  dir.write("broken.bmp", "BM not really");
  // Sixteen bytes that are not frame text; they are reported like a frame of size 0.
  dir.write("garbage.ini", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
  std::vector<std::uint8_t> tga = test::tgaHeader(2, 100, 100, 8);
  // An 18-byte header plus half of 100 × 100 × 4 bytes gives 20018 bytes in all, filled with 0xFF.
  tga.resize(18 + 100 * 100 * 4 / 2, 0xFF);  // half of the pixels
  dir.write("half.tga", std::string(tga.begin(), tga.end()));
  // In "sums differ", 10 + 60 + 10 = 80 against 100 both ways, which gives both mismatch texts.
  // "too wide" keeps the sums (10 + 6768 + 10 = 6788) and is refused for width alone. The negative
  // left margin still sums to 100 (-10 + 100 + 10), so only the margin and the missing image are
  // reported.
  const struct {
    const char* name;
    std::string path;
    std::string expected;
    int status;
  } cases[] = {
      {"good", frame("good.ini", geometry(100, 100, 80, 80, 10, 10, 10, 10)), "", 0},
      {"shipped frame001", kExeFolder + "/Frame/frame001.ini", "", 0},
      {"shipped frame002 (TGA)", kExeFolder + "/Frame/frame002.ini", "", 0},
      {"zero size", frame("zero.ini", geometry(0, 100, 80, 80, 10, 10, 10, 10)),
       "フレームサイズが０です。(フレーム選択)\n無効な値なので読込を中止しました。\n" +
           dir.file("zero.ini") + "\n",
       1},
      {"garbage", dir.file("garbage.ini"),
       "フレームサイズが０です。(フレーム選択)\n無効な値なので読込を中止しました。\n" +
           dir.file("garbage.ini") + "\n",
       1},
      {"sums differ", frame("sums.ini", geometry(100, 100, 60, 60, 10, 10, 10, 10)),
       "枠サイズ設定（横）と写真幅+余白設定の値が合致しません。"
       "枠サイズ設定（縦）と写真高さ+余白設定の値が合致しません。\n" +
           dir.file("sums.ini") + "\n",
       1},
      {"no image, negative margin",
       frame("noimage.ini", geometry(100, 100, 100, 80, -10, 10, 10, 10), "none.bmp"),
       "枠画像ファイルが存在しません。\n" + dir.file("none.bmp") +
           "\n左余白サイズ設定が０以下になっています。\n" + dir.file("noimage.ini") + "\n",
       1},
      {"too wide", frame("wide.ini", geometry(6788, 100, 6768, 80, 10, 10, 10, 10)),
       "フレーム幅が処理可能な最大値を超えています。最大：6787pix\n" + dir.file("wide.ini") +
           "\n",
       1},
      {"TGA image cut in half",
       frame("half.ini", geometry(100, 100, 80, 80, 10, 10, 10, 10), "half.tga"),
       "枠画像ファイルを読み込めませんでした。\n" + dir.file("half.tga") + "\n", 1},
      {"image unreadable",
       frame("unreadable.ini", geometry(100, 100, 80, 80, 10, 10, 10, 10), "broken.bmp"),
       "枠画像ファイルを読み込めませんでした。\n" + dir.file("broken.bmp") + "\n", 1},
  };
  for (const auto& c : cases) {
    const ProcessResult r = run({"--check-frame", c.path});
    EXPECT_EQ(r.out, c.expected) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
    // --check-frame reports on standard output only; standard error stays empty even on failure.
    EXPECT_EQ(r.err, "") << c.name;
  }
  // A missing frame file also exits 1, with its message on standard output.
  const ProcessResult missing = run({"--check-frame", dir.file("nothing.ini")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("枠ファイルがありません。"), std::string::npos) << missing.out;
}

TEST_F(KovantaBatch, UsageFolderAndFrameProblemsExitWithTwo) {
  writePhoto(photo("a.jpg"), 480, 640);
  dir.write("file", "x");
  dir.write("bad.ini", "[Frame]\r\nFramewidth=0\r\n");
  // A symlink to the photo folder, later given as an output folder that is the same folder.
  fs::create_directory_symlink(photos(), dir.file("link"));
  // Frame files that are no files or far too large: refused at once, never waited for or read.
  fs::create_symlink("/dev/zero", dir.file("zero.ini"));
  ASSERT_EQ(::mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
  dir.write("huge.ini", "");
  // A frame file naming `image` as its frame image.
  const auto frameWithImage = [&](const std::string& name, const std::string& image) {
    // The sizes add up: 100 + 200 + 100 = 400 across and 100 + 300 + 200 = 600 down, so only the
    // image can make these frames fail.
    dir.write(name, "[Frame]\r\nPhotoFile=" + image +
                        "\r\nFramewidth=400\r\nFrameheight=600\r\nPhotowidth=200\r\n"
                        "Photoheight=300\r\nLeftwidth=100\r\nRightwidth=100\r\nTopheight=100\r\n"
                        "Bottomheight=200\r\n");
    return dir.file(name);
  };
  const std::string png = frameWithImage("png.ini", "frame.png");
  // frame.png exists, so the refusal is for its format and not for its absence.
  dir.write("frame.png", "x");
  // Frame images that are no files: refused at once too.
  ASSERT_EQ(::mkfifo(dir.file("fifo.tga").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("fifo2.bmp").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.file("zero.tga"));
  const std::string fifoTga = frameWithImage("fifotga.ini", "fifo.tga");
  const std::string fifoBmp = frameWithImage("fifobmp.ini", "fifo2.bmp");
  const std::string zeroTga = frameWithImage("zerotga.ini", "zero.tga");
  const std::string unreadableImage = "枠画像ファイルを読み込めませんでした。\n";
  // truncate makes huge.ini a sparse file of 4 << 30 bytes (4 GiB) without writing its data.
  ASSERT_EQ(::truncate(dir.file("huge.ini").c_str(), off_t(4) << 30), 0);
  const struct {
    std::vector<std::string> args;
    std::string says;  // on standard error
  } cases[] = {
      {{}, "PHOTO_FOLDER and OUTPUT_FOLDER"},
      {{photos()}, "PHOTO_FOLDER and OUTPUT_FOLDER"},
      {{photos(), out(), dir.file("third")}, "PHOTO_FOLDER and OUTPUT_FOLDER"},
      {{"--bogus", photos(), out()}, "unknown option"},
      {{"--quality", "101", photos(), out()}, "quality is 0 to 100"},
      {{"--quality=x", photos(), out()}, "quality is 0 to 100"},
      {{"-j", "0", photos(), out()}, "from 1 to 256"},
      {{"--blur", "E", photos(), out()}, "one of A, B, C, D"},
      {{"--sharpen=yes", photos(), out()}, "takes no value"},
      {{photos(), out(), "--jobs"}, "needs a value"},
      {{"--check-frame", dir.file("bad.ini"), photos()}, "takes no folders"},
      {{dir.file("nothing"), out()}, "入力フォルダの指定が無効か使用不能です。"},
      {{photos(), dir.file("file")}, "保存先フォルダを作成出来ません。"},
      {{photos(), dir.file("file/out")},
       "保存先フォルダを作成出来ません。\n" + dir.file("file/out") +
           "\n途中にフォルダではなくファイルがあります。"},
      {{photos(), photos() + "/"}, "出力フォルダが写真フォルダと同じです。\n" + photos() + "/"},
      {{photos(), dir.file("link")}, "出力フォルダが写真フォルダと同じです。\n" + dir.file("link")},
      {{"--frame", dir.file("nothing.ini"), photos(), out()}, "frame file not found"},
      {{"--frame", dir.file("bad.ini"), photos(), out()},
       "フレームサイズが０です。(フレーム選択)\n無効な値なので読込を中止しました。"},
      {{"--frame", dir.file("zero.ini"), photos(), out()}, "通常のファイルではありません。"},
      {{"--frame", dir.file("fifo.ini"), photos(), out()}, "通常のファイルではありません。"},
      {{"--frame", dir.file("huge.ini"), photos(), out()}, "ファイルが大きすぎます。"},
      // Every photo would come out on a bare background.
      {{"--frame", png, photos(), out()}, "枠画像はTGAもしくはBMPファイル形式で保存して下さい。\n" + png},
      {{"--frame", fifoTga, photos(), out()}, unreadableImage + dir.file("fifo.tga")},
      {{"--frame", fifoBmp, photos(), out()}, unreadableImage + dir.file("fifo2.bmp")},
      {{"--frame", zeroTga, photos(), out()}, unreadableImage + dir.file("zero.tga")},
  };
  // Each case must exit 2 with nothing on standard output, within kPromptly.
  for (const auto& c : cases) expectRefused(c.args, c.says);
  // No case created the output folder, and the photo folder still holds only a.jpg.
  EXPECT_FALSE(fs::exists(out())) << "nothing is written";
  EXPECT_EQ(filesUnder(photos()), std::set<std::string>{"a.jpg"});
}

// A file name with escape sequences or a line break cannot colour the terminal, move its
// cursor or fake a line: its control characters are shown as \xNN.
TEST_F(KovantaBatch, ControlCharactersOfNamesAreShownEscaped) {
  // The name holds an ESC and a newline, followed by text that reads like the start of another
  // line.
  writePhoto(photo("red\x1b[31m\nsaved 99.jpg"), 480, 640);
  // 0x9b here is a lone byte that is no valid UTF-8.
  dir.write("photos/broken\x9b.jpg", "not a jpeg");
  const ProcessResult r = run({photos(), out()});
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("broken\x9b.jpg"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("broken\\x9b.jpg"), std::string::npos) << r.err;
  // Each control byte becomes \x and two lowercase hex digits, so the newline shows as \x0a.
  EXPECT_NE(r.err.find("red\\x1b[31m\\x0asaved 99.jpg"), std::string::npos) << r.err;

  // A right-to-left override or isolate would show a name reversed ("gpj.exe" as "exe.jpg").
  writePhoto(photo("a\u202Egpj.exe.jpg"), 480, 640);
  writePhoto(photo("b\u2067x.jpg"), 480, 640);
  // --overwrite is needed because the first photos already have outputs.
  const ProcessResult bidi = run({"--overwrite", photos(), out()});
  EXPECT_EQ(bidi.err.find("\u202E"), std::string::npos) << bidi.err;
  EXPECT_EQ(bidi.err.find("\u2067"), std::string::npos) << bidi.err;
  EXPECT_NE(bidi.err.find("a\\xe2\\x80\\xaegpj.exe.jpg"), std::string::npos) << bidi.err;
  EXPECT_NE(bidi.err.find("b\\xe2\\x81\\xa7x.jpg"), std::string::npos) << bidi.err;
}

TEST_F(KovantaBatch, AFolderWithoutPhotosIsNoError) {
  fs::create_directories(photos());
  const ProcessResult r = run({photos(), out()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, outcome(0, 0, 0));
  EXPECT_NE(r.err.find("写真フォルダにJPEGファイルが存在しません。"), std::string::npos);
}

// --- Damaged input, failed writes, killed runs, memory ------------------------------------

constexpr uid_t kNobody = 65534;

// The program run as a user without root's powers over permissions: itself when this test is
// no root, else as nobody (the test folder opened to everybody). Nothing when that fails.
std::optional<ProcessResult> runUnprivileged(const test::TempDir& dir,
                                             std::vector<std::string> args) {
  // A process that is not root already lacks those powers, so the program simply runs as this
  // user.
  if (::geteuid() != 0) return run(std::move(args));
  ::chmod(dir.path().c_str(), 0777);
  test::TempDir io;
  ::chmod(io.path().c_str(), 0777);
  const std::string out = io.file("stdout"), err = io.file("stderr");
  // argv is built before fork, so the child only opens, duplicates and changes ids before exec.
  std::vector<char*> argv = argvOf(kExe, args);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The order is groups, then gid, then uid, because once the uid is nobody the other two can no
    // longer be changed. Any failure here ends the child with 126, and a failed exec with 127.
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::setgroups(0, nullptr) != 0 ||
        ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
      ::_exit(126);
    ::execv(kExe.c_str(), argv.data());
    ::_exit(127);
  }
  if (pid < 0) return std::nullopt;
  ProcessResult result;
  result.status = waitFor(pid);
  // Either status gives nullopt, which the callers turn into a skipped test.
  if (result.status == 126 || result.status == 127) return std::nullopt;
  result.out = io.read("stdout");
  result.err = io.read("stderr");
  return result;
}

// A JPEG whose header claims `w` x `h` pixels, followed by a few hundred bytes of scan data.
std::string claimingSize(int w, int h) {
  std::string bytes;
  WorkImage small(64, 48);
  EXPECT_EQ(encodeJpeg(small, 90, bytes), JpegResult::Ok);
  // Walks the marker segments from just after the start-of-image marker, moving 2 + length bytes
  // each step.
  for (std::size_t at = 2; at + 9 < bytes.size();) {
    // 0xC0 is the baseline start-of-frame segment. After its length (at + 2, + 3) and precision
    // (at + 4) come the height and then the width, each two bytes big-endian, so 14000 becomes
    // 0x36 0xB0.
    if (std::uint8_t(bytes[at + 1]) == 0xC0) {
      bytes[at + 5] = char(h >> 8);
      bytes[at + 6] = char(h);
      bytes[at + 7] = char(w >> 8);
      bytes[at + 8] = char(w);
      break;
    }
    at += 2 + (std::uint8_t(bytes[at + 2]) << 8 | std::uint8_t(bytes[at + 3]));
  }
  // The scan data still holds only 64 × 48 pixels, so a decoder that trusts the header runs out of
  // data.
  return bytes;
}

// What root could read: the program run as a user who may not.
TEST_F(KovantaBatchCheckFrame, FilesClosedToTheUserAreUnreadableNotMissing) {
  // Each case is run twice: --check-frame reports on standard output with status 1, and a run
  // given the frame refuses on standard error with status 2.
  writePhoto(photo("a.jpg"), 480, 640);
  fs::create_directories(dir.file("closed"));
  // A copy of the shipped frames inside closed/, which is shut only after every file is in place.
  fs::copy(kExeFolder + "/Frame", dir.file("closed/Frame"));
  const std::string shut = dir.file("closed/Frame/frame001.ini");
  const std::string sizes = geometry(100, 100, 80, 80, 10, 10, 10, 10);
  const std::string privateImage = frame("private.ini", sizes, "private.bmp");
  fs::copy_file(dir.file("f.bmp"), dir.file("private.bmp"));
  fs::copy_file(dir.file("f.bmp"), dir.file("closed/f.bmp"));
  const std::string imageBehind = dir.file("behind.ini");
  // The frame file itself is readable, but its image is an absolute path inside closed/.
  dir.write("behind.ini", "[Frame]\r\nPhotoFile=" + dir.file("closed/f.bmp") + "\r\n" + sizes);
  ASSERT_EQ(::chmod(dir.file("private.bmp").c_str(), 0), 0);
  // Mode 0 on a directory blocks access to anything inside it, so the frame under it cannot be
  // opened and the image under it cannot be read.
  ASSERT_EQ(::chmod(dir.file("closed").c_str(), 0), 0);
  const std::string denied = "\n読み取りが許可されていません。";
  const struct {
    std::string frame;
    std::string says;
  } cases[] = {
      {shut, "枠ファイルを読み込めませんでした。\n" + shut + denied},
      {imageBehind, "枠画像ファイルを読み込めませんでした。\n" + dir.file("closed/f.bmp") + denied},
      {privateImage, "枠画像ファイルを読み込めませんでした。\n" + dir.file("private.bmp") + denied},
  };
  for (const auto& c : cases) {
    const std::optional<ProcessResult> check = runUnprivileged(dir, {"--check-frame", c.frame});
    if (!check) GTEST_SKIP() << "cannot run without root's powers here";
    EXPECT_EQ(check->status, 1) << c.frame;
    EXPECT_NE(check->out.find(c.says), std::string::npos) << check->out;
    const std::optional<ProcessResult> r =
        runUnprivileged(dir, {"--frame", c.frame, photos(), out()});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 2) << c.frame;
    EXPECT_NE(r->err.find(c.says), std::string::npos) << r->err;
    for (const std::string& said : {check->out, r->err}) {
      EXPECT_EQ(said.find("not found"), std::string::npos) << said;
      EXPECT_EQ(said.find("存在しません"), std::string::npos) << said;
    }
  }
}

TEST_F(KovantaBatch, UnreadablePhotosAreErrorsThatSayWhy) {
  writePhoto(photo("good.jpg"), 480, 640);
  writePhoto(dir.file("whole.jpg"), 1200, 900);
  const std::string whole = dir.read("whole.jpg");
  // The first 30% of a 1200 × 900 photo's bytes.
  dir.write("photos/truncated.jpg", whole.substr(0, whole.size() * 3 / 10));
  dir.write("photos/huge.jpg", claimingSize(14000, 14000));  // 6 KB "of" 196 megapixels
  writePhoto(photo("private.jpg"), 480, 640);
  ::chmod(photo("private.jpg").c_str(), 0);

  const std::optional<ProcessResult> r = runUnprivileged(dir, {photos(), out()});
  if (!r) GTEST_SKIP() << "cannot run without root's powers here";
  EXPECT_EQ(r->status, 1);
  // good.jpg is saved and the other three are errors.
  EXPECT_EQ(r->out, outcome(1, 3, 0));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"truncated.jpg", "ファイルが途中で終わっています。"},
      {"huge.jpg", "ファイルが途中で終わっています。"},
      {"private.jpg", "読み取りが許可されていません。"},
  };
  for (const auto& c : cases)
    EXPECT_NE(r->err.find(photo(c.name) + ": JPEGファイルを読み込めませんでした。\n" + c.reason),
              std::string::npos)
        << c.name << "\n"
        << r->err;
  EXPECT_EQ(filesUnder(out()), std::set<std::string>{"good.jpg"}) << "nothing grey is saved";
}

TEST_F(KovantaBatch, APhotoThatCanNeverFitTheMemoryBudgetIsAnErrorNamingItsSize) {
  for (int i = 0; i < 3; ++i) writePhoto(photo(numbered("p", i)), 1200, 900, i);
  dir.write("photos/huge.jpg", claimingSize(14000, 14000));
  // 1200 x 900 photos fit 40 MB one at a time; the huge one never does.
  const ProcessResult r = run({"--memory", "40", "-j", "2", photos(), out()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, outcome(3, 1, 0));
  EXPECT_NE(r.err.find(photo("huge.jpg") +
                       ": JPEGファイルを読み込めませんでした。\n"
                       "画像が大きすぎて作業用のメモリに収まりません。(幅 14000 高さ 14000"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(filesUnder(out()), (std::set<std::string>{"p0.jpg", "p1.jpg", "p2.jpg"}));

  // Every refusal for want of memory is out_of_memory for a scheduler, whichever step met it:
  // the budget, or a picture no plane can hold.
  dir.write("photos/vast.jpg", claimingSize(60000, 60000));
  // Two passes: one with the 40 MB budget and one with the default budget.
  for (const std::vector<std::string>& memory :
       {std::vector<std::string>{"--memory", "40"}, std::vector<std::string>{}}) {
    std::vector<std::string> args = memory;
    for (const char* more : {"--json", "--overwrite"}) args.emplace_back(more);
    args.push_back(photos());
    args.push_back(out());
    const ProcessResult json = run(args);
    // Within the default budget, huge.jpg is read and found cut short: unreadable.
    for (const char* name : {memory.empty() ? "vast.jpg" : "huge.jpg", "vast.jpg"}) {
      const std::size_t line = json.out.find(photo(name));
      ASSERT_NE(line, std::string::npos) << json.out;
      // Takes the JSON line from the photo's path up to the next newline, where that photo's entry
      // ends.
      const std::string text = json.out.substr(line, json.out.find('\n', line) - line);
      EXPECT_NE(text.find("\"reason\":\"out_of_memory\""), std::string::npos)
          << ::testing::PrintToString(memory) << " " << text;
    }
  }
}

TEST_F(KovantaBatch, AnOutputFolderThatCannotBeWrittenStopsBeforeTheFirstPhoto) {
  writePhoto(photo("a.jpg"), 480, 640);
  fs::create_directories(dir.file("locked"));
  fs::create_directories(out());
  const struct {
    std::string output;
    std::string says;
  } cases[] = {
      {out(), "保存先フォルダに書き込めません。\n" + out() + "\n書き込みが許可されていません。"},
      {dir.file("locked/new"), "保存先フォルダを作成出来ません。\n" + dir.file("locked/new") +
                                   "\n書き込みが許可されていません。"},
  };
  ::chmod(out().c_str(), 0555);
  ::chmod(dir.file("locked").c_str(), 0555);
  for (const auto& c : cases) {
    const std::optional<ProcessResult> r = runUnprivileged(dir, {photos(), c.output});
    if (!r) GTEST_SKIP() << "cannot run without root's powers here";
    // Refused before any photo: status 2, no outcome line and no progress line.
    EXPECT_EQ(r->status, 2) << c.output;
    EXPECT_EQ(r->out, "") << "nothing processed";
    EXPECT_NE(r->err.find(c.says), std::string::npos) << r->err;
    EXPECT_EQ(r->err.find("処理中"), std::string::npos) << r->err;
  }
  EXPECT_TRUE(filesUnder(out()).empty());
  EXPECT_FALSE(fs::exists(dir.file("locked/new")));
}

TEST_F(KovantaBatch, AFullDiskEndsTheRunAtOnce) {
  for (int i = 0; i < 6; ++i) writePhoto(photo(numbered("p", i)), 1200, 900, i);
  fs::create_directories(out());
  ProcessResult r;
  {
    // Every output is larger than this; standard output and error stay below it.
    test::FileSizeLimit limit(40000);
    // With -j 1 the photos go one at a time, so the first failed write ends the run before a
    // second photo starts.
    r = run({"-j", "1", photos(), out()});
  }
  EXPECT_EQ(r.status, 1);
  // An interrupted outcome with 0 saved and 1 error.
  EXPECT_EQ(r.out, outcomeText(true, {0, 1, 0}) + "\n") << r.err;
  EXPECT_NE(r.err.find("保存先のディスクに空きがありません。\n" + out() + "/p"), std::string::npos)
      << r.err;
  // With 6 photos, the second would show 33% (2 of 6), so the absence of that line shows the run
  // stopped after the first.
  EXPECT_EQ(r.err.find("処理中...　 33%"), std::string::npos) << "no second photo: " << r.err;
  EXPECT_TRUE(filesUnder(out()).empty()) << "no half-written file";

  // A real full disk, where a small file system can be mounted.
  const std::string tiny = dir.file("tiny");
  fs::create_directories(tiny);
  // mount needs privileges; where it fails, the test ends here, after the limited-size part has
  // run.
  if (::system(("mount -t tmpfs -o size=64k tmpfs " + tiny + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a small file system here";
  const ProcessResult full = run({"-j", "1", photos(), tiny});
  ::system(("umount " + tiny).c_str());
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out.rfind("作業を中断しました。", 0), 0u) << full.out;
  EXPECT_NE(full.err.find("保存先のディスクに空きがありません。\n" + tiny + "/p"),
            std::string::npos)
      << full.err;
  EXPECT_NE(full.err.find("ディスクの空きが足りません。"), std::string::npos) << full.err;
}

TEST_F(KovantaBatch, AKilledRunLeavesNothingThatTheNextRunDoesNotRemove) {
  for (int i = 0; i < 30; ++i) writePhoto(photo(numbered("p", i)), 1200, 900, i);
  int errFd = -1;
  const pid_t pid = spawnWithErrorPipe({"-j", "2", photos(), out()}, "/dev/null", errFd);
  ASSERT_NE(pid, 0);
  // Reads one byte at a time up to the first newline, the end of the first progress line. SIGKILL
  // then gives the program no chance to clean up.
  char c = 0;
  while (::read(errFd, &c, 1) == 1 && c != '\n') {
  }
  ::kill(pid, SIGKILL);  // in the middle of the next photos
  ::close(errFd);
  EXPECT_EQ(waitFor(pid), 128 + SIGKILL);

  // What a killed run may have left, and files of others that look alike.
  dir.write("out/stale.jpg.kovanta-tmp-Ab12Cd", "half a photo");
  fs::create_directories(dir.file("out/sub"));
  dir.write("out/sub/x.jpg.kovanta-tmp-Zz99Yy", "half a photo");
  dir.write("out/notes.kovanta-tmp-1", "not ours");
  dir.write("out/other.tmp", "not ours");
  dir.write("out/report.jpg.kovtmp-Ab12Cd", "not ours: another program's name");
  // Named like ours, but with a second name elsewhere: a user's file, not a leftover.
  dir.write("kept.jpg", "the user's");
  // The hard link gives the temporary-looking name a link count of 2.
  ASSERT_EQ(::link(dir.file("kept.jpg").c_str(), dir.file("out/kept.jpg.kovanta-tmp-Hl00Hl").c_str()),
            0);
  dir.write("out/live.jpg.kovanta-tmp-Lk00Lk", "being written by a run in progress");
  const int live = ::open(dir.file("out/live.jpg.kovanta-tmp-Lk00Lk").c_str(), O_RDONLY);
  // flock takes an exclusive lock even on a read-only descriptor, and the lock is held until after
  // the next run.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  // A claim a killed run left (here on an output no photo of this run makes), and one a run
  // in progress holds.
  dir.write("out/.gone.jpg.kovanta-claim", "");
  dir.write("out/.live.jpg.kovanta-claim", "");
  const int claim = ::open(dir.file("out/.live.jpg.kovanta-claim").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(claim, LOCK_EX), 0);

  // No --overwrite here, so outputs the killed run finished are skipped and the rest are made. All
  // 30 outputs are present afterwards.
  const ProcessResult r = run({photos(), out()});
  ::close(live);
  ::close(claim);
  EXPECT_EQ(r.status, 0) << r.err;
  // sub/ is below the output folder, where this run (without --subfolders) writes nothing.
  std::set<std::string> expected{"notes.kovanta-tmp-1", "other.tmp", "report.jpg.kovtmp-Ab12Cd",
                                 "kept.jpg.kovanta-tmp-Hl00Hl", "live.jpg.kovanta-tmp-Lk00Lk",
                                 ".live.jpg.kovanta-claim", "sub/x.jpg.kovanta-tmp-Zz99Yy"};
  for (int i = 0; i < 30; ++i) expected.insert(numbered("p", i));
  EXPECT_EQ(filesUnder(out()), expected);
  for (int i = 0; i < 30; ++i)
    EXPECT_TRUE(wholeJpeg(out() + "/" + numbered("p", i), kFrameW, kFrameH));
}

// The program's output going to a pipe whose reader has gone. SIGPIPE is set back to its default
// in the child, so that a runner that ignores it (and passes that on) cannot hide the program's
// own ignoring of it.
int runIntoClosedPipe(std::vector<std::string> args) {
  int outPipe[2];
  if (::pipe(outPipe) != 0) return -1;
  ::close(outPipe[0]);  // as `| head -1` does once it has its line, here before the first
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, outPipe[1], 1);
  // Standard output and error both go to the pipe, so every write the program makes meets a pipe
  // with no reader.
  posix_spawn_file_actions_adddup2(&files, outPipe[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // POSIX_SPAWN_SETSIGDEF must be set for the sigdefault set to take effect.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv = argvOf(kExe, args);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, kExe.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  ::close(outPipe[1]);
  return spawned == 0 ? waitFor(pid) : -1;
}

TEST_F(KovantaBatch, AClosedOutputPipeEndsNothing) {
  for (int i = 0; i < 3; ++i) writePhoto(photo(numbered("p", i)), 480, 640, i);
  // Ignored here too, as some runners do: the child must still start with the default.
  const auto runnersHandler = std::signal(SIGPIPE, SIG_IGN);
  // Exit 0 with all three outputs shows that writing into the closed pipe did not stop the run.
  EXPECT_EQ(runIntoClosedPipe({photos(), out()}), 0);
  EXPECT_EQ(filesUnder(out()), (std::set<std::string>{"p0.jpg", "p1.jpg", "p2.jpg"}));

  dir.write("photos/bad.jpg", "not a photo");
  EXPECT_EQ(runIntoClosedPipe({photos(), out()}), 1) << "the failed photo still counts";
  std::signal(SIGPIPE, runnersHandler);
}

TEST_F(KovantaBatch, OutputsInsideThePhotoFolderAreNeverFramedAgain) {
  writePhoto(photo("a.jpg"), 480, 640);
  writePhoto(photo("sub/b.jpg"), 480, 640, 1);
  // TA lies inside the photo folder, so with --subfolders it is below what is searched.
  const std::string inside = photo("TA");
  const std::string passedOver = "出力フォルダが写真フォルダの中にあるため、その中の写真 2 枚は"
                                 "対象にしていません。\n" + inside + "\n";
  // In the second pass TA already holds a.jpg and sub/b.jpg, the 2 photos the notice counts; in
  // the first pass TA is new.
  for (int run_ = 0; run_ < 2; ++run_) {
    const ProcessResult r = run({"--subfolders", "--overwrite", photos(), inside});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, outcome(2, 0, 0)) << "run " << run_;
    // Said once there are photos to miss, not while the folder is new.
    EXPECT_EQ(r.err.find(passedOver) != std::string::npos, run_ == 1) << r.err;
  }
  EXPECT_EQ(filesUnder(inside), (std::set<std::string>{"a.jpg", "sub/b.jpg"}));

  const ProcessResult json = run({"--subfolders", "--overwrite", "--json", photos(), inside});
  EXPECT_EQ(json.status, 0) << json.err;
  // The notice is the first JSON line, ahead of any photo's line.
  const std::string notice = json.out.substr(0, json.out.find('\n'));
  EXPECT_EQ(notice.find("{\"notice\":{\"code\":\"output_folder_passed_over\",\"message\":\""), 0u)
      << json.out;
  EXPECT_NE(notice.find("\"path\":\"" + inside + "\",\"count\":2}}"), std::string::npos) << notice;

  // Without --subfolders nothing below the photo folder is searched, and nothing is said.
  const ProcessResult flat = run({"--overwrite", photos(), inside});
  EXPECT_EQ(flat.err.find("出力フォルダが写真フォルダの中に"), std::string::npos) << flat.err;
}

TEST(KovantaBatchHelp, ExplainsEveryOptionInJapaneseAndEnglish) {
  for (const char* flag : {"--help", "-h"}) {
    // Both --help and -h must exit 0, print nothing on standard error and name every listed word
    // on standard output.
    const ProcessResult r = run({flag});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* word :
         {"使い方", "Usage", "--frame", "--subfolders", "--no-hq", "--sharpen", "--quality",
          "--blur", "--title", "--date", "--other", "--overwrite", "--jobs", "--check-frame",
          "--version", "kov.ini", "~/.config/kovanta/", "~/.local/share/kovanta/Frame/", "Ctrl-C",
          "--output", "--files-from", "-0", "--base", "--shard", "--json", "--dry-run"})
      EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
}

TEST(KovantaBatchHelp, PrintsTheVersion) {
  const ProcessResult r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "kovanta-batch " + std::string(kProgramVersion) + "\n");
  EXPECT_EQ(r.err, "");
  // --version takes no value; given one, it is a usage error with status 2.
  EXPECT_EQ(run({"--version=1"}).status, 2);
}

}  // namespace
}  // namespace kov
