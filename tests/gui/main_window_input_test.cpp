// The main window driven through the paths a user's events take: keys typed into the
// fields, clicks on the real buttons, presses and releases sent through the window.
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/main_window_state.h"
#include "gui/main_window.h"
#include "gui_fixture.h"
#include "ui_main_window.h"

namespace kov {
namespace {

using test::GuiFixture;
namespace fs = std::filesystem;

// Clicks into a field, replaces its text by typing, as a user does.
void typeInto(QLineEdit* field, const std::string& text) {
  QTest::mouseClick(field, Qt::LeftButton);
  field->selectAll();
  QTest::keyClicks(field, QString::fromStdString(text));
}

int filesIn(const std::string& folder) {
  int n = 0;
  if (fs::exists(folder))
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

// A folder typed into the field, then a tool-bar button clicked at once (the buttons take
// no focus): the command works on the typed folder, not the one listed before.
TEST(MainWindowInput, WhatIsTypedIntoThePhotoFolderFieldIsWhatRuns) {
  struct Case {
    const char* button;
    int outputs;  // from the typed folder of three photos
  };
  for (const Case c : {Case{"wholeFolderButton", 3}, Case{"onePhotoButton", 1},
                       Case{"chooseFrameButton", 0}}) {
    SCOPED_TRACE(c.button);
    GuiFixture f;
    const std::string typed = f.plainPhotoFolder(3, makeColour(200, 40, 40));
    const std::string before = f.dir.file("before/");
    fs::create_directories(before);
    fs::copy_file(typed + "plain0.jpg", before + "one.jpg");
    gui::MainWindow& w = f.start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Ui::MainWindow& ui = w.ui();
    f.prompter.chooseNext(before);
    QTest::mouseClick(ui.choosePhotosButton, Qt::LeftButton);
    ASSERT_EQ(w.session().state.photos.paths.size(), 1u);
    const std::string output = f.dir.file("framed");
    typeInto(ui.outputFolderField, output);
    typeInto(ui.photoFolderField, typed);
    ASSERT_TRUE(ui.photoFolderField->hasFocus());

    f.prompter.chooseNext(std::nullopt);  // "枠選択": the file dialog cancelled
    QTest::mouseClick(w.findChild<QAbstractButton*>(c.button), Qt::LeftButton);
    EXPECT_EQ(w.session().state.photos.paths.size(), 3u);
    EXPECT_EQ(filesIn(output), c.outputs);
  }
}

}  // namespace
}  // namespace kov
