// One QApplication for every window test, offscreen: no display is needed and
// no real dialog ever opens (every question goes to a scripted host).
#include <QApplication>
#include <gtest/gtest.h>

#include "gui/application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kov::gui::setUpApplication(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
