/*
 * Shows and edits the settings held in SettingsValues: four sliders and three check boxes, each of
 * which writes its value back as soon as it changes. Values flow into the controls only through
 * showModel. showModel runs at construction and on each show the program asks for, and it blocks
 * the controls' signals so that filling them writes nothing back. While the dialog is open, its
 * window opacity follows the translucency setting. Closing by the button, the close box or Esc
 * goes through becomeOpaque, which notifies the settings and reapplies the opacity. The scale
 * labels under the sliders are placed once, from the style's handle geometry.
 */
#include "gui/settings_dialog.h"

#include <QCheckBox>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "app/dialog_values.h"
#include "ui_settings_dialog.h"

namespace kov::gui {

namespace {

// The dialog's fixed size; placeScaleLabels keeps every label within this width.
constexpr int kClientWidth = 324;
constexpr int kClientHeight = 444;

// The horizontal centre of the slider's handle at `value`, in the slider's coordinates.
int handleCentre(const QSlider& slider, int value) {
  // Filled in as the slider itself would be for painting, so that the style returns the handle's
  // rectangle at `value` rather than at the slider's current position.
  QStyleOptionSlider option;
  option.initFrom(&slider);
  option.orientation = slider.orientation();
  option.minimum = slider.minimum();
  option.maximum = slider.maximum();
  option.sliderPosition = value;
  option.sliderValue = value;
  option.tickPosition = slider.tickPosition();
  option.tickInterval = slider.tickInterval();
  option.pageStep = slider.pageStep();
  option.singleStep = slider.singleStep();
  option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  return slider.style()
      ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider)
      .center()
      .x();
}

}  // namespace

