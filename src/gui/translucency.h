#pragma once
// The windows that turn translucent while the program is in the background,
// with the opacity the settings give them.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace kov {
class SettingsValues;
struct MainWindowState;
}  // namespace kov

namespace kov::gui {

class Translucency : public QObject {
  Q_OBJECT
 public:
  Translucency(const MainWindowState& state, SettingsValues& settings);
  void add(QWidget* window);
  // The program became active (opaque) or inactive (the settings' opacity).
  void applicationActive(bool active);

 private:
  const MainWindowState& m_state;
  SettingsValues& m_settings;
  std::vector<QPointer<QWidget>> m_windows;
  bool m_beenActive = false;
  bool m_wasInactive = false;
};

}  // namespace kov::gui
