/*
 * Tests the temporary caption texts. Opening copies the caption store into three fields, and
 * applying writes them back to the store and redraws the caption pictures and preview. The change
 * stays in memory until the next frame file is read.
 */
#include "frame/temporary_captions.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

#include "frame/editor_state.h"
#include "frame/frame_preview.h"

#include "support/framed_window.h"

namespace kov {
namespace {

using Texts = std::array<std::string, 3>;

// Returns the store's three texts in index order 0, 1, 2, the same order as temporaryCaptionTexts.
Texts captionTexts(const DialogValues& dialogs) {
  const CaptionStore& store = dialogs.captionStore;
  return {store.captions[0].text, store.captions[1].text, store.captions[2].text};
}

TEST(TemporaryCaptions, OpeningRefillsTheFieldsButNotWhileACommandRuns) {
  test::FramedWindow w;
  w.dialogs.captionStore[CaptionKind::Title].text = "運動会";
  w.dialogs.captionStore[CaptionKind::Other].text = "三年二組";
  w.dialogs.temporaryCaptionTexts = {"a", "b", "c"};
  // While a command runs, opening is refused and the fields keep their old values.
  w.state.busy = true;
  EXPECT_FALSE(openTemporaryCaptions(w.session));
  EXPECT_EQ(w.dialogs.temporaryCaptionTexts, (Texts{"a", "b", "c"}));
  w.state.busy = false;
  EXPECT_TRUE(openTemporaryCaptions(w.session));
  // The fields are refilled in title, date, other order, and the date's store text is empty here.
  EXPECT_EQ(w.dialogs.temporaryCaptionTexts, (Texts{"運動会", "", "三年二組"}));
}

TEST(TemporaryCaptions, ADateWithALineBreakIsDrawnOnTwoLines) {
  test::FramedWindow w;
  ASSERT_TRUE(openTemporaryCaptions(w.session));
  w.dialogs.temporaryCaptionTexts[1] = "2010年3月";
  applyTemporaryCaptions(w.session, nullptr);
  const CaptionImage oneLine = w.state.controls.captionImages[1];
  ASSERT_GT(oneLine.height, 0);

  // In source, \\n is a backslash followed by n, the mark captions use for a line break, not a
  // newline character.
  w.dialogs.temporaryCaptionTexts[1] = "2010年3月\\n卒業";
  applyTemporaryCaptions(w.session, nullptr);
  EXPECT_EQ(w.dialogs.captionStore[CaptionKind::Date].text, "2010年3月\\n卒業");
  const CaptionImage& twoLines = w.state.controls.captionImages[1];
  EXPECT_EQ(twoLines.width, oneLine.width);  // the first line is the wider one
  EXPECT_GE(twoLines.height, 2 * oneLine.height);
  // The main window was given the picture, and the preview was drawn again.
  const WorkImage* shownDate = nullptr;
  // Keeps the last DateCaption picture the host was given, which is the redrawn one.
  for (const auto& [target, picture] : w.host.pictures)
    if (target == PictureTarget::DateCaption) shownDate = &picture;
  ASSERT_NE(shownDate, nullptr);
  EXPECT_EQ(shownDate->height(), twoLines.height);
  EXPECT_FALSE(w.state.busy);
  EXPECT_TRUE(w.host.messages.empty());
}

TEST(TemporaryCaptions, TheChangeWritesNoFileAndTheNextFrameReadUndoesIt) {
  test::FramedWindow w;
  const std::string framePath = w.dir.file("f.ini");
  w.host.chooseNext(framePath);
  selectFrameCommand(w.session);
  const Texts fileTexts = captionTexts(w.dialogs);
  const std::string fileBytes = w.dir.read("f.ini");

  FrameEditorState editor;
  // Even with captionSettingChanged called first, applying with this editor must leave it
  // reporting no modified settings.
  editor.captionSettingChanged();
  ASSERT_TRUE(openTemporaryCaptions(w.session));
  w.dialogs.temporaryCaptionTexts = {"卒業式", "2010年3月", "六年一組"};
  applyTemporaryCaptions(w.session, &editor);
  temporaryCaptionsClosed(w.session);
  EXPECT_EQ(captionTexts(w.dialogs), (Texts{"卒業式", "2010年3月", "六年一組"}));
  EXPECT_FALSE(editor.settingsModified());
  EXPECT_TRUE(w.state.captionsChangedTemporarily);
  // The frame file's bytes must be unchanged by the temporary edit.
  EXPECT_EQ(w.dir.read("f.ini"), fileBytes);

  // Reading the same frame file again restores its texts and clears the temporary flag.
  w.host.chooseNext(framePath);
  selectFrameCommand(w.session);
  EXPECT_EQ(captionTexts(w.dialogs), fileTexts);
  EXPECT_FALSE(w.state.captionsChangedTemporarily);
}

}  // namespace
}  // namespace kov
