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

  // "設定": the frame settings editor plugs in here.
  void setFrameSettingsHandler(std::function<void()> handler) {
    m_frameSettings = std::move(handler);
  }

 private:
  void connectButton(QObject* button, const std::function<void(Session&)>& command);

  MainWindow& m_window;
  std::function<void()> m_frameSettings;
};

}  // namespace kov::gui