SettingsDialog::SettingsDialog(SettingsValues& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SettingsDialog>()), m_settings(settings) {
  m_ui->setupUi(this);
  setFixedSize(kClientWidth, kClientHeight);
  // Title, system menu and close box only: no minimise or maximise buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Placed once, because the positions depend on the sliders' ranges and geometry, not on their
  // current values.
  placeScaleLabels();

  connect(m_ui->jpegQualitySlider, &QSlider::valueChanged, this,
          [this](int v) { m_settings.setJpegQuality(v); });
  connect(m_ui->transparencySlider, &QSlider::valueChanged, this, [this](int v) {
    m_settings.setInactiveTransparency(v);
    // The new transparency shows on the dialog itself at once.
    showOwnTranslucency();
  });
  connect(m_ui->blurPatternSlider, &QSlider::valueChanged, this,
          [this](int v) { m_settings.setBlurPattern(v); });
  connect(m_ui->lineSpacingSlider, &QSlider::valueChanged, this,
          [this](int v) { m_settings.setLineSpacing(v); });
  connect(m_ui->keepGpsCheckBox, &QCheckBox::toggled, this,
          [this](bool on) { m_settings.setKeepGpsPosition(on); });
  connect(m_ui->dropMetadataCheckBox, &QCheckBox::toggled, this, [this](bool on) {
    m_settings.setDropMetadata(on);
    m_ui->keepGpsCheckBox->setEnabled(!on);  // nothing of the EXIF stays, the position neither
  });
  connect(m_ui->allJpegNamesCheckBox, &QCheckBox::toggled, this,
          [this](bool on) { m_settings.setAllJpegNames(on); });
  connect(m_ui->closeButton, &QPushButton::clicked, this, [this] {
    // The settings are told of the close first, and the opacity is then recomputed from them
    // before the dialog ends.
    becomeOpaque();
    accept();
  });
  // Filled last, after the connections are made; showModel blocks the signals, so nothing is
  // written back.
  showModel();
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::placeScaleLabels() {
  const struct {
    QSlider* slider;
    QLabel* label;
    int value;
  } marks[] = {
      {m_ui->jpegQualitySlider, m_ui->jpegQualityMinLabel, 0},
      {m_ui->jpegQualitySlider, m_ui->jpegQualityMidLabel, 50},
      {m_ui->jpegQualitySlider, m_ui->jpegQualityMaxLabel, 100},
      {m_ui->transparencySlider, m_ui->transparencyMinLabel, 1},
      {m_ui->transparencySlider, m_ui->transparencyMidLabel, 50},
      {m_ui->transparencySlider, m_ui->transparencyMaxLabel, 90},
      {m_ui->blurPatternSlider, m_ui->blurPatternALabel, 0},
      {m_ui->blurPatternSlider, m_ui->blurPatternBLabel, 1},
      {m_ui->blurPatternSlider, m_ui->blurPatternCLabel, 2},
      {m_ui->blurPatternSlider, m_ui->blurPatternDLabel, 3},
      {m_ui->lineSpacingSlider, m_ui->lineSpacingMinLabel, 0},
      {m_ui->lineSpacingSlider, m_ui->lineSpacingMaxLabel, 100},
  };
  // Each scale label as wide as its text, centred under the handle's place for its value.
  for (const auto& m : marks) {
    // Width from the label's text; the height stays as the form set it.
    m.label->resize(m.label->sizeHint().width(), m.label->height());
    const int centre = m.slider->x() + handleCentre(*m.slider, m.value);
    // Example: in the 324-wide dialog, a 40-wide label centred at 10 would start at -10 and is
    // clamped to 0; one centred at 320 would start at 300 and is clamped to 284.
    const int left = std::clamp(centre - m.label->width() / 2, 0, width() - m.label->width());
    m.label->move(left, m.label->y());
  }
}

void SettingsDialog::showModel() {
  const struct {
    QSlider* slider;
    const TrackBar& bar;
  } bars[] = {
      {m_ui->jpegQualitySlider, m_settings.jpegQuality()},
      {m_ui->transparencySlider, m_settings.inactiveTransparency()},
      {m_ui->blurPatternSlider, m_settings.blurPattern()},
      {m_ui->lineSpacingSlider, m_settings.lineSpacing()},
  };
  for (const auto& b : bars) {
    // Blocked so that setting the position does not call the setter back into the values.
    const QSignalBlocker quiet(b.slider);
    b.slider->setValue(b.bar.position());
  }
  const struct {
    QCheckBox* box;
    bool checked;
  } boxes[] = {
      {m_ui->keepGpsCheckBox, m_settings.keepGpsPosition()},
      {m_ui->dropMetadataCheckBox, m_settings.dropMetadata()},
      {m_ui->allJpegNamesCheckBox, m_settings.allJpegNames()},
  };
  for (const auto& b : boxes) {
    const QSignalBlocker quiet(b.box);
    b.box->setChecked(b.checked);
  }
  // Set directly, because the toggled handler that normally does this was blocked above.
  m_ui->keepGpsCheckBox->setEnabled(!m_settings.dropMetadata());
}

void SettingsDialog::showOwnTranslucency() {
  // Example: with own blending on and windowAlpha 128, the opacity is 128/255, about 0.5; with own
  // blending off, the dialog is fully opaque.
  setWindowOpacity(m_settings.ownAlphaBlend() ? m_settings.windowAlpha() / 255.0 : 1.0);
}

void SettingsDialog::becomeOpaque() {
  m_settings.closeButtonClicked();
  showOwnTranslucency();
}

void SettingsDialog::showEvent(QShowEvent* event) {
  // Only shows the program asks for refill the controls and recentre the dialog; spontaneous ones
  // from the window system leave it as it was.
  if (!event->spontaneous()) {
    showModel();
    showOwnTranslucency();
    // Centred on the screen, whichever window opened it.
    if (const QScreen* where = screen()) {
      const QRect available = where->availableGeometry();
      // Example: on an available area of 1920 by 1040 at the origin, the 324 by 444 dialog goes to
      // x 798, y 298.
      move(available.x() + (available.width() - width()) / 2,
           available.y() + (available.height() - height()) / 2);
    }
  }
  QDialog::showEvent(event);
}

void SettingsDialog::reject() {
  becomeOpaque();
  QDialog::reject();
}

}  // namespace kov::gui
