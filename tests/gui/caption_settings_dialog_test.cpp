#include "gui/caption_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/main_window_state.h"
#include "frame/editor_commands.h"
#include "gui/caption_lines_dialog.h"
#include "gui/font_chooser.h"
#include "gui/frame_editor_dialog.h"
#include "gui/grips/resize_control.h"
#include "gui/program_dialogs.h"
#include "gui/translucency.h"
#include "gui_fixture.h"
#include "imagefiles/jpeg_codec.h"
#include "ui_caption_lines_dialog.h"
#include "ui_caption_settings_dialog.h"
#include "ui_font_chooser.h"
#include "ui_frame_editor_dialog.h"

namespace kov {
namespace {

using F = EditorField;
using gui::CaptionSettingsDialog;
using test::waitFor;

// The main window, its frame editor shown with a new design 2400 pixels wide
// whose height makes the caption dialog's frame picture exactly 600 wide
// (or, with `newDesign` false, with the default frame as start-up loaded it).
struct CaptionFixture : test::GuiFixture {
  gui::MainWindow* window = nullptr;
  gui::FrameEditorDialog* editor = nullptr;
  CaptionSettingsDialog* captions = nullptr;
  int frameHeight = 0;

  explicit CaptionFixture(bool newDesign = true) {
    window = &start();
    editor = &window->dialogs().frameEditor();
    captions = &window->dialogs().captionSettings();
    editor->show();
    EXPECT_TRUE(waitFor([&] { return editor->isVisible(); }));
    if (!newDesign) return;
    prompter.answer(Answer::Yes);  // "新規作成して宜しいですか？"
    QTest::mouseClick(editor->ui().newDesignButton, Qt::LeftButton);
    frameHeight = 4 * (window->session().state.controls.previewAreaHeight - 20);
    const std::pair<F, std::string> typed[] = {
        {F::FrameWidthPixels, "2400"},
        {F::FrameHeightPixels, std::to_string(frameHeight)},
        {F::LeftMarginPixels, "100"},
        {F::RightMarginPixels, "100"},
        {F::TopMarginPixels, "500"},
        {F::BottomMarginPixels, "100"},
        {F::WindowWidthPixels, "2200"},
        {F::WindowHeightPixels, std::to_string(frameHeight - 600)},
        {F::TitleXPixels, "1000"},
        {F::TitleYPixels, "300"},
        {F::DateXPixels, "1800"},
        {F::DateYPixels, "300"},
    };
    for (const auto& [field, text] : typed) type(editor->field(field), text);
    editor->editor().shown();  // nothing changed yet
  }
  ~CaptionFixture() {
    if (editor->isVisible()) editor->hide();
  }
  Session& session() { return window->session(); }
  Ui::CaptionSettingsDialog& ui() { return captions->ui(); }
  CaptionStore& store() { return session().dialogs.captionStore; }
  const FrameEditorState& model() { return editor->editor(); }

  static void type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
  }
  // The editor's "文字列設定"; `user` acts in the dialog once it shows, then it is closed.
  void inCaptionDialog(const std::function<void()>& user) {
    bool acted = false;
    QTimer::singleShot(0, captions, [&] {
      ASSERT_TRUE(waitFor([&] { return captions->isVisible(); }));
      // Focus moves only inside the active window; the main window's own showing
      // may still be activating it.
      EXPECT_TRUE(waitFor([&] {
        if (!captions->isActiveWindow()) captions->activateWindow();
        QTest::qWait(20);
        return captions->isActiveWindow();
      }));
      acted = true;
      user();
      QTest::mouseClick(ui().closeButton, Qt::LeftButton);
    });
    QTest::mouseClick(editor->ui().captionSettingsButton, Qt::LeftButton);
    EXPECT_TRUE(acted);
    EXPECT_FALSE(captions->isVisible());
  }

