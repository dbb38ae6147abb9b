#include "gui/font_chooser.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/font_size.h"
#include "gui/qt_convert.h"

namespace kov::gui {

namespace {

QFont toQFont(const FontHolder& holder) {
  QFont font(fontFamily(holder.name));
  if (holder.height < 0)
    font.setPointSize(std::max(1, fontSizeFromHeight(holder.height)));
  else if (holder.height > 0)
    font.setPixelSize(holder.height);
  font.setBold(holder.style.bold);
  font.setItalic(holder.style.italic);
  font.setUnderline(holder.style.underline);
  font.setStrikeOut(holder.style.strikeOut);
  return font;
}

QColor toQColor(Colour c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

}  // namespace

FontChooser::FontChooser(const FontHolder& font, QWidget* parent)
    : QDialog(parent), m_start(font), m_colour(font.colour) {
  setWindowTitle(QStringLiteral("フォント"));
  // Qt's own dialog on every desktop, living inside this one without its buttons.
  m_fontDialog = new QFontDialog(this);
  m_fontDialog->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  m_fontDialog->setWindowFlags(Qt::Widget);
  m_fontDialog->setCurrentFont(toQFont(font));

  m_colourButton = new QPushButton(QStringLiteral("色の選択..."), this);
  m_colourButton->setAutoDefault(false);
  connect(m_colourButton, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(toQColor(m_colour), this, QStringLiteral("色"));
    if (c.isValid()) setColour(makeColour(c.red(), c.green(), c.blue()));
  });
  setColour(m_colour);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(new QLabel(QStringLiteral("色:"), this));
  colourRow->addWidget(m_colourButton);
  colourRow->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_fontDialog);
  layout->addLayout(colourRow);
  layout->addWidget(buttons);
}

void FontChooser::setColour(Colour colour) {
  m_colour = colour;
  QPixmap swatch(24, 14);
  swatch.fill(toQColor(colour));
  m_colourButton->setIcon(QIcon(swatch));
  m_colourButton->setIconSize(swatch.size());
}

FontHolder FontChooser::chosen() const {
  const QFont font = m_fontDialog->currentFont();
  FontHolder holder = m_start;
  // The face the frame file named stays named so while the same family is chosen.
  if (font.family() != fontFamily(m_start.name)) holder.name = toUtf8(font.family());
  // A height that points cannot express exactly stays while its size is kept.
  if (font.pointSize() > 0 && font.pointSize() != fontSizeFromHeight(m_start.height))
    holder.height = fontHeightFromSize(font.pointSize());
  else if (font.pixelSize() > 0)
    holder.height = -font.pixelSize();
  holder.style = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
  holder.colour = m_colour;
  return holder;
}

std::optional<FontHolder> FontChooser::choose(const FontHolder& font, QWidget* parent) {
  FontChooser chooser(font, parent);
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  return chooser.chosen();
}

}  // namespace kov::gui
