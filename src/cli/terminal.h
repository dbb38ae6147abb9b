#pragma once
// Standard error shared by the workers of a run: message lines, and either a
// progress bar redrawn in place (on a terminal) or one line per photo.

#include <mutex>
#include <string>
#include <string_view>

namespace kov {

// `text` with every control character (C0, DEL and the C1 range written as UTF-8) shown as
// \xNN, so that a file name cannot move the cursor, colour the terminal or fake a line of
// output; line breaks are kept where `keepLineBreaks` (a message's own lines).
std::string terminalSafe(std::string_view text, bool keepLineBreaks);

// `text` on standard output at once, for another program that may be waiting for the line.
void putOut(std::string_view text);

class Terminal {
 public:
  // A bar only when standard error is a terminal.
  Terminal();
  explicit Terminal(bool progressBar) : m_bar(progressBar) {}

  // A message, on lines of its own above the bar.
  void message(std::string_view text);
  // The progress after a photo: `fraction` of the run done, `text` saying so, `photo` the one done.
  void progress(double fraction, std::string_view text, std::string_view photo);
  // Leaves the last bar standing on its own line.
  void finish();

 private:
  void drawBar();

  std::mutex m_mutex;
  const bool m_bar;
  std::string m_barLine;  // empty until the first progress
};

}  // namespace kov
