/*
 * Writes everything shown on standard error during a run. Text is escaped by terminalSafe, and the
 * output is either a progress bar kept on one line and redrawn in place, or one line per photo.
 * Each Terminal method holds the mutex, so lines from workers do not interleave. message clears
 * the bar, prints the text, then redraws the bar, so the bar stays last on the screen.
 */
#include "cli/terminal.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace kov {

namespace {

constexpr int kBarWidth = 30;
// A carriage return, then erase to the end of the line, so the bar is overwritten in place.
constexpr std::string_view kClearLine = "\r\033[K";

void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void putEscaped(unsigned byte, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace

std::string terminalSafe(std::string_view text, bool keepLineBreaks) {
  std::string out;
  out.reserve(text.size());
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned byte = at(i);
    if (byte < 0x80) {
      if ((byte < 0x20 && !(keepLineBreaks && byte == '\n')) || byte == 0x7f)
        putEscaped(byte, out);
      else
        out += char(byte);
      continue;
    }
    // A whole UTF-8 character is kept, but U+0080..U+009F (CSI and its kind); a byte that
    // starts none (a name in another encoding, an 8-bit CSI) is shown as \xNN.
    const std::size_t length = byte >= 0xc2 && byte <= 0xdf   ? 2
                               : byte >= 0xe0 && byte <= 0xef ? 3
                               : byte >= 0xf0 && byte <= 0xf4 ? 4
                                                              : 0;
    // A sequence cut off by the end of the text, or one with a wrong continuation byte, counts as
    // not whole and its lead byte is escaped alone.
    bool whole = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) whole = (at(i + k) & 0xc0) == 0x80;
    // A 0xc2 lead followed by 0x80..0x9f encodes U+0080..U+009F.
    if (!whole || (byte == 0xc2 && at(i + 1) <= 0x9f)) {
      putEscaped(byte, out);
      continue;
    }
    // The bidirectional embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069)
    // turn what follows around: a name could show another's. Escaped byte by byte.
    if (byte == 0xe2 && ((at(i + 1) == 0x80 && at(i + 2) >= 0xaa && at(i + 2) <= 0xae) ||
                         (at(i + 1) == 0x81 && at(i + 2) >= 0xa6 && at(i + 2) <= 0xa9))) {
      for (std::size_t k = 0; k < length; ++k) putEscaped(at(i + k), out);
      // Subtracts one because the loop's ++i adds it back.
      i += length - 1;
      continue;
    }
    out.append(text.substr(i, length));
    i += length - 1;
  }
  return out;
}

void putOut(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The bar is used only when isatty returns 1 for standard error.
Terminal::Terminal() : m_bar(::isatty(STDERR_FILENO) == 1) {}

void Terminal::drawBar() {
  if (m_barLine.empty()) return;
  put(kClearLine);
  put(m_barLine);
}

void Terminal::message(std::string_view text) {
  std::lock_guard lock(m_mutex);
  if (m_bar && !m_barLine.empty()) put(kClearLine);
  put(terminalSafe(text, true));
  if (text.empty() || text.back() != '\n') put("\n");
  if (m_bar) drawBar();
  std::fflush(stderr);
}

void Terminal::progress(double fraction, std::string_view text, std::string_view photo) {
  std::lock_guard lock(m_mutex);
  if (m_bar) {
    // Clamped at both ends. For example, fraction 0.5 gives 15 '#' and 15 '-'.
    const int filled = fraction <= 0 ? 0 : fraction >= 1 ? kBarWidth : int(fraction * kBarWidth);
    m_barLine.assign(1, '[');
    m_barLine.append(std::size_t(filled), '#');
    m_barLine.append(std::size_t(kBarWidth - filled), '-');
    m_barLine.append("] ");
    m_barLine.append(terminalSafe(text, false));
    drawBar();
  } else {
    put(terminalSafe(text, false));
    put("  ");
    put(terminalSafe(photo, false));
    put("\n");
  }
  std::fflush(stderr);
}

void Terminal::finish() {
  std::lock_guard lock(m_mutex);
  // Ends the bar's line so that whatever is printed next starts below it; nothing is printed when
  // no bar was ever drawn.
  if (m_bar && !m_barLine.empty()) put("\n");
  m_barLine.clear();
  std::fflush(stderr);
}

}  // namespace kov
