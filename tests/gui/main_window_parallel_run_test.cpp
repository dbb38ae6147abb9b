// The whole-folder run on two workers, started and stopped from the main window's buttons: what
// it asks, counts, shows and writes is what a run of one photo at a time gives, whichever order
// the workers finish in. Where the interleaving decides (which photos are under way when the run
// stops), the tests check what holds for every interleaving.

#include <QLabel>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/main_window_state.h"
#include "app/messages.h"
#include "batch/batch_driver.h"
#include "gui/main_window.h"
#include "gui/preview_area.h"
#include "gui/qt_convert.h"
#include "gui_fixture.h"
#include "imagefiles/jpeg_codec.h"
#include "photo/photo_load.h"
#include "system/file_util.h"
#include "textdata/cp932.h"
#include "ui_main_window.h"

namespace kov {
namespace {

using test::waitFor;
namespace fs = std::filesystem;

constexpr std::string_view kTemporaryMark = ".kovanta-tmp-";
constexpr std::string_view kAbortQuestion = "中断して宜しいですか？";
constexpr std::string_view kAborted = "中断しました。";

// The prompter, telling the test of every question as it is asked and of every picture put on
// the frame preview as it is shown: the known points a test acts at inside a run.
class WatchedHost final : public test::ScriptedHost {
 public:
  Answer message(std::string_view text, std::string_view caption, Buttons buttons,
                 Icon icon) override {
    if (buttons != Buttons::Ok && onQuestion) onQuestion(text);
    return ScriptedHost::message(text, caption, buttons, icon);
  }
  void showPicture(PictureTarget target, const WorkImage& picture) override {
    ScriptedHost::showPicture(target, picture);
    if (target == PictureTarget::FramePreview && onFramePreview) onFramePreview();
  }

  std::function<void(std::string_view question)> onQuestion;
  std::function<void()> onFramePreview;
};

// A main window over a fresh program folder whose questions `host` answers.
struct Desk {
  WatchedHost host;
  test::GuiFixture f;  // declared after `host`: the window goes before its host

  ~Desk() {
    if (!::testing::Test::HasFailure() && !host.allAnswersUsed())
      ADD_FAILURE() << "answers were queued for questions that never came";
  }

  // The window shown, `photos` chosen with the browse button, `output` as the output folder
  // and the run on `workers` workers.
  gui::MainWindow& start(const std::string& photos, const std::string& output, int workers) {
    f.window = std::make_unique<gui::MainWindow>(host, portablePlaces(f.exeFolder()));
    gui::MainWindow& w = *f.window;
    w.show();
    EXPECT_TRUE(waitFor([&] { return w.started(); }));
    choosePhotos(photos);
    w.session().state.controls.outputFolder = output;
    w.session().state.runWorkers = workers;
    w.showModel();
    return w;
  }

