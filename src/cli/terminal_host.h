#pragma once
// The core's host on a terminal where nobody answers: message boxes become
// lines on standard error (naming the photo in hand), every question is
// answered No without asking.

#include <string>

#include "system/host.h"

namespace kov {

class Terminal;

class TerminalHost final : public Host {
 public:
  explicit TerminalHost(Terminal& terminal) : m_terminal(terminal) {}

  Answer message(std::string_view text, std::string_view caption, Buttons buttons,
                 Icon icon) override;
  bool showsPictures() const override { return false; }

  // A line of our own, worded and prefixed as the core's messages are.
  void report(std::string_view text);

  // The photo the next messages are about (empty: none).
  void beginPhoto(const std::string& photo);

 private:
  Terminal& m_terminal;
  std::string m_photo;
};

}  // namespace kov
