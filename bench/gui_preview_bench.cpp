// What a user of the desktop program waits for: a photo folder chosen until its first
// 24-megapixel photo shows in the frame, the reload after the window was resized, and a
// character typed into a caption of the caption settings until its three images are redrawn.
// The real windows, offscreen, with the default frames next to the build.
//
//   BUILD/bench/kovanta_gui_bench    (targets: first preview within 250 ms, resize within
//                                     150 ms, a keystroke in the caption settings within 50 ms)

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/main_window_state.h"
#include "batch/window_commands.h"
#include "frame/editor_commands.h"
#include "frame/editor_state.h"
#include "gui/application.h"
#include "gui/caption_settings_dialog.h"
#include "gui/frame_editor_dialog.h"
#include "gui/main_window.h"
#include "gui/program_dialogs.h"
#include "imagefiles/jpeg_codec.h"
#include "photo_like.h"
#include "ui_caption_settings_dialog.h"
#include "ui_main_window.h"

namespace fs = std::filesystem;

namespace {

// Says nothing and answers every folder browser with the bench's photo folder.
class FolderHost final : public kov::Host {
 public:
  std::string folder;
  kov::Answer message(std::string_view, std::string_view, kov::Buttons buttons,
                      kov::Icon) override {
    return buttons == kov::Buttons::Ok ? kov::Answer::Ok : kov::Answer::No;
  }
  std::optional<std::string> chooseFolder(const std::string&) override { return folder; }
};

struct Setup {
  Setup() {
    const fs::path root = fs::temp_directory_path() / "kovanta-gui-bench";
    fs::remove_all(root);
    fs::create_directories(root / "photos");
    fs::copy(fs::path(KOVANTA_BUILD_DIR) / "Frame", root / "Frame");
    const kov::WorkImage photo = kov::bench::photoLikePicture(6000, 4000);
    if (kov::writeJpegFile((root / "photos" / "photo.jpg").string(), photo, 90) !=
        kov::JpegResult::Ok)
      std::abort();
    host.folder = (root / "photos").string() + "/";
    exeFolder = root.string() + "/";
  }
  FolderHost host;
  std::string exeFolder;
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_FirstPreviewOfA24MPPhoto(benchmark::State& state) {
  kov::gui::MainWindow window(setup().host, kov::portablePlaces(setup().exeFolder));
  window.show();
  while (!window.started()) QCoreApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    window.session().state.photos.loadedPath.clear();  // decoded anew every time
    state.ResumeTiming();
    window.ui().choosePhotosButton->click();  // the folder browser answers at once
    if (window.session().state.photos.paths.empty()) state.SkipWithError("no photo listed");
  }
}
BENCHMARK(BM_FirstPreviewOfA24MPPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizeReload(benchmark::State& state) {
  kov::gui::MainWindow window(setup().host, kov::portablePlaces(setup().exeFolder));
  window.show();
  while (!window.started()) QCoreApplication::processEvents();
  window.ui().choosePhotosButton->click();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    const int width = wide ? 1200 : 1000;
    window.runCommand([&] { kov::previewAreaResized(window.session(), width - 28, 600); });
  }
}
BENCHMARK(BM_ResizeReload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default frame in the editor, its caption settings open, the title typed letter by letter.
void BM_CaptionSettingsKeystroke(benchmark::State& state) {
  kov::gui::MainWindow window(setup().host, kov::portablePlaces(setup().exeFolder));
  window.show();
  while (!window.started()) QCoreApplication::processEvents();
  kov::gui::FrameEditorDialog& editor = window.dialogs().frameEditor();
  if (!kov::loadIntoEditor(window.session(), editor.editor(), window.session().state.frameFilePath))
    state.SkipWithError("the default frame did not load");
  kov::CaptionDialogOpening opening;
  if (!kov::prepareCaptionDialog(window.session(), editor.editor(), window.width(),
                                 window.height(), opening))
    state.SkipWithError("the default frame did not pass the check");
  kov::gui::CaptionSettingsDialog& captions = window.dialogs().captionSettings();
  QTimer::singleShot(0, &captions, [&] {
    QLineEdit* title = captions.ui().titleText;
    int typed = 0;
    for (auto _ : state) {
      title->setText(QStringLiteral("卒業記念 %1").arg(++typed));
    }
    captions.accept();
  });
  captions.openFor(opening);
}
BENCHMARK(BM_CaptionSettingsKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kov::gui::setUpApplication(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