  void choosePhotos(const std::string& photos) {
    host.chooseNext(photos);
    QTest::mouseClick(f.window->ui().choosePhotosButton, Qt::LeftButton);
  }
};

void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

// A photo of its own: a gradient shifted by `seed`, far from every other seed's.
void writePhoto(const std::string& path, int width, int height, int seed) {
  WorkImage photo(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      photo.setPixel(x, y,
                     makeColour(std::uint8_t(x * 200 / width + seed * 47),
                                std::uint8_t(y * 200 / height + seed * 101),
                                std::uint8_t((x + y) * 100 / (width + height) + seed * 71)));
  ASSERT_EQ(writeJpegFile(path, photo, 92), JpegResult::Ok) << path;
}

// `names` written as photos of `width` x `height` (seed: their place in the list) into a new
// folder `folder`; its path with a separator at the end, as the browse button gives it.
std::string writePhotos(const std::string& folder, const std::vector<std::string>& names,
                        int width = 480, int height = 360) {
  fs::create_directories(folder);
  for (std::size_t i = 0; i < names.size(); ++i)
    writePhoto(folder + "/" + names[i], width, height, int(i));
  return folder + "/";
}

// "p00.jpg", "p01.jpg", ...: listed in this order.
std::vector<std::string> numbered(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    names.push_back((i < 10 ? "p0" : "p") + std::to_string(i) + ".jpg");
  return names;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in a folder, sorted; none when there is no folder.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The processing buttons and the commands beside them, as a run leaves them.
bool buttonsEnabled(gui::MainWindow& w) {
  const Ui::MainWindow& ui = w.ui();
  return ui.highQualityPreviewButton->isEnabled() && ui.onePhotoButton->isEnabled() &&
         ui.skipButton->isEnabled() && ui.wholeFolderButton->isEnabled() &&
         ui.newWorkButton->isEnabled() && ui.choosePhotosButton->isEnabled();
}

std::string shownPanel(gui::MainWindow& w, int panel) {
  return w.ui().statusBar->findChildren<QLabel*>()[panel]->text().toStdString();
}

std::vector<std::string> textsSince(const WatchedHost& host, std::size_t first) {
  std::vector<std::string> texts;
  for (std::size_t i = first; i < host.messages.size(); ++i) texts.push_back(host.messages[i].text);
  return texts;
}

// The photos the run has handed out so far: a photo's path goes on status panel 1 as it is
// handed to a worker, and again when its output is saved. Indices into `paths`.
std::set<std::size_t> handedOut(const WatchedHost& host, std::size_t firstStatus,
                                const std::vector<std::string>& paths) {
  std::set<std::size_t> photos;
  const std::vector<std::string>& shown = host.status[1];
  for (std::size_t i = firstStatus; i < shown.size(); ++i) {
    const auto at = std::find(paths.begin(), paths.end(), shown[i]);
    if (at != paths.end()) photos.insert(std::size_t(at - paths.begin()));
  }
  return photos;
}

std::vector<WorkImage> framePreviewsSince(const WatchedHost& host, std::size_t first) {
  std::vector<WorkImage> pictures;
  for (std::size_t i = first; i < host.pictures.size(); ++i)
    if (host.pictures[i].first == PictureTarget::FramePreview)
      pictures.push_back(host.pictures[i].second);
  return pictures;
}

std::size_t framePreviewCount(const WatchedHost& host) {
  return std::size_t(std::count_if(host.pictures.begin(), host.pictures.end(), [](const auto& p) {
    return p.first == PictureTarget::FramePreview;
  }));
}

// The mean difference of two pictures' bytes; far above any JPEG's loss when they differ in
// size.
double meanDifference(const WorkImage& a, const WorkImage& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 1e9;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (std::size_t i = 0; i < a.stride(); ++i)
      sum += std::abs(int(a.row(y)[i]) - int(b.row(y)[i]));
  return sum / (double(a.stride()) * a.height());
}

// A saved output as the preview shows it: decoded and fitted into the shown size.
WorkImage fittedOutput(const std::string& path, int width, int height) {
  WorkImage decoded;
  WorkImage fitted;
  EXPECT_EQ(decodeJpegFile(path, decoded), JpegResult::Ok) << path;
  fitPicture(decoded, fitted, width, height);
  return fitted;
}

// Which of the outputs in `folder` (named `names`) the frame preview shows: the closest.
std::size_t closestOutput(gui::MainWindow& w, const std::string& folder,
                          const std::vector<std::string>& names) {
  const QImage picture =
      w.previewArea().framePicture().convertToFormat(QImage::Format_BGR888);
  const int width = picture.width();
  const int height = picture.height();
  WorkImage shown(width, height);
  for (int y = 0; y < height; ++y)
    std::copy_n(picture.constScanLine(y), 3 * std::size_t(width), shown.row(y));
  std::size_t closest = names.size();
  double best = 1e9;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const double d = meanDifference(shown, fittedOutput(folder + "/" + names[i], width, height));
    if (d < best) {
      best = d;
      closest = i;
    }
  }
  return closest;
}

// kovanta-batch's outputs of `photos` (the default frame, the desktop's default settings) in a
// new folder `output`.
void runKovantaBatch(const std::string& photos, const std::string& output,
                     const std::string& frameFolder) {
  ASSERT_EQ(test::runKovantaBatch("--quality 90 --blur B --frame " + frameFolder +
                                  "Frame/frame001.ini " + photos + " " + output),
            0);
}

// Photos 0..5 with outputs 1 and 4 there before the run. Each question comes before its photo is
// handed out and after the photo before it is: No keeps that file byte for byte and asks again
// at the next one, Yes replaces it and every later one without asking again. What is written is
// what kovanta-batch writes, and one worker and two give the same.
TEST(MainWindowParallelRun, ExistingOutputsAreAskedAboutInPhotoOrder) {
  test::TempDir shared;
  const std::vector<std::string> names = numbered(6);
  const std::string photos = writePhotos(shared.file("photos"), names);
  // The shipped frames, as every window's program folder has them.
  fs::copy(fs::path(KOVANTA_BUILD_DIR) / "Frame", fs::path(shared.file("Frame")));
  runKovantaBatch(photos, shared.file("batch"), shared.path() + "/");
  const std::string oldPhoto = shared.file("old.jpg");
  writePhoto(oldPhoto, 300, 200, 9);
  const std::string oldBytes = fileBytes(oldPhoto);
  const std::string overwrite(kOverwriteQuestion);

  struct Case {
    int workers;
    std::vector<Answer> answers;
    std::vector<std::size_t> askedAfter;  // the last photo handed out when each is asked
    RunCounts counts;
  };
  const Case cases[] = {
      {2, {Answer::No, Answer::No}, {0, 3}, {4, 0, 2}},
      {2, {Answer::Yes}, {0}, {6, 0, 0}},
      {1, {Answer::No, Answer::No}, {0, 3}, {4, 0, 2}},
      {1, {Answer::Yes}, {0}, {6, 0, 0}},
  };
  for (const Case& c : cases) {
    const bool keep = c.answers.front() == Answer::No;
    SCOPED_TRACE(std::to_string(c.workers) + (keep ? " workers, No" : " workers, Yes"));
    Desk d;
    const std::string output = d.f.dir.file("out");
    fs::create_directories(output);
    for (const char* kept : {"/p01.jpg", "/p04.jpg"}) fs::copy_file(oldPhoto, output + kept);
    gui::MainWindow& w = d.start(photos, output, c.workers);
    const std::vector<std::string> paths = w.session().state.photos.paths;
    ASSERT_EQ(paths.size(), 6u);
    for (Answer a : c.answers) d.host.answer(a);
    const std::size_t messagesBefore = d.host.messages.size();
    const std::size_t statusBefore = d.host.status[1].size();
    std::vector<std::size_t> askedAfter;
    d.host.onQuestion = [&](std::string_view question) {
      // Named on a line of its own; its photo's path on panel 1 and the photo in the frame.
      ASSERT_EQ(question.rfind(overwrite + "\n\n" + output + "/p0", 0), 0u) << question;
      const std::string name(question.substr(question.rfind('/') + 1));
      const std::size_t asked = std::size_t(std::find(names.begin(), names.end(), name) -
                                            names.begin());
      ASSERT_LT(asked, names.size());
      EXPECT_EQ(shownPanel(w, 1), paths[asked]);
      EXPECT_EQ(closestOutput(w, shared.file("batch"), names), asked);
      std::set<std::size_t> handed = handedOut(d.host, statusBefore, paths);
      handed.erase(asked);
      askedAfter.push_back(handed.empty() ? std::size_t(-1) : *handed.rbegin());
    };
    click(w.ui().wholeFolderButton);
    d.host.onQuestion = nullptr;

    EXPECT_EQ(askedAfter, c.askedAfter);
    const std::string outcome = outcomeText(false, c.counts);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.answers.size(); ++i)
      expected.push_back(overwrite + "\n\n" + output + (i == 0 ? "/p01.jpg" : "/p04.jpg"));
    // Every skipped photo is one whose output was kept, said after the outcome.
    expected.push_back(c.counts.skipped == 0
                           ? outcome
                           : outcome + "\n\n同名のファイルが保存先にあるため、保存しませんでした。 " +
                                 std::to_string(c.counts.skipped) + " 枚");
    EXPECT_EQ(textsSince(d.host, messagesBefore), expected);
    EXPECT_EQ(shownPanel(w, 0), outcome);
    EXPECT_EQ(w.ui().progressBar->value(), 100);
    EXPECT_EQ(w.session().state.photos.index, 6);
    EXPECT_FALSE(w.session().state.overwriteConfirmed) << "the next run asks again";
    ASSERT_EQ(namesIn(output), names);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const bool old = keep && (name == "p01.jpg" || name == "p04.jpg");
      EXPECT_TRUE(fileBytes(output + "/" + name) ==
                  (old ? oldBytes : fileBytes(shared.file("batch/" + name))));
    }
    EXPECT_TRUE(buttonsEnabled(w));
  }
}

// A file "x.jpg" that is no JPEG among eleven good photos, third in the list. No: counted as
// skipped and every good photo saved. Yes: the run hands out no photo after the question; of the
// photos under way then, those finished are saved and counted, the rest abandoned; the outputs
// are the saved count, the run says it was stopped, and the next run starts at "x.jpg".
TEST(MainWindowParallelRun, AnUnreadablePhotoGoesOnOrStopsTheRun) {
  for (Answer answer : {Answer::No, Answer::Yes}) {
    const bool stop = answer == Answer::Yes;
    SCOPED_TRACE(stop ? "stop" : "go on");
    Desk d;
    const std::vector<std::string> good = {"a0.jpg", "a1.jpg", "y0.jpg", "y1.jpg",
                                           "y2.jpg", "y3.jpg", "y4.jpg", "y5.jpg",
                                           "y6.jpg", "y7.jpg", "y8.jpg"};
    const std::string photos = writePhotos(d.f.dir.file("photos"), good);
    d.f.dir.write("photos/x.jpg", "not a JPEG at all");
    const std::string output = d.f.dir.file("out");
    gui::MainWindow& w = d.start(photos, output, 2);
    const std::vector<std::string> paths = w.session().state.photos.paths;
    ASSERT_EQ(paths.size(), 12u);
    ASSERT_EQ(paths[2], photos + "x.jpg");
    d.host.answer(answer);
    const std::size_t messagesBefore = d.host.messages.size();
    const std::size_t statusBefore = d.host.status[1].size();
    std::optional<std::set<std::size_t>> handedWhenAsked;
    d.host.onQuestion = [&](std::string_view) {
      EXPECT_EQ(shownPanel(w, 1), paths[2]) << "the photo asked about, whatever is under way";
      handedWhenAsked = handedOut(d.host, statusBefore, paths);
    };
    click(w.ui().wholeFolderButton);
    d.host.onQuestion = nullptr;

    const std::vector<std::string> messages = textsSince(d.host, messagesBefore);
    ASSERT_EQ(messages.size(), 2u);
    const std::string question =
        "JPEGファイルを読み込めませんでした。中断しますか？\n\n" + photos + "x.jpg\n";
    EXPECT_EQ(messages[0].rfind(question, 0), 0u) << messages[0];
    ASSERT_TRUE(handedWhenAsked);
    const std::vector<std::string> written = namesIn(output);
    EXPECT_TRUE(std::none_of(written.begin(), written.end(), [](const std::string& name) {
      return name.find(kTemporaryMark) != std::string::npos;
    }));
    EXPECT_TRUE(buttonsEnabled(w));
    EXPECT_FALSE(w.session().state.busy);
    if (!stop) {
      EXPECT_EQ(written, good);
      EXPECT_EQ(messages[1], outcomeText(false, {11, 0, 1}));
      EXPECT_EQ(shownPanel(w, 0), messages[1]);
      EXPECT_EQ(w.session().state.photos.index, 12);
      EXPECT_EQ(w.ui().progressBar->value(), 100);
      continue;
    }
    // The run goes at most four photos a worker beyond the last one it has told of: photos
    // were left whatever the interleaving.
    EXPECT_LT(handedWhenAsked->size(), paths.size());
    for (const std::string& name : written) {
      const auto at = std::find(paths.begin(), paths.end(), photos + name);
      ASSERT_NE(at, paths.end()) << name;
      EXPECT_TRUE(handedWhenAsked->count(std::size_t(at - paths.begin())))
          << name << " was handed out after the run was stopped";
    }
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0], "a0.jpg");
    EXPECT_EQ(written[1], "a1.jpg");
    const std::string outcome = outcomeText(true, {int(written.size()), 0, 0});
    EXPECT_EQ(messages[1], outcome) << "no " << kAborted << " of its own: stopped at a photo";
    EXPECT_EQ(shownPanel(w, 0), outcome);
    EXPECT_EQ(w.session().state.photos.index, 2) << "the next run starts at the unreadable photo";
    EXPECT_NE(w.ui().progressBar->value(), 100);
  }
}

