#include "gui/translucency.h"

#include <QGuiApplication>

#include "app/dialog_values.h"
#include "app/main_window_state.h"

namespace kov::gui {

Translucency::Translucency(const MainWindowState& state, SettingsValues& settings)
    : m_state(state), m_settings(settings) {
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState s) { applicationActive(s == Qt::ApplicationActive); });
}

void Translucency::add(QWidget* window) { m_windows.emplace_back(window); }

void Translucency::applicationActive(bool active) {
  // The program's first activation at start-up is no coming back, whatever inactive
  // state a window system reports before it: a translucency the settings file switched
  // on for the settings dialog stays until that dialog ends it.
  if (active)
    m_beenActive = true;
  else if (m_beenActive)
    m_wasInactive = true;
  if (m_state.inactiveTransparency <= 0) return;
  if (active && m_wasInactive) m_settings.applicationActivated();
  const double opacity = active ? 1.0 : m_settings.windowAlpha() / 255.0;
  for (const QPointer<QWidget>& window : m_windows)
    if (window) window->setWindowOpacity(opacity);
}

}  // namespace kov::gui
