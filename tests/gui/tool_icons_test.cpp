// The buttons' pictures as a system without an icon theme shows them: our own SVG
// files, drawn by Qt's SVG plugin. A file missing from the resource or a missing
// plugin leaves a button blank.
#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <gtest/gtest.h>

#include "gui/caption_settings_dialog.h"
#include "gui/program_dialogs.h"
#include "gui_fixture.h"
#include "ui_caption_settings_dialog.h"

namespace kov {
namespace {

// The share of the picture's pixels that are not fully transparent.
double coveredShare(const QImage& picture) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  int covered = 0;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) covered += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
  }
  return argb.isNull() ? 0.0 : double(covered) / (argb.width() * argb.height());
}

// Hides every icon theme while the windows are set up (the forms choose between a
// theme's icon and ours then), so the fallbacks are what is tested.
class IconThemesHidden {
 public:
  IconThemesHidden()
      : m_themePaths(QIcon::themeSearchPaths()), m_fallbackPaths(QIcon::fallbackSearchPaths()) {
    QIcon::setThemeSearchPaths({});
    QIcon::setFallbackSearchPaths({});
  }
  ~IconThemesHidden() {
    QIcon::setThemeSearchPaths(m_themePaths);
    QIcon::setFallbackSearchPaths(m_fallbackPaths);
  }
  IconThemesHidden(const IconThemesHidden&) = delete;
  IconThemesHidden& operator=(const IconThemesHidden&) = delete;

 private:
  QStringList m_themePaths;
  QStringList m_fallbackPaths;
};

struct ToolIconsFixture : ::testing::Test {
  IconThemesHidden noThemes;  // before the window, whose forms look for theme icons
  test::GuiFixture gui;
};

// Every picture drawn at the tool bar's 20 x 20 covers a good part of its square
// (the smallest, the stop sign, covers about 40 %).
void expectDrawn(const QAbstractButton* button) {
  SCOPED_TRACE(button->objectName().toStdString());
  const QIcon icon = button->icon();
  ASSERT_FALSE(icon.isNull());
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
    const QPixmap picture = icon.pixmap(QSize(20, 20), mode);
    ASSERT_FALSE(picture.isNull()) << "mode " << mode;
    EXPECT_GT(coveredShare(picture.toImage()), 0.2) << "mode " << mode;
  }
}

TEST_F(ToolIconsFixture, EveryButtonOfTheMainWindowShowsItsPicture) {
  gui::MainWindow& window = gui.start();
  const char* const names[] = {
      "newWorkButton",      "choosePhotosButton",      "chooseFrameButton",
      "frameSettingsButton", "highQualityPreviewButton", "onePhotoButton",
      "skipButton",         "wholeFolderButton",       "abortButton",
      "exitButton",         "photoFolderBrowseButton", "outputFolderBrowseButton",
  };
  for (const char* name : names) {
    const auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    expectDrawn(button);
  }
}

TEST_F(ToolIconsFixture, TheCaptionSettingsCloseButtonShowsItsPicture) {
  gui::MainWindow& window = gui.start();
  expectDrawn(window.dialogs().captionSettings().ui().closeButton);
}

}  // namespace
}  // namespace kov
