// The windows on a screen that does not start at 0,0 (a second monitor, a panel on the left
// or at the top). Runs where the offscreen platform is given such a screen (the
// OffsetScreen test in tests/CMakeLists.txt); skipped on the plain offscreen screen.
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "gui/main_window.h"
#include "gui/program_dialogs.h"
#include "gui/settings_dialog.h"
#include "gui_fixture.h"

namespace kov {
namespace {

using test::GuiFixture;
using test::waitFor;

// The primary screen's usable area, when it lies away from 0,0.
std::optional<QRect> offsetScreen() {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  if (area.x() == 0 && area.y() == 0) return std::nullopt;
  return area;
}

// Started, closed and started again, the window opens where it was closed: centred the
// first time, then where the user moved it.
TEST(OffsetScreen, TheMainWindowOpensWhereItWasClosed) {
  const std::optional<QRect> screen = offsetScreen();
  if (!screen) GTEST_SKIP() << "the screen starts at 0,0";
  GuiFixture f;
  gui::MainWindow& first = f.start();
  const QPoint centred = first.pos();
  EXPECT_TRUE(screen->contains(first.frameGeometry())) << "on the screen";
  EXPECT_NEAR(first.frameGeometry().center().x(), screen->center().x(), 2);
  first.close();

  gui::MainWindow& second = f.start();
  EXPECT_EQ(second.pos(), centred);
  const QPoint moved = screen->topLeft() + QPoint(37, 21);
  second.move(moved);
  second.close();

  gui::MainWindow& third = f.start();
  EXPECT_EQ(third.pos(), moved);
  EXPECT_EQ(third.size(), QSize(946, 745));
}

// Opened from a window anywhere on it, the settings dialog sits in the middle of the screen.
TEST(OffsetScreen, TheSettingsDialogOpensCentredOnTheScreen) {
  const std::optional<QRect> screen = offsetScreen();
  if (!screen) GTEST_SKIP() << "the screen starts at 0,0";
  GuiFixture f;
  gui::MainWindow& w = f.start();
  w.move(screen->topLeft() + QPoint(10, 10));
  gui::SettingsDialog& dialog = w.dialogs().settings();
  dialog.show();
  ASSERT_TRUE(waitFor([&] { return dialog.isVisible(); }));
  EXPECT_EQ(dialog.pos(), QPoint(screen->x() + (screen->width() - dialog.width()) / 2,
                                 screen->y() + (screen->height() - dialog.height()) / 2));
  dialog.hide();
}

}  // namespace
}  // namespace kov
