#pragma once
// The settings dialog ("設定"): JPEG quality, the transparency of the windows
// while the program is in the background, the blur pattern of the captions and
// the line spacing of multi-line captions, each on a track bar; below them, what of a photo's
// EXIF its output keeps and whether *.jpeg and *.jpe files are photos. Moving a bar or ticking a
// box sets the value at once; the transparency shows on the dialog itself meanwhile.

#include <QDialog>
#include <memory>

namespace Ui {
class SettingsDialog;
}

namespace kov {
class SettingsValues;
}

namespace kov::gui {

class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  SettingsDialog(SettingsValues& settings, QWidget* parent);
  ~SettingsDialog() override;

  Ui::SettingsDialog& ui() { return *m_ui; }
  // The bars from the values (kov.ini and frame files move them too).
  void showModel();

 public slots:
  // The close box and Esc end the dialog's translucency as "閉じる" does.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void placeScaleLabels();
  void showOwnTranslucency();
  void becomeOpaque();

  std::unique_ptr<Ui::SettingsDialog> m_ui;
  SettingsValues& m_settings;
};

}  // namespace kov::gui
