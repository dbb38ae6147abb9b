#pragma once
// How the program's boxes name a file: the text, then the file and the reason, a line each.

#include <string>
#include <string_view>

namespace kov {

// A message about a file: its text, then the file and the reason, each on a line of its own.
inline std::string withPathAndReason(std::string_view text, std::string_view path,
                                     std::string_view reason = {}) {
  std::string message(text);
  if (!message.empty() && message.back() != '\n') message += '\n';
  message += path;
  if (!reason.empty()) {
    message += '\n';
    message += reason;
  }
  return message;
}

}  // namespace kov
