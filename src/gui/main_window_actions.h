#pragma once
// The main window's buttons wired to the core's commands.

#include <QObject>
#include <functional>

namespace kov {
struct Session;
}

namespace kov::gui {

class MainWindow;

class MainWindowActions : public QObject {
  Q_OBJECT
 public:
  explicit MainWindowActions(MainWindow& window);

 signals:
  // "設定" clicked, the photo folder field left: the frame settings editor opens.
  void frameSettingsRequested();

 private:
  void connectButton(QObject* button, const std::function<void(Session&)>& command);

  MainWindow& m_window;
};

}  // namespace kov::gui
