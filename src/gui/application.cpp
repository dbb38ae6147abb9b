#include "gui/application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <exception>

#include "app/main_window_state.h"
#include "gui/main_window.h"
#include "gui/qt_convert.h"
#include "gui/widget_host.h"
#include "system/program_places.h"
#include "type/font_faces.h"

namespace kov::gui {

namespace {

constexpr std::string_view kUiFace = "ＭＳ Ｐゴシック";
constexpr int kUiFontPixels = 12;

void showFailure(const QString& text) {
  QMessageBox::critical(nullptr, toQString(kApplicationTitle), text);
}

}  // namespace

void setUpApplication(QApplication& app) {
  app.setApplicationName(toQString(kApplicationTitle));
  app.setApplicationDisplayName(toQString(kApplicationTitle));
  // The installed desktop entry and icon (data/), for the desktop's task bar and menus.
  app.setDesktopFileName(QStringLiteral("io.github.kovanta.Kovanta"));
  app.setWindowIcon(QIcon::fromTheme(QStringLiteral("kovanta")));
  // Qt's own texts (the standard buttons, the file dialogs' columns and buttons) and dates in
  // Japanese, whatever the locale.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(translator);
  const QString face = toQString(kUiFace);
  const std::string_view family = aliasedFamily(kUiFace);
  if (!family.empty()) QFont::insertSubstitution(face, toQString(family));
  QFont font(family.empty() ? face : toQString(family));
  font.setPixelSize(kUiFontPixels);
  app.setFont(font);
}

int runProgram(int argc, char** argv) {
  try {
    QApplication app(argc, argv);
    setUpApplication(app);
    try {
      WidgetHost host;
      MainWindow window(host, startProgramPlaces());
      if (!window.constructed()) return 0;
      host.setParent(&window);
      window.show();
      return app.exec();
    } catch (const std::exception& e) {
      showFailure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
      showFailure(QString());
    }
  } catch (...) {
    // Not even the application object could be made: nothing can be shown.
  }
  return 0;
}

}  // namespace kov::gui
