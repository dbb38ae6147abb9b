/*
 * Drives the settings dialog through a started main window and checks its fixed form, the values
 * it shows on opening, and what its bars and check boxes write into the session's settings and
 * window state. SettingsFixture starts the window and fetches the dialog from its dialog set; a
 * test that must write kov.ini first builds it unstarted and starts it itself. Most changes are
 * made the way a user makes them, by key presses on a focused bar or clicks on a box. Their
 * effects are read back from the settings values, the session state, window opacity or files
 * written, and the last test compares the desktop's output with kovanta-batch's, byte for byte.
 */
#include "gui/settings_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <gtest/gtest.h>

#include "app/main_window_state.h"
#include "gui/program_dialogs.h"
#include "gui/translucency.h"
#include "gui_fixture.h"
#include "ui_main_window.h"
#include "ui_settings_dialog.h"

namespace kov {
namespace {

using test::GuiFixture;
using test::waitFor;

struct SettingsFixture : GuiFixture {
  gui::MainWindow* window = nullptr;
  gui::SettingsDialog* dialog = nullptr;

  // With started false neither window nor dialog is set, so a test can put a settings file in
  // place before calling start, and it must then fill both pointers itself, as the settings-file
  // test does.
  explicit SettingsFixture(bool started = true) {
    if (!started) return;
    window = &start();
    dialog = &window->dialogs().settings();
  }
  ~SettingsFixture() {
    // Hides a dialog a test left open; dialog stays null when the fixture was built unstarted and
    // never filled in.
    if (dialog && dialog->isVisible()) dialog->hide();
  }
  Ui::SettingsDialog& ui() { return dialog->ui(); }
  SettingsValues& settings() { return window->session().dialogs.settings; }
  void show() {
    dialog->show();
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }));
  }
  // The user takes a bar to one end with the keyboard.
  void toEnd(QSlider* slider, Qt::Key key) {
    // Focus first, then one key: End and Home take the bar to its maximum or minimum, and PageUp
    // moves it by one page step, as the line-spacing test relies on.
    slider->setFocus();
    QTest::keyClick(slider, key);
  }
};

