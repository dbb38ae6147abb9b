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
  if (m_state.inactiveTransparency <= 0) return;
  // The program's first activation at start-up is no coming back: a translucency the
  // settings file switched on for the settings dialog stays until that dialog ends it.
  if (!active) m_wasInactive = true;
  if (active && m_wasInactive) m_settings.applicationActivated();
  const double opacity = active ? 1.0 : m_settings.windowAlpha() / 255.0;
  for (const QPointer<QWidget>& window : m_windows)
    if (window) window->setWindowOpacity(opacity);
}

}  // namespace kov::gui
