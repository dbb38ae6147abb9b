/*
 * Tests the multi-line caption input dialog through editLines. editLines shows the dialog modally,
 * turns each backslash-n mark into a real line break for editing, and turns the breaks back into
 * marks when the dialog closes. editWith queues the simulated user on a zero-delay timer, so it
 * runs inside the dialog's own event loop.
 */
#include "gui/caption_lines_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/dialog_values.h"
#include "gui/qt_convert.h"
#include "gui_fixture.h"
#include "ui_caption_lines_dialog.h"

namespace kov {
namespace {

using gui::CaptionLinesDialog;

// editLines() with `user` acting once the dialog shows; `user` must close it.
QString editWith(CaptionLinesDialog& dialog, const QString& text, const FontHolder& font,
                 const std::function<void()>& user) {
  bool acted = false;
  // The zero timer fires only once editLines is running its loop with the dialog shown. Capturing
  // locals by reference holds up because editLines blocks until user closes the dialog.
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_TRUE(dialog.isVisible());
    acted = true;
    user();
  });
  const QString result = dialog.editLines(text, font);
  // A false value here means the dialog closed without the user lambda running.
  EXPECT_TRUE(acted);
  EXPECT_FALSE(dialog.isVisible());
  return result;
}

TEST(CaptionLinesDialog, ShowsTheLinesCentredInTheCaptionFaceAndGivesThemBack) {
  QWidget window;
  CaptionLinesDialog dialog(&window);
  Ui::CaptionLinesDialog& ui = dialog.ui();
  EXPECT_EQ(dialog.windowTitle(), "複数文字列入力");
  EXPECT_EQ(dialog.size(), QSize(674, 239));
  EXPECT_EQ(ui.lines->size(), QSize(657, 177));
  EXPECT_EQ(ui.lines->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(ui.lines->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(ui.okButton->isDefault());

  FontHolder mincho;
  mincho.name = "ＭＳ 明朝";
  const struct {
    const char* text;
    const char* shown;
    const char* back;
  } cases[] = {
      {"A\\nB\\nC", "A\nB\nC", "A\\nB\\nC"},
      {"A\\n", "A", "A"},  // a trailing mark is dropped
      {"", "", ""},        // an empty text stays empty
      {"\\n卒業", "\n卒業", "\\n卒業"},
  };
  // Each case gives the stored text, what the edit field shows, and what comes back on OK. The
  // trailing mark leaves no empty last line.
  for (const auto& c : cases) {
    QString shown;
    QFont font;
    const QString back = editWith(dialog, c.text, mincho, [&] {
      shown = ui.lines->toPlainText();
      font = ui.lines->font();
      QTest::mouseClick(ui.okButton, Qt::LeftButton);
    });
    EXPECT_EQ(shown.toStdString(), c.shown);
    EXPECT_EQ(back.toStdString(), c.back);
    EXPECT_EQ(font.family(), gui::fontFamily("ＭＳ 明朝"));
    EXPECT_EQ(font.pixelSize(), 16);
  }
}

TEST(CaptionLinesDialog, TheCloseBoxKeepsTheEditsLikeOkAndEscapeDoesNotClose) {
  QWidget window;
  CaptionLinesDialog dialog(&window);
  QPlainTextEdit* lines = dialog.ui().lines;
  const QString back = editWith(dialog, "2010年3月", FontHolder{}, [&] {
    lines->moveCursor(QTextCursor::End);
    // Return inserts a real line break, which comes back as the \\n mark.
    QTest::keyClick(lines, Qt::Key_Return);
    test::typeText(lines, "卒業");
    // Escape must not close the dialog. close() then returns the edits just as OK does.
    QTest::keyClick(lines, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
  });
  EXPECT_EQ(back.toStdString(), "2010年3月\\n卒業");
}

}  // namespace
}  // namespace kov
