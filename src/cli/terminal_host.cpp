#include "cli/terminal_host.h"

#include "cli/terminal.h"

namespace kov {

Answer TerminalHost::message(std::string_view text, std::string_view /*caption*/, Buttons buttons,
                             Icon /*icon*/) {
  // The caller says what a declined question meant, from the failure the core kept.
  if (buttons != Buttons::Ok) return Answer::No;
  report(text);
  return Answer::Ok;
}

void TerminalHost::report(std::string_view text) {
  m_terminal.message(m_photo.empty() ? std::string(text) : m_photo + ": " + std::string(text));
}

void TerminalHost::beginPhoto(const std::string& photo) {
  m_photo = photo;
}

}  // namespace kov
