/*
 * Shared scaffolding for the GUI tests: a temporary folder seeded with the built Frame folder, a
 * scripted prompter, and a main window started on demand. It also provides event-loop waiting,
 * input-method typing, photo-folder builders and a runner for the batch executable. Its outputs
 * are compared file by file. On teardown the window is destroyed before any answers still queued
 * on the prompter are reported.
 */
#include "gui_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>

#include "imagefiles/jpeg_codec.h"
#include "ui_main_window.h"

namespace fs = std::filesystem;

namespace kov::test {

namespace {

// Photos that every decoder reads whole, of several cameras and orientations.
const char* const kPhotos[] = {"DSCN0010.jpg", "portrait_6.jpg", "landscape_1.jpg",
                               "kodak-dc210.jpg", "sony-d700.jpg"};

}  // namespace

// qWaitFor keeps processing events until `done` is true or the timeout passes. It returns false on
// timeout.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
  return QTest::qWaitFor(done, timeoutMs);
}

void typeText(QWidget* widget, const QString& text) {
  // Delivers the text as a committed input-method string rather than key presses.
  QInputMethodEvent event;
  event.setCommitString(text);
  QCoreApplication::sendEvent(widget, &event);
}

GuiFixture::GuiFixture() {
  // Each fixture gets its own copy of the frames, so tests that overwrite frame001 do not affect
  // each other.
  fs::copy(fs::path(KOVANTA_BUILD_DIR) / "Frame", fs::path(dir.path()) / "Frame");
}

GuiFixture::~GuiFixture() {
  if (window) {
    window->hide();
    window.reset();
  }
  // An answer never asked for means a question the test expected did not come; a test that
  // failed already has said so.
  if (!::testing::Test::HasFailure() && !prompter.allAnswersUsed())
    ADD_FAILURE() << "answers or chosen files were queued for questions that never came";
}

gui::MainWindow& GuiFixture::start(std::optional<ProgramPlaces> places) {
  window =
      std::make_unique<gui::MainWindow>(prompter, places ? *places : portablePlaces(exeFolder()));
  window->show();
  // The result of the wait is ignored, so a window that never starts still returns.
  waitFor([this] { return window->started(); });
  return *window;
}

std::string GuiFixture::photoFolder(int count) {
  const std::string source = testDataPath("photos");
  // Returns an empty string when the test data folder is not found, so callers can skip.
  if (source.empty()) return {};
  const fs::path folder = fs::path(dir.path()) / "photos";
  fs::create_directories(folder);
  // At most the five listed photos are copied, whatever the count.
  for (int i = 0; i < count && i < int(std::size(kPhotos)); ++i)
    fs::copy_file(fs::path(source) / kPhotos[i], folder / kPhotos[i]);
  return folder.string() + "/";
}

std::string GuiFixture::plainPhotoFolder(int count, Colour colour) {
  const fs::path folder = fs::path(dir.path()) / "plain";
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    WorkImage photo(640, 480);
    // Red is raised by i, so photo names differ and so do their contents. The uint8 cast wraps red
    // above 255.
    photo.fill(makeColour(std::uint8_t(redOf(colour) + i), greenOf(colour), blueOf(colour)));
    const std::string name = "plain" + std::to_string(i) + ".jpg";
    EXPECT_EQ(writeJpegFile((folder / name).string(), photo, 95), JpegResult::Ok);
  }
  return folder.string() + "/";
}

void GuiFixture::choosePhotos(const std::string& folder) {
  prompter.chooseNext(folder);
  QTest::mouseClick(window->ui().choosePhotosButton, Qt::LeftButton);
}

void GuiFixture::expectKovantaBatchWritesTheSame(const std::string& photos,
                                                 const std::string& desktopOutput,
                                                 std::size_t count, const std::string& options) {
  const std::string batchOutput = dir.file("batch");
  // The batch run always uses frame001.ini from the executable folder with fixed quality and blur
  // options, plus the caller's extras.
  ASSERT_EQ(runKovantaBatch("--quality 90 --blur B " + options + " --frame " + exeFolder() +
                            "Frame/frame001.ini " + photos + " " + batchOutput),
            0);
  const auto desktopFiles = folderFiles(desktopOutput);
  ASSERT_EQ(desktopFiles.size(), count);
  // Compares names and bytes of every file, so the outputs must be identical, not just similar.
  EXPECT_TRUE(desktopFiles == folderFiles(batchOutput));
}

int runKovantaBatch(const std::string& arguments) {
  const std::string command =
      std::string(KOVANTA_BATCH_EXE) + " " + arguments + " > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  // Gives -1 when the process did not exit normally, for example when it was killed by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::pair<std::string, std::string>> folderFiles(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  // A missing folder gives an empty list rather than a filesystem exception.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files.emplace_back(entry.path().filename().string(),
                       std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // Sorted by name so two folders compare equal regardless of directory order.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace kov::test
