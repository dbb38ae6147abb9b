#pragma once
// A main window over a fresh program folder (the default frames copied in, no
// kov.ini unless a test writes one) whose questions a script answers.

#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/main_window.h"

#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace kov::test {

// Lets events run until `done`, or false after `timeoutMs`: a bound that catches what never
// comes, far above any loaded machine.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 30000);

// Text as an input method commits it at the cursor: the way Japanese reaches a field.
void typeText(QWidget* widget, const QString& text);

class GuiFixture {
 public:
  GuiFixture();
  ~GuiFixture();

  // Creates and shows the window (by default a portable program in `dir`); returns once
  // its first showing has finished.
  gui::MainWindow& start(std::optional<ProgramPlaces> places = std::nullopt);
  // `count` real camera photos copied into a new photo folder; empty without testdata.
  std::string photoFolder(int count);
  // A new photo folder of `count` landscape 640 x 480 photos, each of one colour
  // (`colour`, a little lighter photo by photo), written by the test itself.
  std::string plainPhotoFolder(int count, Colour colour);
  std::string exeFolder() const { return dir.path() + "/"; }
  // Chooses the photo folder through the "写真選択" button, as a user does.
  void choosePhotos(const std::string& folder);
  // kovanta-batch run on `photos` with the default frame, quality 90, blur B and `options`
  // writes the `count` files the desktop wrote into `desktopOutput`, byte for byte.
  void expectKovantaBatchWritesTheSame(const std::string& photos, const std::string& desktopOutput,
                                       std::size_t count, const std::string& options = "");

  TempDir dir;
  ScriptedHost prompter;
  std::unique_ptr<gui::MainWindow> window;
};

// kovanta-batch run quietly with `arguments` (paths without spaces); its exit status.
int runKovantaBatch(const std::string& arguments);

// The paths of a folder's files, sorted, with their bytes.
std::vector<std::pair<std::string, std::string>> folderFiles(const std::string& folder);

}  // namespace kov::test