// "中断" pressed, or the window closed, while the second photo's picture goes on show (photos
// after it are under way by then, some of them large): no photo is handed out after that; of
// those under way, the ones still in their reduction are abandoned and the rest finish. For
// every interleaving: nothing half-written stays, the outputs are the saved count and the
// photos handed out, "中断しました。" is said exactly when no photo was abandoned, the next run
// starts at the first photo without an output, and every picture shown is a saved output's,
// in photo order, the last one staying on the frame preview.
TEST(MainWindowParallelRun, AStopMidRunLeavesOnlySavedPhotosOnDiskAndOnShow) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "window closed" : "中断");
    Desk d;
    const std::string folder = d.f.dir.file("photos");
    const std::vector<std::string> names = numbered(12);
    fs::create_directories(folder);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Every third photo large: its reduction takes a while and can be abandoned.
      const bool large = i % 3 == 2;
      writePhoto(folder + "/" + names[i], large ? 2400 : 480, large ? 1800 : 360, int(i));
    }
    const std::string photos = folder + "/";
    const std::string output = d.f.dir.file("out");
    gui::MainWindow& w = d.start(photos, output, 2);
    const std::vector<std::string> paths = w.session().state.photos.paths;
    ASSERT_EQ(paths.size(), 12u);
    const std::size_t messagesBefore = d.host.messages.size();
    const std::size_t statusBefore = d.host.status[1].size();
    const std::size_t picturesBefore = d.host.pictures.size();
    const std::size_t previewsBefore = framePreviewCount(d.host);

    // The click lands as the picture goes on show rather than at the run's next pump: the same
    // stop, with no photo handed out in between, so the photos handed out are known.
    std::optional<std::set<std::size_t>> handedAtStop;
    d.host.onFramePreview = [&] {
      if (handedAtStop || framePreviewCount(d.host) < previewsBefore + 2) return;
      handedAtStop = handedOut(d.host, statusBefore, paths);
      if (close) {
        EXPECT_FALSE(w.close()) << "not while the run goes on";
      } else {
        d.host.answer(Answer::Yes);
        click(w.ui().abortButton);
      }
    };
    click(w.ui().wholeFolderButton);
    d.host.onFramePreview = nullptr;

    ASSERT_TRUE(handedAtStop) << "the run showed fewer than two photos";
    // The run goes at most four photos a worker beyond the last one it has told of.
    EXPECT_LT(handedAtStop->size(), paths.size());
    const std::vector<std::string> written = namesIn(output);
    for (const std::string& name : written)
      EXPECT_EQ(name.find(kTemporaryMark), std::string::npos) << name;
    std::set<std::size_t> saved;
    for (const std::string& name : written) {
      const auto at = std::find(paths.begin(), paths.end(), photos + name);
      ASSERT_NE(at, paths.end()) << name;
      saved.insert(std::size_t(at - paths.begin()));
    }
    ASSERT_GE(saved.size(), 2u) << "two pictures were shown";
    for (std::size_t i : saved)
      EXPECT_TRUE(handedAtStop->count(i)) << paths[i] << " was handed out after the stop";

    // Said, then the outcome; "中断しました。" only when the stop fell between photos.
    const std::string outcome = outcomeText(true, {int(saved.size()), 0, 0});
    std::vector<std::string> expected;
    if (!close) expected.emplace_back(kAbortQuestion);
    if (saved == *handedAtStop) expected.emplace_back(kAborted);
    expected.push_back(outcome);
    EXPECT_EQ(textsSince(d.host, messagesBefore), expected);
    EXPECT_EQ(shownPanel(w, 0), outcome);
    std::size_t firstUnsaved = 0;
    while (saved.count(firstUnsaved)) ++firstUnsaved;
    EXPECT_EQ(w.session().state.photos.index, int(firstUnsaved));
    EXPECT_TRUE(buttonsEnabled(w));
    EXPECT_FALSE(w.session().state.busy);

    // One picture a saved photo, in photo order, each the closest to its own output.
    const std::vector<WorkImage> shown = framePreviewsSince(d.host, picturesBefore);
    ASSERT_EQ(shown.size(), saved.size());
    const int width = w.session().state.preview.width;
    const int height = w.session().state.preview.height;
    std::vector<WorkImage> outputs;
    for (std::size_t i : saved)
      outputs.push_back(
          fittedOutput(output + "/" + fs::path(paths[i]).filename().string(), width, height));
    for (std::size_t k = 0; k < shown.size(); ++k) {
      SCOPED_TRACE("picture " + std::to_string(k));
      std::size_t closest = 0;
      for (std::size_t j = 1; j < outputs.size(); ++j)
        if (meanDifference(shown[k], outputs[j]) < meanDifference(shown[k], outputs[closest]))
          closest = j;
      EXPECT_EQ(closest, k);
      EXPECT_LT(meanDifference(shown[k], outputs[k]), 2.0);
    }
    EXPECT_TRUE(w.previewArea().framePicture() == gui::toQImage(shown.back()))
        << "the last saved photo stays on the frame preview";
    if (close) {
      EXPECT_TRUE(waitFor([&] { return !w.isVisible(); })) << "closed once the run stopped";
    }
  }
}