TEST(SettingsDialog, FormBarsAndScales) {
  SettingsFixture f;
  gui::SettingsDialog& d = *f.dialog;
  EXPECT_EQ(d.windowTitle(), "設定");
  EXPECT_EQ(d.minimumSize(), QSize(324, 444));
  EXPECT_EQ(d.maximumSize(), QSize(324, 444));
  EXPECT_EQ(f.ui().closeButton->text(), "閉じる");

  // Each bar's expected label text, range, starting position, page step, tick interval and scale
  // labels, as the dialog holds them right after start.
  struct Bar {
    QSlider* slider;
    QLabel* label;
    const char* caption;
    int min, max, position, pageStep, tickInterval;
    std::vector<std::pair<QLabel*, const char*>> scale;
  } bars[] = {
      {f.ui().jpegQualitySlider,
       f.ui().jpegQualityLabel,
       "Jpeg画質",
       0,
       100,
       90,
       10,
       10,
       {{f.ui().jpegQualityMinLabel, "0"},
        {f.ui().jpegQualityMidLabel, "50"},
        {f.ui().jpegQualityMaxLabel, "100"}}},
      {f.ui().transparencySlider,
       f.ui().transparencyLabel,
       "非ｱｸﾃｨﾌﾞ時の透明度",
       1,
       90,
       2,
       1,
       10,
       {{f.ui().transparencyMinLabel, "0%"},
        {f.ui().transparencyMidLabel, "50%"},
        {f.ui().transparencyMaxLabel, "90%"}}},
      {f.ui().blurPatternSlider,
       f.ui().blurPatternLabel,
       "フォントのぼかしパターン",
       0,
       3,
       1,
       1,
       1,
       {{f.ui().blurPatternALabel, "A"},
        {f.ui().blurPatternBLabel, "B"},
        {f.ui().blurPatternCLabel, "C"},
        {f.ui().blurPatternDLabel, "D"}}},
      {f.ui().lineSpacingSlider,
       f.ui().lineSpacingLabel,
       "複数行の行間(％)",
       0,
       100,
       10,
       5,
       10,
       {{f.ui().lineSpacingMinLabel, "0%"}, {f.ui().lineSpacingMaxLabel, "100%"}}},
  };
  // below holds the lowest bottom edge seen so far, starting at the close button, so each label,
  // bar, scale label and check box in turn must begin under everything checked before it.
  int below = f.ui().closeButton->geometry().bottom();
  for (const Bar& b : bars) {
    SCOPED_TRACE(b.caption);
    EXPECT_EQ(b.label->text().toStdString(), b.caption);
    // A size hint no wider than the label means its whole text fits without being cut.
    EXPECT_LE(b.label->sizeHint().width(), b.label->width());
    EXPECT_EQ(b.slider->minimum(), b.min);
    EXPECT_EQ(b.slider->maximum(), b.max);
    EXPECT_EQ(b.slider->value(), b.position);
    EXPECT_EQ(b.slider->pageStep(), b.pageStep);
    EXPECT_EQ(b.slider->tickInterval(), b.tickInterval);
    EXPECT_EQ(b.slider->tickPosition(), QSlider::TicksBelow);
    // Top to bottom in this order under "閉じる"; the scale under its bar, left to right.
    EXPECT_GT(b.label->y(), below);
    EXPECT_GT(b.slider->y(), b.label->y());
    // Starting at -1 lets the first scale label sit at x 0; each later one must lie strictly right
    // of the one before.
    int left = -1;
    for (const auto& [label, text] : b.scale) {
      EXPECT_EQ(label->text().toStdString(), text);
      EXPECT_LE(label->sizeHint().width(), label->width());
      EXPECT_GT(label->y(), b.slider->y());
      EXPECT_GT(label->x(), left);
      EXPECT_GE(label->x(), 0);
      // Scale labels must also end inside the dialog's fixed width of 324.
      EXPECT_LE(label->geometry().right(), d.width());
      left = label->x();
      below = label->geometry().bottom();
    }
  }
  // Below the bars, the check boxes, each with its whole text.
  for (const auto& [box, text] :
       {std::pair{f.ui().keepGpsCheckBox, "撮影位置 (GPS) を出力のEXIFに残す"},
        std::pair{f.ui().dropMetadataCheckBox, "EXIFなどの写真の情報を出力に残さない"},
        std::pair{f.ui().allJpegNamesCheckBox, "拡張子 .jpeg と .jpe のファイルも処理する"}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(box->text().toStdString(), text);
    EXPECT_FALSE(box->isChecked());
    EXPECT_GT(box->y(), below);
    EXPECT_LE(box->sizeHint().width(), box->width());
    below = box->geometry().bottom();
  }
  // The last check box must end within the fixed height of 444, so nothing is cut off at the
  // bottom.
  EXPECT_LE(below, 444);
}

// A click on the box itself, as a person would click it.
void tick(QCheckBox* box) {
  // x 8 lies near the box's left end and half the height is its middle, so the click lands where
  // the box itself is drawn rather than out on the text.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

TEST(SettingsDialog, TheCheckBoxesSetWhatOutputsKeepAndWhichFilesArePhotos) {
  SettingsFixture f;
  // Set before show, so the first check proves the dialog reads the value when it opens.
  f.settings().setAllJpegNames(true);
  f.show();
  EXPECT_TRUE(f.ui().allJpegNamesCheckBox->isChecked()) << "shows the value it opens with";
  tick(f.ui().keepGpsCheckBox);
  EXPECT_EQ(f.settings().metadataPolicy(), MetadataPolicy::KeepWithPosition);
  // Ticking this box while the GPS box is still ticked overrides it: nothing is kept, and the GPS
  // box is disabled.
  tick(f.ui().dropMetadataCheckBox);
  EXPECT_EQ(f.settings().metadataPolicy(), MetadataPolicy::DropAll);
  EXPECT_FALSE(f.ui().keepGpsCheckBox->isEnabled()) << "no EXIF at all: no position either";
  // Unticking brings back KeepWithPosition because the GPS box kept its tick while it was
  // disabled.
  tick(f.ui().dropMetadataCheckBox);
  EXPECT_TRUE(f.ui().keepGpsCheckBox->isEnabled());
  EXPECT_EQ(f.settings().metadataPolicy(), MetadataPolicy::KeepWithPosition);
  tick(f.ui().allJpegNamesCheckBox);
  EXPECT_FALSE(f.settings().allJpegNames());
}

TEST(SettingsDialog, OpensCentredOnTheScreenShowingTheValues) {
  SettingsFixture f;
  f.settings().setJpegQuality(75);
  f.settings().setBlurPattern(3);
  f.show();
  EXPECT_EQ(f.ui().jpegQualitySlider->value(), 75);
  EXPECT_EQ(f.ui().blurPatternSlider->value(), 3);
  // Centred means half the spare room on each side: on an available area 1920 wide starting at x
  // 0, x is (1920 − 324) / 2 = 798.
  const QRect screen = f.dialog->screen()->availableGeometry();
  EXPECT_EQ(f.dialog->x(), screen.x() + (screen.width() - 324) / 2);
  EXPECT_EQ(f.dialog->y(), screen.y() + (screen.height() - 444) / 2);
}

TEST(SettingsDialog, TransparencyShowsOnTheDialogUntilClosed) {
  SettingsFixture f;
  f.show();
  EXPECT_EQ(f.dialog->windowOpacity(), 1.0);
  // End takes the bar to 90; the expected alphas here (25 for 90) and in the settings-file test
  // (127 for 50) both equal 255 × (100 − value) / 100 rounded down.
  f.toEnd(f.ui().transparencySlider, Qt::Key_End);
  EXPECT_EQ(f.ui().transparencySlider->value(), 90);
  EXPECT_EQ(f.settings().windowAlpha(), 25);
  EXPECT_EQ(f.window->session().state.inactiveTransparency, 90);
  EXPECT_NEAR(f.dialog->windowOpacity(), 25 / 255.0, 0.005);
  // The main window stays opaque while the program is active; only the open settings dialog shows
  // the chosen transparency at once.
  EXPECT_EQ(f.window->windowOpacity(), 1.0);  // the others only while the program is inactive
  QTest::mouseClick(f.ui().closeButton, Qt::LeftButton);
  EXPECT_FALSE(f.dialog->isVisible());
  EXPECT_EQ(f.dialog->windowOpacity(), 1.0);
  // The close button accepts the dialog, and the close also drops the dialog's own translucency.
  EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
  f.show();  // and stays opaque when opened again
  EXPECT_EQ(f.dialog->windowOpacity(), 1.0);
}

TEST(SettingsDialog, ComingBackToTheProgramEndsItsOwnTranslucency) {
  SettingsFixture f;
  // Marking the program active before showing makes the later inactive-then-active pair count as
  // coming back, which ends the dialog's translucency and clears ownAlphaBlend.
  f.window->translucency().applicationActive(true);  // it had the focus before
  f.show();
  f.toEnd(f.ui().transparencySlider, Qt::Key_End);
  f.window->translucency().applicationActive(false);
  EXPECT_NEAR(f.dialog->windowOpacity(), 25 / 255.0, 0.005);
  f.window->translucency().applicationActive(true);
  EXPECT_EQ(f.dialog->windowOpacity(), 1.0);
  EXPECT_FALSE(f.settings().ownAlphaBlend());
}

TEST(SettingsDialog, TransparencyFromTheSettingsFileShowsAtFirstOpening) {
  SettingsFixture f(false);
  // Written before start, so the value comes from the file rather than from a slider move; Bar6 at
  // 50 must show as bar position 50 and as alpha 127.
  f.dir.write("kov.ini", "[Config]\r\nBar6=50\r\n");
  f.window = &f.start();
  f.dialog = &f.window->dialogs().settings();
  f.show();
  EXPECT_EQ(f.ui().transparencySlider->value(), 50);
  EXPECT_NEAR(f.dialog->windowOpacity(), 127 / 255.0, 0.005);
  QTest::keyClick(f.dialog, Qt::Key_Escape);  // closing it any way ends it
  EXPECT_FALSE(f.dialog->isVisible());
  EXPECT_EQ(f.dialog->windowOpacity(), 1.0);
}

// An X server reports the program inactive before its first activation: that first
// activation is still no coming back, and the settings file's translucency stays.
TEST(SettingsDialog, AnInactiveStateBeforeTheFirstActivationKeepsItsOwnTranslucency) {
  // Built without any window: the translucency object works directly on a state and settings pair,
  // so the order of activation reports can be fed by hand.
  MainWindowState state;
  SettingsValues settings(state);
  settings.setInactiveTransparency(50);
  gui::Translucency translucency(state, settings);
  translucency.applicationActive(false);
  translucency.applicationActive(true);
  // The first inactive report came before any activation, so the activation that follows is not a
  // return and the settings' own alpha blend stays on.
  EXPECT_TRUE(settings.ownAlphaBlend());
  translucency.applicationActive(false);  // now a real coming back
  translucency.applicationActive(true);
  EXPECT_FALSE(settings.ownAlphaBlend());
}

TEST(SettingsDialog, LineSpacingZeroGivesTheFactorOneExactly) {
  SettingsFixture f;
  f.show();
  // Home takes the bar to 0, which must give a factor of exactly 1.0; PageUp then moves one page
  // step of 5, giving 1.05.
  f.toEnd(f.ui().lineSpacingSlider, Qt::Key_Home);
  EXPECT_EQ(f.settings().lineSpacing().position(), 0);
  EXPECT_EQ(f.window->session().state.lineSpacingFactor, 1.0f);
  f.toEnd(f.ui().lineSpacingSlider, Qt::Key_PageUp);
  EXPECT_EQ(f.settings().lineSpacing().position(), 5);
  EXPECT_EQ(f.window->session().state.lineSpacingFactor, 1.05f);
}

TEST(SettingsDialog, QualityZeroCanBeChosenAndWritesAtQualityOne) {
  SettingsFixture f;
  const std::string photos = f.plainPhotoFolder(1, makeColour(200, 60, 30));
  f.show();
  f.toEnd(f.ui().jpegQualitySlider, Qt::Key_Home);
  // The blur bar's end, 3, is the fourth scale label, D, which the batch runs below are given as
  // --blur D.
  f.toEnd(f.ui().blurPatternSlider, Qt::Key_End);
  EXPECT_EQ(f.settings().jpegQuality().position(), 0);
  EXPECT_EQ(f.settings().blurPattern().position(), 3);
  QTest::mouseClick(f.ui().closeButton, Qt::LeftButton);

  f.choosePhotos(photos);
  const std::string output = f.dir.file("desktop");
  f.window->session().state.controls.outputFolder = output;
  f.window->showModel();
  // Writes the one loaded photo at quality position 0 into the desktop folder; exactly one file
  // must come out.
  QTest::mouseClick(f.window->ui().onePhotoButton, Qt::LeftButton);
  const auto desktop = test::folderFiles(output);
  ASSERT_EQ(desktop.size(), 1u);

  // Runs kovanta-batch on the same photos, frame and blur pattern at the given quality and returns
  // what it wrote; the run must exit with 0.
  auto batch = [&](int quality) {
    const std::string folder = f.dir.file("batch" + std::to_string(quality));
    EXPECT_EQ(test::runKovantaBatch("--quality " + std::to_string(quality) + " --blur D --frame " +
                                    f.exeFolder() + "Frame/frame001.ini " + photos + " " + folder),
              0);
    return test::folderFiles(folder);
  };
  // The desktop's files equal a batch run's at quality 1 but not at 2, so position 0 writes as
  // quality 1 and the comparison tells neighbouring qualities apart.
  EXPECT_TRUE(desktop == batch(1));
  EXPECT_FALSE(desktop == batch(2));
}

}  // namespace
}  // namespace kov