  // A caption's "フォント" button; `user` acts in the font dialog once it shows and
  // ends it with OK or キャンセル.
  void inFontChooser(int caption, const std::function<void(gui::FontChooser&)>& user) {
    QPushButton* const buttons[] = {ui().titleFontButton, ui().dateFontButton,
                                    ui().otherFontButton};
    bool acted = false;
    QTimer::singleShot(0, captions, [&] {
      gui::FontChooser* chooser = nullptr;
      ASSERT_TRUE(waitFor([&] {
        chooser = qobject_cast<gui::FontChooser*>(QApplication::activeModalWidget());
        return chooser != nullptr;
      }));
      acted = true;
      user(*chooser);
    });
    QTest::mouseClick(buttons[caption], Qt::LeftButton);
    EXPECT_TRUE(acted);
  }

  // The mouse on the dialog's window, at a point of a widget in it.
  QPoint at(QWidget* widget, QPoint local) { return widget->mapTo(captions, local); }
  void press(QPoint where, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(captions->windowHandle(), button, {}, where);
  }
  void moveTo(QPoint where) { QTest::mouseMove(captions->windowHandle(), where); }
  void release(QPoint where, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(captions->windowHandle(), button, {}, where);
  }
  void click(QWidget* widget) {
    const QPoint p = at(widget, widget->rect().center());
    press(p);
    release(p);
  }
  // The top midpoint of a caption image on the frame picture.
  static QPoint topMiddle(const QWidget* image) {
    return {image->x() + image->width() / 2, image->y()};
  }
};

TEST(CaptionSettingsDialog, OpensAtTheMainWindowsSizeWithTheCaptionsInPlace) {
  CaptionFixture f;
  f.store()[CaptionKind::Date].text = "2010年3月";
  f.store()[CaptionKind::Other].angleText = "-15";
  f.store().lineSpacing.setPosition(40);
  const std::size_t messages = f.prompter.messages.size();
  f.inCaptionDialog([&] {
    CaptionSettingsDialog& d = *f.captions;
    EXPECT_EQ(d.windowTitle(), "文字列設定");
    EXPECT_TRUE(d.isModal());
    // The main window at its least size, 946 x 745: 812 wide, and at least 720 high.
    EXPECT_EQ(d.size(), QSize(946 - 134, 720));
    EXPECT_EQ(d.ui().closeButton->x(), 812 - 120);
    EXPECT_EQ(d.ui().statusBar->geometry().bottom(), d.height() - 1);
    EXPECT_EQ(d.framePicture()->size(), QSize(600, f.frameHeight / 4));
    EXPECT_LE(d.ui().picture->geometry().bottom(), d.ui().statusBar->y());

    // The fields show the captions; the hints and the track bar as designed.
    EXPECT_EQ(f.ui().titleText->text(), "[タイトル文字列]");
    EXPECT_EQ(f.ui().dateText->text(), "2010年3月");
    EXPECT_EQ(f.ui().otherAngle->text(), "-15");
    EXPECT_EQ(f.ui().titleText->toolTip(), "\\nで改行します");
    EXPECT_EQ(f.ui().titleAngle->toolTip(), "数値入力後にリターンキーで反映されます。");
    EXPECT_FALSE(f.ui().titleAngle->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(f.ui().instruction->isReadOnly());
    const QSlider& spacing = *f.ui().lineSpacing;
    EXPECT_EQ(spacing.value(), 40);
    EXPECT_EQ(spacing.maximum(), 100);
    EXPECT_EQ(spacing.pageStep(), 5);
    EXPECT_EQ(spacing.tickInterval(), 10);

    // Title and date at their fields' places scaled by a quarter; the empty other
    // text shown as a stand-in where saving puts it (a quarter across, at the title's height).
    for (int i = 0; i < 3; ++i) {
      EXPECT_GT(d.captionImage(i)->width(), 0) << i;
      EXPECT_EQ(d.captionImage(i)->cursor().shape(), Qt::SizeAllCursor);
    }
    EXPECT_EQ(CaptionFixture::topMiddle(d.captionImage(0)), QPoint(250, 75));
    EXPECT_EQ(CaptionFixture::topMiddle(d.captionImage(1)), QPoint(450, 75));
    EXPECT_EQ(CaptionFixture::topMiddle(d.captionImage(2)), QPoint(150, 75));
    EXPECT_EQ(d.grips().control(), nullptr);
  });
  // Opening changes nothing.
  EXPECT_FALSE(f.model().settingsModified());
  EXPECT_EQ(f.prompter.messages.size(), messages);

  // One of the five windows that turn translucent with the program.
  f.session().dialogs.settings.setInactiveTransparency(50);
  f.window->translucency().applicationActive(false);
  EXPECT_NEAR(f.captions->windowOpacity(), 127 / 255.0, 0.01);
  f.window->translucency().applicationActive(true);
}

TEST(CaptionSettingsDialog, DraggingTheTitleWritesItsPlaceIntoTheEditor) {
  CaptionFixture f;
  f.inCaptionDialog([&] {
    QWidget* title = f.captions->captionImage(0);
    // A click attaches the grips and moves nothing.
    f.click(title);
    ASSERT_EQ(f.captions->grips().control(), title);
    EXPECT_TRUE(f.captions->grips().grip(0)->isVisible());
    EXPECT_EQ(f.model().text(F::TitleXPixels), "1000");
    EXPECT_FALSE(f.model().settingsModified());

    // Its top midpoint dragged to (300, 50) on the 600-wide picture.
    const QPoint grab = f.at(title, {5, 5});
    const QPoint by = QPoint(300, 50) - CaptionFixture::topMiddle(title);
    f.press(grab);
    f.moveTo(grab + by);
    EXPECT_FALSE(f.captions->grips().grip(0)->isVisible());
    EXPECT_EQ(f.captions->statusText(1), "タイトル　画面(300, 50) 実寸(1200, 200)");
    f.release(grab + by);
    EXPECT_TRUE(f.captions->grips().grip(0)->isVisible());
    EXPECT_EQ(CaptionFixture::topMiddle(title), QPoint(300, 50));
  });
  EXPECT_EQ(f.model().text(F::TitleXPixels), "1200");
  EXPECT_EQ(f.model().text(F::TitleYPixels), "200");
  EXPECT_EQ(f.model().text(F::TitleXMm), "101");
  EXPECT_EQ(f.model().text(F::TitleYMm), "16");
  EXPECT_EQ(f.model().text(F::DateXPixels), "1800");
  EXPECT_TRUE(f.model().settingsModified());
  // The editor shows its fields again once the dialog has closed.
  EXPECT_EQ(f.editor->field(F::TitleXPixels)->text(), "1200");
}

TEST(CaptionSettingsDialog, AnAngleTakesEffectOnEnterOrWhenTheFieldIsLeft) {
  CaptionFixture f;
  f.inCaptionDialog([&] {
    QWidget* date = f.captions->captionImage(1);
    const QSize upright = date->size();
    CaptionFixture::type(f.ui().dateAngle, "90");
    EXPECT_EQ(f.store()[CaptionKind::Date].angleText, "");  // as a new design leaves it
    EXPECT_EQ(date->size(), upright);
    EXPECT_FALSE(f.model().settingsModified());
    QTest::keyClick(f.ui().dateAngle, Qt::Key_Return);
    EXPECT_EQ(f.store()[CaptionKind::Date].angleText, "90");
    EXPECT_EQ(date->size(), upright.transposed());
    EXPECT_EQ(f.captions->grips().control(), date);
    EXPECT_TRUE(f.model().settingsModified());

    QWidget* title = f.captions->captionImage(0);
    const QSize level = title->size();
    CaptionFixture::type(f.ui().titleAngle, "-90");
    EXPECT_EQ(title->size(), level);
    f.ui().titleText->setFocus();  // leaving the field
    EXPECT_TRUE(waitFor([&] { return f.store()[CaptionKind::Title].angleText == "-90"; }));
    EXPECT_EQ(title->size(), level.transposed());
  });
}

TEST(CaptionSettingsDialog, TheVerticalBoxesWriteCaptionsInColumnsAndAreSavedAndRead) {
  CaptionFixture f;
  f.inCaptionDialog([&] {
    EXPECT_TRUE(f.ui().titleVertical->isVisible());
    EXPECT_FALSE(f.ui().titleVertical->isChecked());  // as a new design leaves it
    QWidget* title = f.captions->captionImage(0);
    f.ui().titleText->setFocus();
    f.ui().titleText->selectAll();
    test::typeText(f.ui().titleText, "卒業記念");
    ASSERT_GT(title->width(), title->height());
    const QPoint titleTop = CaptionFixture::topMiddle(title);
    f.editor->editor().shown();  // nothing changed yet

    QTest::mouseClick(f.ui().titleVertical, Qt::LeftButton);
    EXPECT_TRUE(f.store().titleVertical);
    EXPECT_FALSE(f.store().dateOtherVertical);
    EXPECT_GT(title->height(), 3 * title->width());  // four characters in a column
    EXPECT_LE(std::abs(CaptionFixture::topMiddle(title).x() - titleTop.x()), 1);
    EXPECT_EQ(f.captions->grips().control(), title);
    // The grips at once around the column, not the line it was.
    const QRect grips = f.captions->grips().geometry();
    EXPECT_TRUE(grips.contains(title->geometry()));
    EXPECT_GT(grips.height(), 2 * grips.width());
    EXPECT_TRUE(f.model().settingsModified());

    // One box serves the date and the other caption, as the frame file keeps them.
    f.ui().otherText->setFocus();
    test::typeText(f.ui().otherText, "三年二組");
    QWidget* other = f.captions->captionImage(2);
    ASSERT_GT(other->width(), other->height());
    QTest::mouseClick(f.ui().dateVertical, Qt::LeftButton);
    EXPECT_TRUE(f.store().dateOtherVertical);
    EXPECT_GT(other->height(), other->width());
    EXPECT_EQ(f.captions->grips().control(), f.captions->captionImage(1));
  });
  f.prompter.chooseNext(f.exeFolder() + "Frame/vertical.ini");
  QTest::mouseClick(f.editor->ui().saveAsButton, Qt::LeftButton);
  const std::string saved = f.dir.read("Frame/vertical.ini");
  const std::size_t date = saved.find("[Date]");
  ASSERT_NE(date, std::string::npos);
  EXPECT_LT(saved.find("Vrt=1"), date);  // the title's
  EXPECT_NE(saved.find("Vrt=1", date), std::string::npos);

  // Read back, the boxes show the file's flags.
  f.store().titleVertical = false;
  f.store().dateOtherVertical = false;
  f.prompter.chooseNext(f.exeFolder() + "Frame/vertical.ini");
  QTest::mouseClick(f.editor->ui().loadButton, Qt::LeftButton);
  EXPECT_TRUE(f.store().titleVertical);
  EXPECT_TRUE(f.store().dateOtherVertical);
  f.inCaptionDialog([&] {
    EXPECT_TRUE(f.ui().titleVertical->isChecked());
    EXPECT_TRUE(f.ui().dateVertical->isChecked());
    QWidget* title = f.captions->captionImage(0);
    EXPECT_GT(title->height(), 3 * title->width());
  });
}

TEST(CaptionSettingsDialog, AFaceThatIsNotInstalledIsSaidWithTheFaceThatDrawsIt) {
  CaptionFixture f;
  const QString note = QStringLiteral("フォント「游明朝」がないため、「IPAex明朝」で描きます。");
  f.store()[CaptionKind::Title].font.name = "游明朝";
  f.store()[CaptionKind::Date].font.name = "游明朝";  // told once
  f.store()[CaptionKind::Date].text = "三月";
  f.inCaptionDialog([&] {
    EXPECT_EQ(f.captions->statusText(0), note);
    EXPECT_EQ(f.ui().titleFontButton->toolTip(), note);
    EXPECT_EQ(f.ui().otherFontButton->toolTip(), QString());  // ＭＳ Ｐゴシック: IPAPGothic

    // The font dialog says it too, until an installed face is chosen.
    f.inFontChooser(0, [&](gui::FontChooser& chooser) {
      EXPECT_TRUE(chooser.ui().faceNote->isVisible());
      EXPECT_EQ(chooser.ui().faceNote->text(), note);
      // The face field shows the face that draws it, by its Japanese name, and the sample is
      // drawn with it.
      EXPECT_EQ(chooser.ui().face->currentText(), "IPAex明朝");
      EXPECT_EQ(QFontInfo(chooser.ui().sample->font()).family(), "IPAexMincho");
      chooser.ui().face->setCurrentFont(QFont(QStringLiteral("IPAPGothic")));
      EXPECT_FALSE(chooser.ui().faceNote->isVisible());
      QTest::mouseClick(chooser.ui().okButton, Qt::LeftButton);
    });
    EXPECT_EQ(f.ui().titleFontButton->toolTip(), QString());
    EXPECT_EQ(f.captions->statusText(0), note);  // the date's face is still replaced
  });
}

// Every face standing in is said in full, a line each, however many there are.
TEST(CaptionSettingsDialog, EveryFaceStandingInIsShownWhole) {
  CaptionFixture f;
  f.store()[CaptionKind::Title].font.name = "游明朝";
  f.store()[CaptionKind::Other].font.name = "ヒラギノ角ゴ ProN W3";
  f.store()[CaptionKind::Other].text = "三年二組";
  const QStringList notes = {
      QStringLiteral("フォント「游明朝」がないため、「IPAex明朝」で描きます。"),
      QStringLiteral("フォント「ヒラギノ角ゴ ProN W3」がないため、「IPAゴシック」で描きます。")};
  f.inCaptionDialog([&] {
    EXPECT_EQ(f.captions->statusText(0).toStdString(), notes.join(QStringLiteral("\n")).toStdString());
    QLabel* panel = nullptr;
    for (QLabel* label : f.captions->findChildren<QLabel*>())
      if (label->text() == f.captions->statusText(0)) panel = label;
    ASSERT_TRUE(panel);
    // Wrapped where the panel is narrower than a note, and every line of it shown.
    EXPECT_TRUE(panel->wordWrap());
    EXPECT_GE(panel->height(), panel->heightForWidth(panel->width()));
    EXPECT_GE(panel->contentsRect().height(), 2 * QFontMetrics(panel->font()).lineSpacing());
    EXPECT_TRUE(f.captions->rect().contains(panel->mapTo(f.captions, panel->rect().bottomRight())));
  });
}

TEST(CaptionSettingsDialog, TextsFontsAndLineSpacingRedrawTheImages) {
  CaptionFixture f;
  f.inCaptionDialog([&] {
    QWidget* title = f.captions->captionImage(0);
    QWidget* other = f.captions->captionImage(2);
    const int standIn = other->width();

    // Typing: the caption's text at once, its image redrawn, the grips on it.
    f.ui().otherText->setFocus();
    test::typeText(f.ui().otherText, "三年二組の皆さん");
    EXPECT_EQ(f.store()[CaptionKind::Other].text, "三年二組の皆さん");
    EXPECT_GT(other->width(), standIn);
    EXPECT_EQ(f.captions->grips().control(), other);
    EXPECT_TRUE(f.model().settingsModified());

    // Two lines through the multi-line input; the title keeps its top midpoint.
    const QPoint titleTop = CaptionFixture::topMiddle(title);
    const int oneLine = title->height();
    gui::CaptionLinesDialog& lines = f.window->dialogs().captionLines();
    QTimer::singleShot(0, &lines, [&] {
      ASSERT_TRUE(waitFor([&] { return lines.isVisible(); }));
      lines.ui().lines->setPlainText("卒業\n記念");
      QTest::mouseClick(lines.ui().okButton, Qt::LeftButton);
    });
    QTest::mouseClick(f.ui().titleLinesButton, Qt::LeftButton);
    EXPECT_EQ(f.ui().titleText->text(), "卒業\\n記念");
    EXPECT_EQ(f.store()[CaptionKind::Title].text, "卒業\\n記念");
    EXPECT_GT(title->height(), oneLine * 3 / 2);
    EXPECT_LE(std::abs(CaptionFixture::topMiddle(title).x() - titleTop.x()), 1);

    // More line spacing: a taller image, the grips off until the next click.
    const int spaced = title->height();
    f.ui().lineSpacing->setValue(100);
    EXPECT_EQ(f.store().lineSpacing.position(), 100);
    EXPECT_GT(title->height(), spaced);
    EXPECT_EQ(f.captions->grips().control(), nullptr);

    // The font dialog starts at the caption's font; its choice and colour are the caption's.
    const int before = title->height();
    f.inFontChooser(0, [&](gui::FontChooser& chooser) {
      QComboBox* size = chooser.ui().size;
      EXPECT_EQ(size->currentText(), "48");  // 64 pixels high
      size->setFocus();
      size->lineEdit()->selectAll();
      QTest::keyClicks(size, "72");
      chooser.setColour(makeColour(200, 0, 0));
      QTest::mouseClick(chooser.ui().okButton, Qt::LeftButton);
    });
    EXPECT_EQ(f.store()[CaptionKind::Title].font.height, -96);
    EXPECT_EQ(f.store()[CaptionKind::Title].font.colour, makeColour(200, 0, 0));
    EXPECT_EQ(f.store()[CaptionKind::Title].font.name, "ＭＳ Ｐゴシック");
    EXPECT_GT(title->height(), before);
    EXPECT_EQ(f.captions->grips().control(), title);
    EXPECT_FALSE(f.captions->busy());
  });
}

// Ink of a caption picture: its dark pixels.
int inkOf(const QImage& picture) {
  int ink = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ink += qGray(picture.pixel(x, y)) < 128;
  return ink;
}

// How far the ink of the upper half lies right of the ink of the lower half, in pixels.
double leanOf(const QImage& picture) {
  double sum[2] = {0, 0};
  int count[2] = {0, 0};
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qGray(picture.pixel(x, y)) < 128) {
        const int half = y < picture.height() / 2 ? 0 : 1;
        sum[half] += x;
        ++count[half];
      }
  if (count[0] == 0 || count[1] == 0) return 0;
  return sum[0] / count[0] - sum[1] / count[1];
}

TEST(CaptionSettingsDialog, TheFontDialogKeepsWhatItDoesNotChange) {
  CaptionFixture f(false);  // the default frame: a bold title in ＭＳ Ｐゴシック, size 60
  const FontHolder title = f.store()[CaptionKind::Title].font;
  ASSERT_TRUE(title.style.bold);
  f.inCaptionDialog([&] {
    const QImage drawn = f.captions->captionImage(0)->picture();
    f.inFontChooser(0, [&](gui::FontChooser& chooser) {
      EXPECT_TRUE(chooser.ui().bold->isChecked());
      EXPECT_FALSE(chooser.ui().italic->isChecked());
      EXPECT_EQ(chooser.ui().size->currentText(), "60");
      QTest::mouseClick(chooser.ui().okButton, Qt::LeftButton);
    });
    EXPECT_EQ(f.store()[CaptionKind::Title].font, title);  // the face's name as the frame has it
    EXPECT_EQ(f.captions->captionImage(0)->picture(), drawn);

    f.inFontChooser(0, [&](gui::FontChooser& chooser) {
      QTest::mouseClick(chooser.ui().bold, Qt::LeftButton);
      EXPECT_FALSE(chooser.ui().bold->isChecked());
      QTest::mouseClick(chooser.ui().cancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(f.store()[CaptionKind::Title].font, title);
  });
}

// The IPA faces have one regular style: the check boxes slant and embolden them all the same.
TEST(CaptionSettingsDialog, AnyFaceCanBeItalicOrBold) {
  CaptionFixture f(false);
  f.inCaptionDialog([&] {
    const gui::DialogCaptionImage* title = f.captions->captionImage(0);
    f.inFontChooser(0, [&](gui::FontChooser& chooser) {
      QFontComboBox* face = chooser.ui().face;
      face->setFocus();
      face->lineEdit()->selectAll();
      QTest::keyClicks(face, "IPAGothic");
      EXPECT_EQ(face->currentFont().family(), "IPAGothic");
      QTest::mouseClick(chooser.ui().okButton, Qt::LeftButton);
    });
    EXPECT_EQ(f.store()[CaptionKind::Title].font.name, "IPAGothic");
    EXPECT_FALSE(f.store()[CaptionKind::Title].font.style.italic);
    const QImage upright = title->picture();

    f.inFontChooser(0, [&](gui::FontChooser& chooser) {
      QTest::mouseClick(chooser.ui().italic, Qt::LeftButton);
      QTest::mouseClick(chooser.ui().okButton, Qt::LeftButton);
    });
    const FontHolder& italic = f.store()[CaptionKind::Title].font;
    EXPECT_EQ(italic.name, "IPAGothic");
    EXPECT_EQ(italic.style, (FontStyle{true, true, false, false}));
    const QImage slanted = title->picture();
    EXPECT_NE(slanted, upright);
    EXPECT_GT(leanOf(slanted), leanOf(upright) + 1.5);  // about 3 pixels on 31 rows

    // The date's regular ＭＳ Ｐ明朝 made bold: thicker strokes.
    const QImage regular = f.captions->captionImage(1)->picture();
    f.inFontChooser(1, [&](gui::FontChooser& chooser) {
      QTest::mouseClick(chooser.ui().bold, Qt::LeftButton);
      QTest::mouseClick(chooser.ui().okButton, Qt::LeftButton);
    });
    EXPECT_TRUE(f.store()[CaptionKind::Date].font.style.bold);
    EXPECT_GT(inkOf(f.captions->captionImage(1)->picture()), inkOf(regular) * 11 / 10);
  });
}

TEST(CaptionSettingsDialog, AFrameWithoutWidthShowsTheMessageAndDividesNothing) {
  CaptionFixture f;
  const_cast<FrameEditorState&>(f.model()).setText(F::FrameWidthPixels, "0");
  const std::size_t messages = f.prompter.messages.size();
  CaptionDialogOpening opening;
  opening.dialogWidth = 812;
  opening.dialogHeight = 720;
  QTimer::singleShot(0, f.captions, [&] {
    ASSERT_TRUE(waitFor([&] { return f.captions->isVisible(); }));
    f.click(f.captions->captionImage(0));
    QTest::mouseClick(f.ui().closeButton, Qt::LeftButton);
  });
  f.captions->openFor(opening);
  ASSERT_EQ(f.prompter.messages.size(), messages + 3);
  EXPECT_EQ(f.prompter.messages.back().text, "フレームサイズが０です。(タイトルプレビュー[作成])");
  EXPECT_EQ(f.model().text(F::TitleXPixels), "1000");
  EXPECT_EQ(f.captions->statusText(1), "");
}

// Dragged in the dialog, saved by the editor, drawn there by kovanta-batch.
TEST(CaptionSettingsDialog, ADraggedCaptionIsWhereKovantaBatchDrawsIt) {
  CaptionFixture f;
  f.inCaptionDialog([&] {
    QWidget* title = f.captions->captionImage(0);
    f.click(title);
    const QPoint grab = f.at(title, {5, 5});
    const QPoint by = QPoint(300, 50) - CaptionFixture::topMiddle(title);
    f.press(grab);
    f.moveTo(grab + by);
    f.release(grab + by);
  });
  const std::string frame = f.dir.file("Frame/moved.ini");
  f.prompter.chooseNext(frame);
  QTest::mouseClick(f.editor->ui().saveAsButton, Qt::LeftButton);
  ASSERT_EQ(f.prompter.messages.back().text, "保存しました。");

  const std::string photos = f.plainPhotoFolder(1, makeColour(40, 160, 90));
  const std::string output = f.dir.file("out");
  ASSERT_EQ(test::runKovantaBatch("--frame " + frame + " " + photos + " " + output), 0);
  const auto written = test::folderFiles(output);
  ASSERT_EQ(written.size(), 1u);
  WorkImage out;
  ASSERT_EQ(decodeJpegFile(output + "/" + written[0].first, out), JpegResult::Ok);
  // Dark ink in the white margin: below and around (1200, 200), none at the old place (1000, 300).
  auto inkIn = [&](int left, int top, int right, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) ink += greenOf(out.pixel(x, y)) < 100;
    return ink;
  };
  EXPECT_GT(inkIn(1000, 200, 1400, 280), 200);
  EXPECT_EQ(inkIn(1000, 120, 1400, 195), 0);
  EXPECT_EQ(inkIn(800, 300, 1200, 400), 0);
}

}  // namespace
}  // namespace kov