// Resizes the window and waits for the frame's reload at the new size.
void resizeAndWait(gui::MainWindow& w, WatchedHost& host, int width, int height) {
  const std::size_t before = framePreviewCount(host);
  w.resize(width, height);
  ASSERT_TRUE(waitFor([&] { return framePreviewCount(host) > before && !w.session().state.busy; }));
}

// The desktop's whole-folder run writes what kovanta-batch writes, byte for byte, on one worker
// and on two, whatever the window's size.
TEST(MainWindowParallelRun, WritesWhatKovantaBatchWritesAtAnyWindowSizeAndWorkers) {
  Desk d;
  const std::string folder = d.f.dir.file("photos");
  fs::create_directories(folder);
  const struct {
    const char* name;
    int width, height;
  } shapes[] = {{"a.jpg", 640, 480}, {"b.jpg", 480, 640}, {"c.jpg", 1600, 1200},
                {"d.jpg", 1200, 500}, {"e.jpg", 700, 1400}};
  for (int i = 0; i < int(std::size(shapes)); ++i)
    writePhoto(folder + "/" + shapes[i].name, shapes[i].width, shapes[i].height, i);
  const std::string photos = folder + "/";
  const std::string batch = d.f.dir.file("batch");
  runKovantaBatch(photos, batch, d.f.exeFolder());
  const auto expected = test::folderFiles(batch);
  ASSERT_EQ(expected.size(), std::size(shapes));

  gui::MainWindow& w = d.start(photos, "", 1);
  int run = 0;
  int previewWidth = 0;
  for (const QSize size : {QSize(946, 745), QSize(1300, 1020)}) {
    if (w.size() != size) resizeAndWait(w, d.host, size.width(), size.height());
    ASSERT_EQ(w.size(), size);
    ASSERT_GT(w.session().state.preview.width, previewWidth) << "the preview follows the window";
    previewWidth = w.session().state.preview.width;
    for (const int workers : {1, 2}) {
      SCOPED_TRACE(std::to_string(size.width()) + " wide, " + std::to_string(workers) +
                   " workers");
      const std::string output = d.f.dir.file("out" + std::to_string(run++));
      d.choosePhotos(photos);  // from the first photo again
      w.session().state.controls.outputFolder = output;
      w.session().state.runWorkers = workers;
      w.showModel();
      click(w.ui().wholeFolderButton);
      EXPECT_EQ(d.host.messages.back().text, outcomeText(false, {5, 0, 0}));
      const auto written = test::folderFiles(output);
      ASSERT_EQ(written.size(), expected.size());
      for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].first, expected[i].first);
        EXPECT_TRUE(written[i].second == expected[i].second) << written[i].first << " differs";
      }
    }
  }
}

