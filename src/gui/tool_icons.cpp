#include "gui/tool_icons.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void initToolIconsResource() { Q_INIT_RESOURCE(tool_icons); }

namespace kov::gui {

void registerToolIcons() {
  static const bool registered = (initToolIconsResource(), true);
  (void)registered;
}

}  // namespace kov::gui
