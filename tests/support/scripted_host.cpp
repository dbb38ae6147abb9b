/*
 * Records what the code under test shows through the host and answers its questions from two
 * queues, one for Yes/No boxes and one for folder and file dialogs, each taken in the order
 * questions come.
 */
#include "support/scripted_host.h"

#include <gtest/gtest.h>

namespace kov::test {

Answer ScriptedHost::message(std::string_view text, std::string_view caption, Buttons buttons,
                             Icon icon) {
  messages.push_back({std::string(text), std::string(caption), buttons, icon, {}});
  // An OK box asks nothing, so it uses up no queued answer.
  if (buttons == Buttons::Ok) return Answer::Ok;
  if (m_answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << text;
    // Gives the refusing answer the box offers, so the code goes on as if the user declined.
    return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
  }
  const Answer a = m_answers.front();
  m_answers.pop_front();
  return a;
}

void ScriptedHost::report(std::string_view text, std::string_view caption,
                          std::string_view details) {
  messages.push_back(
      {std::string(text), std::string(caption), Buttons::Ok, Icon::None, std::string(details)});
}

std::vector<std::string> ScriptedHost::okMessageTexts(std::string_view caption) const {
  std::vector<std::string> texts;
  for (const RecordedMessage& m : messages) {
    // Reports are recorded as OK boxes, so they pass this check too.
    EXPECT_EQ(m.caption, caption);
    EXPECT_EQ(m.buttons, Buttons::Ok);
    texts.push_back(m.text);
  }
  return texts;
}

void ScriptedHost::setStatusText(int panel, std::string_view text) {
  if (panel >= 0 && panel < 3) status[panel].emplace_back(text);
}

void ScriptedHost::showPicture(PictureTarget target, const WorkImage& picture) {
  pictures.emplace_back(target, picture);
}

// Folder browsers and file dialogs share one queue, so choices must be queued in the order the
// dialogs open; an empty queue acts like a cancel.
std::optional<std::string> ScriptedHost::nextChoice(std::string_view what) {
  if (m_choices.empty()) {
    ADD_FAILURE() << "unexpected " << what;
    return std::nullopt;
  }
  std::optional<std::string> choice = std::move(m_choices.front());
  m_choices.pop_front();
  return choice;
}

std::optional<std::string> ScriptedHost::chooseFolder(const std::string& start) {
  folderBrowsers.push_back(start);
  return nextChoice("folder browser");
}

std::optional<std::string> ScriptedHost::chooseFile(const FileDialog& dialog) {
  fileDialogs.push_back(dialog);
  return nextChoice("file dialog: " + dialog.title);
}

}  // namespace kov::test