// The same with the title and the date written vertically, in a face that is not installed.
TEST(MainWindowParallelRun, WritesWhatKovantaBatchWritesForVerticalCaptions) {
  Desk d;
  const std::string frameFile = d.f.exeFolder() + "Frame/frame001.ini";
  std::string frame = cp932ToUtf8(readFileBytes(frameFile).value());
  for (const char* section : {"[Title]", "[Date]"}) {
    const std::size_t at = frame.find(section);
    ASSERT_NE(at, std::string::npos);
    const std::size_t vrt = frame.find("Vrt=0", at);
    ASSERT_NE(vrt, std::string::npos);
    frame.replace(vrt, 5, "Vrt=1");
  }
  frame.replace(frame.find("Text=", frame.find("[Title]")), 5, "Text=第65回「卒業」ABC\\n");
  const std::size_t name = frame.find("Name=", frame.find("[Date]"));
  frame.replace(name, frame.find('\r', name) - name, "Name=游明朝 Demibold");
  ASSERT_TRUE(writeFileAtomic(frameFile, utf8ToCp932(frame).value()));
  const std::string folder = d.f.dir.file("photos");
  fs::create_directories(folder);
  writePhoto(folder + "/a.jpg", 640, 480, 0);
  writePhoto(folder + "/b.jpg", 480, 640, 1);
  const std::string photos = folder + "/";
  const std::string batch = d.f.dir.file("batch");
  runKovantaBatch(photos, batch, d.f.exeFolder());
  const std::string output = d.f.dir.file("desk");
  gui::MainWindow& w = d.start(photos, output, 2);
  click(w.ui().wholeFolderButton);
  EXPECT_EQ(d.host.messages.back().text, outcomeText(false, {2, 0, 0}));
  EXPECT_TRUE(test::folderFiles(output) == test::folderFiles(batch));
}

}  // namespace
}  // namespace kov
