#include "gui/widget_host.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStringList>
#include <QTreeView>

#include "app/main_window_state.h"
#include "gui/qt_convert.h"

namespace kov::gui {

namespace {

QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Warning:
      return QMessageBox::Warning;
    case Icon::Error:
      return QMessageBox::Critical;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

Answer answerOf(int button) {
  switch (button) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      return Answer::Ok;
  }
}

// A box of a short text is narrower than its title, which the window manager then cuts
// ("Ko…ta"): a box is at least this wide.
constexpr int kMessageMinimumWidth = 320;

void widenForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  grid->addItem(new QSpacerItem(kMessageMinimumWidth, 0, QSizePolicy::Minimum,
                                QSizePolicy::Expanding),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// The file dialog's sizes and dates in Japanese: Qt words them in the system's language.
class JapaneseFileDetails final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  enum Column { Size = 1, Modified = 3 };

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != Size && index.column() != Modified))
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    if (index.column() == Modified)
      return japanese.toString(files->lastModified(source), QStringLiteral("yyyy/MM/dd HH:mm"));
    if (files->isDir(source)) return QString();
    const qint64 bytes = files->size(source);
    return bytes < 1024 ? QStringLiteral("%1 バイト").arg(bytes)
                        : japanese.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
  }
};

// A box's title: its caption, or the program's name for a message without one.
QString boxTitle(std::string_view caption) {
  return toQString(caption.empty() ? kApplicationTitle : caption);
}

// The file or folder chosen in the dialog; nothing when it was cancelled.
std::optional<std::string> chosenPath(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().front();
  if (chosen.isEmpty()) return std::nullopt;
  return toUtf8(chosen);
}

// Qt's own file dialog, in Japanese whatever the desktop (a desktop's own dialog speaks the
// desktop's language), large enough that its columns show whole.
void prepareFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new JapaneseFileDetails(&dialog));
  dialog.resize(900, 520);
  if (auto* view = dialog.findChild<QTreeView*>()) {
    const int widths[] = {300, 90, 170, 130};
    for (int column = 0; column < 4; ++column)
      view->header()->resizeSection(column, widths[column]);
    view->header()->setStretchLastSection(true);
  }
}

}  // namespace

QWidget* WidgetHost::owner() const {
  // Over an open dialog (the frame editor) rather than behind it, over the main window.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return m_parent;
}

QString qtFileFilter(std::string_view filter) {
  const QStringList parts = toQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt reads the patterns from the parentheses; the description may hold them already.
    filters << (description.contains(QLatin1Char('(')) ? description
                                                       : description + " (" + patterns + ")");
  }
  return filters.join(QStringLiteral(";;"));
}

Answer WidgetHost::message(std::string_view text, std::string_view caption, Buttons buttons,
                           Icon icon) {
  // A message without a caption of its own bears the program's name, never an empty title.
  QMessageBox box(qtIcon(icon), boxTitle(caption), toQString(text), qtButtons(buttons), owner());
  if (buttons == Buttons::YesNoCancel) box.setEscapeButton(QMessageBox::Cancel);
  widenForTitle(box);
  return answerOf(box.exec());
}

void WidgetHost::report(std::string_view text, std::string_view caption,
                        std::string_view details) {
  QMessageBox box(QMessageBox::NoIcon, boxTitle(caption), toQString(text), QMessageBox::Ok,
                  owner());
  if (!details.empty()) box.setDetailedText(toQString(details));
  widenForTitle(box);
  box.exec();
}

std::optional<std::string> WidgetHost::chooseFolder(const std::string& start) {
  // Never the working folder (the program's own): the field's folder, or home.
  const QString field = toQString(start);
  const QString from = !field.isEmpty() && QFileInfo(field).isDir() ? field : QDir::homePath();
  QFileDialog dialog(owner(), QStringLiteral("フォルダの選択"), from);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  prepareFileDialog(dialog);
  return chosenPath(dialog);
}

std::optional<std::string> WidgetHost::chooseFile(const FileDialog& dialog) {
  const QString folder = toQString(dialog.initialFolder);
  const QString start =
      dialog.fileName.empty() ? folder : folder + QLatin1Char('/') + toQString(dialog.fileName);
  const QString filter = qtFileFilter(dialog.filter);
  const QString title = toQString(dialog.title);
  QFileDialog box(owner(), title, start, filter);
  if (dialog.kind == FileDialog::Kind::Save) {
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    // Elsewhere the program asks about overwriting itself, where it matters.
    box.setOption(QFileDialog::DontConfirmOverwrite, !dialog.askBeforeReplacing);
  } else {
    box.setFileMode(QFileDialog::ExistingFile);
  }
  prepareFileDialog(box);
  return chosenPath(box);
}

}  // namespace kov::gui
