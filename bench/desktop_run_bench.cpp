// The desktop program's whole-folder run ("一括実行") in the real main window, offscreen:
// the frame and the photo and output folders chosen through the window's buttons, then the
// time from the click until the run has finished (the window no longer busy and its outcome
// shown). Every run starts in a new window with the output folder emptied; what the last run
// wrote stays there for the comparison with kovanta-batch (bench/desktop_run.sh).
//
//   BUILD/bench/kovanta_desktop_run_bench PHOTO_FOLDER FRAME_INI OUTPUT_FOLDER [RUNS]
//
// Prints "PHOTOS WALL_SECONDS CPU_SECONDS" of the run with the lowest wall time (CPU of every
// thread of the process), each run on standard error; exits 1 when a run said anything but
// that every photo was saved.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "app/main_window_state.h"
#include "batch/batch_driver.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "ui_main_window.h"

namespace fs = std::filesystem;

namespace {

// Answers every message box with Ok and every question with No (not to start again from the
// first photo, not to overwrite); the folder browsers and the file dialog with what the bench
// set last. Keeps what was said.
class RunHost final : public kov::Host {
 public:
  std::string folder;
  std::string file;
  std::vector<std::string> messages;
  kov::Answer message(std::string_view text, std::string_view, kov::Buttons buttons,
                      kov::Icon) override {
    messages.emplace_back(text);
    return buttons == kov::Buttons::Ok ? kov::Answer::Ok : kov::Answer::No;
  }
  std::optional<std::string> chooseFolder(const std::string&) override { return folder; }
  std::optional<std::string> chooseFile(const kov::FileDialog&) override { return file; }
};

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

[[noreturn]] void fail(const std::string& what, const RunHost& host) {
  std::fprintf(stderr, "%s\n", what.c_str());
  for (const std::string& m : host.messages) std::fprintf(stderr, "  said: %s\n", m.c_str());
  std::exit(1);
}

// Lets events run until `done`; polled every millisecond, so a run that finishes in the
// click itself (one core) and one whose workers report through the event loop both end
// the wait as soon as they are done.
void waitUntil(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start();
  loop.exec();
}

struct Timing {
  double wall = 0;
  double cpu = 0;
};

Timing oneRun(RunHost& host, const std::string& exeFolder, const std::string& photos,
              const std::string& frame, const std::string& output, std::size_t& photoCount) {
  kov::gui::MainWindow window(host, kov::portablePlaces(exeFolder));
  window.show();
  waitUntil([&] { return window.started(); });
  host.messages.clear();
  kov::MainWindowState& state = window.session().state;

  host.file = frame;
  window.ui().chooseFrameButton->click();
  if (!state.frameSelected()) fail("the frame was not taken: " + frame, host);
  host.folder = photos;
  window.ui().choosePhotosButton->click();
  photoCount = state.photos.paths.size();
  if (photoCount == 0) fail("no photo listed in " + photos, host);
  fs::remove_all(output);
  fs::create_directories(output);
  host.folder = output;
  window.ui().outputFolderBrowseButton->click();
  if (fs::path(state.controls.outputFolder) != fs::path(output) / "")
    fail("the output folder was not taken: " + output, host);
  if (!host.messages.empty()) fail("the window said something before the run", host);
  if (!window.ui().wholeFolderButton->isEnabled()) fail("the whole-folder run is disabled", host);

  const std::string outcome = kov::outcomeText(false, {int(photoCount), 0, 0});
  const auto outcomeShown = [&] {
    for (const std::string& m : host.messages)
      if (m.find("保存ファイル数") != std::string::npos) return true;
    return false;
  };
  QElapsedTimer clock;
  const double cpuBefore = cpuSeconds();
  clock.start();
  window.ui().wholeFolderButton->click();
  waitUntil([&] { return !state.busy && outcomeShown(); });
  const Timing t{double(clock.nsecsElapsed()) / 1e9, cpuSeconds() - cpuBefore};
  if (host.messages.size() != 1 || host.messages.front() != outcome)
    fail("the run did not end with \"" + outcome + "\"", host);
  window.hide();
  return t;
}

// The offscreen platform warns each time the window's size is locked for a run; the rest
// goes on to Qt's own handler.
QtMessageHandler qtHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!text.contains(QLatin1String("propagateSizeHints"))) qtHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qtHandler = qInstallMessageHandler(quietHandler);
  QApplication app(argc, argv);
  kov::gui::setUpApplication(app);
  const QStringList args = app.arguments();
  const int runs = args.size() == 5 ? args[4].toInt() : 3;
  if (args.size() < 4 || args.size() > 5 || runs < 1) {
    std::fprintf(stderr, "usage: %s PHOTO_FOLDER FRAME_INI OUTPUT_FOLDER [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string photos = fs::absolute(args[1].toStdString()).string();
  const std::string frame = fs::absolute(args[2].toStdString()).string();
  const std::string output = fs::absolute(args[3].toStdString()).string();

  // A program folder of its own (the default frames, no kov.ini): the settings are the
  // defaults, quality 90 and blur B, the high-quality reduction on and no sharpening.
  const fs::path exeFolder = fs::temp_directory_path() / "kovanta-desktop-run-bench";
  fs::remove_all(exeFolder);
  fs::create_directories(exeFolder);
  fs::copy(fs::path(KOVANTA_BUILD_DIR) / "Frame", exeFolder / "Frame",
           fs::copy_options::recursive);

  RunHost host;
  std::optional<Timing> best;
  std::size_t count = 0;
  for (int i = 0; i < runs; ++i) {
    const Timing t = oneRun(host, exeFolder.string() + "/", photos, frame, output, count);
    std::fprintf(stderr, "run %d: %.3f s, CPU %.3f s\n", i + 1, t.wall, t.cpu);
    if (!best || t.wall < best->wall) best = t;
  }
  fs::remove_all(exeFolder);
  std::printf("%zu %.3f %.3f\n", count, best->wall, best->cpu);
  return 0;
}
