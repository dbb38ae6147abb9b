#include "gui/font_chooser.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QIntValidator>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

#include "captions/caption_faces.h"
#include "document/font_size.h"
#include "gui/qt_convert.h"
#include "type/font_faces.h"
#include "ui_font_chooser.h"

namespace kov::gui {

namespace {

// Captions on a 300 dpi frame run larger than the usual list goes.
constexpr int kLargeSizes[] = {96, 120, 144};
constexpr int kLargestSize = 999;
// The sample stays readable without growing the dialog.
constexpr int kSamplePixelsMin = 8;
constexpr int kSamplePixelsMax = 40;

QColor toQColor(Colour c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

}  // namespace

FontChooser::FontChooser(const FontHolder& font, QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::FontChooser>()),
      m_start(font),
      m_colour(font.colour) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  // A face that is not installed shows the face that draws it, by its Japanese name, as the
  // note under the sample says; Qt's own stand-in would be another.
  const FaceUse use = faceInUse(font.name, font.style.bold, font.style.italic);
  const bool replaced = use.replaced && !use.family.empty();
  m_ui->face->setCurrentFont(QFont(replaced ? toQString(use.family) : fontFamily(font.name)));
  if (replaced) m_ui->face->setEditText(toQString(use.family));
  m_shownFamily = m_ui->face->currentFont().family();

  for (const int points : QFontDatabase::standardSizes())
    m_ui->size->addItem(QString::number(points));
  for (const int points : kLargeSizes) m_ui->size->addItem(QString::number(points));
  m_ui->size->setValidator(new QIntValidator(1, kLargestSize, m_ui->size));
  m_shownSize = QString::number(fontSizeFromHeight(font.height));
  m_ui->size->setCurrentIndex(m_ui->size->findText(m_shownSize));
  m_ui->size->setEditText(m_shownSize);

  m_ui->bold->setChecked(font.style.bold);
  m_ui->italic->setChecked(font.style.italic);
  m_ui->underline->setChecked(font.style.underline);
  m_ui->strikeOut->setChecked(font.style.strikeOut);
  setColour(m_colour);
  showSample();

  connect(m_ui->face, &QFontComboBox::currentFontChanged, this, &FontChooser::showSample);
  connect(m_ui->size, &QComboBox::currentTextChanged, this, &FontChooser::showSample);
  for (QCheckBox* box : {m_ui->bold, m_ui->italic, m_ui->underline, m_ui->strikeOut})
    connect(box, &QCheckBox::toggled, this, &FontChooser::showSample);
  connect(m_ui->colourButton, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(toQColor(m_colour), this, QStringLiteral("色"));
    if (c.isValid()) setColour(makeColour(c.red(), c.green(), c.blue()));
  });
  connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

FontChooser::~FontChooser() = default;

void FontChooser::setColour(Colour colour) {
  m_colour = colour;
  QPixmap swatch(24, 14);
  swatch.fill(toQColor(colour));
  m_ui->colourButton->setIcon(QIcon(swatch));
  m_ui->colourButton->setIconSize(swatch.size());
  QPalette palette = m_ui->sample->palette();
  palette.setColor(QPalette::WindowText, toQColor(colour));
  m_ui->sample->setPalette(palette);
}

void FontChooser::showSample() {
  QFont sample(m_ui->face->currentFont().family());
  const int points = m_ui->size->currentText().toInt();
  const int pixels = points > 0 ? std::abs(fontHeightFromSize(points)) : kSamplePixelsMax;
  sample.setPixelSize(std::clamp(pixels, kSamplePixelsMin, kSamplePixelsMax));
  sample.setBold(m_ui->bold->isChecked());
  sample.setItalic(m_ui->italic->isChecked());
  sample.setUnderline(m_ui->underline->isChecked());
  sample.setStrikeOut(m_ui->strikeOut->isChecked());
  m_ui->sample->setFont(sample);
  // The face the frame names, when another draws it here; a face picked from the list is installed.
  const std::optional<std::string> note = faceReplacementNote(chosen());
  m_ui->faceNote->setText(note ? toQString(*note) : QString());
  m_ui->faceNote->setVisible(note.has_value());
}

FontHolder FontChooser::chosen() const {
  FontHolder holder = m_start;
  // The face the frame file named (an alias, or one not installed here) stays
  // named so unless another face is chosen.
  const QString family = m_ui->face->currentFont().family();
  if (family != m_shownFamily) holder.name = toUtf8(family);
  // A height that points cannot express exactly stays unless the size is changed.
  const QString size = m_ui->size->currentText();
  bool isNumber = false;
  const int points = size.toInt(&isNumber);
  if (size != m_shownSize && isNumber && points > 0) holder.height = fontHeightFromSize(points);
  holder.style = {m_ui->bold->isChecked(), m_ui->italic->isChecked(), m_ui->underline->isChecked(),
                  m_ui->strikeOut->isChecked()};
  holder.colour = m_colour;
  return holder;
}

std::optional<FontHolder> FontChooser::choose(const FontHolder& font, QWidget* parent) {
  FontChooser chooser(font, parent);
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  return chooser.chosen();
}

}  // namespace kov::gui
