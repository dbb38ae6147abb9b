#pragma once
// The questions the core asks, asked with Qt's dialogs: message boxes with the
// program's texts and Japanese buttons, the folder browser and the file
// dialogs. The windows show everything else themselves.

#include <QString>

#include "system/host.h"

class QWidget;

namespace kov::gui {

// "説明 (*.ini)|*.ini|..." as Qt's "説明 (*.ini);;...".
QString qtFileFilter(std::string_view filter);

class WidgetHost final : public Host {
 public:
  // Boxes and dialogs are centred on `parent` once one is set.
  void setParent(QWidget* parent) { m_parent = parent; }

  Answer message(std::string_view text, std::string_view caption, Buttons buttons,
                 Icon icon) override;
  void report(std::string_view text, std::string_view caption,
              std::string_view details) override;
  std::optional<std::string> chooseFolder(const std::string& start) override;
  std::optional<std::string> chooseFile(const FileDialog& dialog) override;

 private:
  QWidget* owner() const;

  QWidget* m_parent = nullptr;
};

}  // namespace kov::gui
