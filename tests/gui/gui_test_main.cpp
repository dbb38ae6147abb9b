// One QApplication for every window test, offscreen: no display is needed and
// no real dialog ever opens (every question goes to a scripted host).
#include <QApplication>
#include <gtest/gtest.h>

#include "gui/application.h"

int main(int argc, char** argv) {
  // Offscreen, with the options a test gives it (a screen configuration).
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("offscreen"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kov::gui::setUpApplication(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
