#pragma once
// A Windows profile (INI) file, read and written as the profile-string functions do: names
// match without regard to ASCII case, values are trimmed and lose enclosing quotes, and
// writing changes only the line it writes, so every other line keeps its bytes.
//
// The file is CP932 unless it starts with the UTF-8 byte order mark. A write whose text
// CP932 cannot hold turns the whole file into UTF-8 with the mark. All texts in and out
// of this class are UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textdata/cp932.h"

namespace kov {

enum class IntegerForm { Decimal, DecimalOrHex };

class Profile {
 public:
  // At most this many bytes of a value, as stored in the file, are read.
  static constexpr std::size_t kMaxValueBytes = 2047;
  // Settings and frame files are a few kilobytes; a larger one (a link to a device, a file
  // filled by mistake) is refused rather than read.
  static constexpr std::size_t kProfileSizeLimit = 1 << 20;

  Profile();                                                    // an empty file, CP932
  // nullopt when unreadable, not a regular file or larger than the limit (errno tells why)
  static std::optional<Profile> load(const std::string& path);
  static Profile fromBytes(std::string_view bytes);

  // The first matching key of the first matching section; nullopt when the key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  std::string readString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // A decimal integer with an optional minus sign that fits into 32 bits; with DecimalOrHex
  // also "0x" and 1 to 8 hex digits (two's complement). Anything else gives the fallback.
  int readInteger(std::string_view section, std::string_view key, int fallback,
                  IntegerForm form = IntegerForm::Decimal) const;

  // Replaces the key's value in place, or appends the key at the end of its section, or
  // appends the section at the end of the file. CR and LF in the texts become spaces.
  void write(std::string_view section, std::string_view key, std::string_view utf8Value);
  void writeInteger(std::string_view section, std::string_view key, int value);

  std::string bytes() const;                 // the file as it would be saved
  bool save(const std::string& path) const;  // atomically; false on failure
  TextFileEncoding encoding() const { return m_encoding; }

 private:
  // A file at the size limit can be a million lines, so a line is small: its text is a piece
  // of m_text and, for a section or an entry, its name a piece of m_names (32-bit offsets are
  // plenty for such files and the few lines a save writes).
  struct Line {
    enum class End : std::uint8_t { None, CrLf, Lf, Cr };
    enum class Kind : std::uint8_t { Other, Section, Entry };
    std::uint32_t text = 0, textSize = 0;  // bytes in the file's encoding, without the line end
    std::uint32_t name = 0, nameSize = 0;  // section or key name, UTF-8
    End end = End::None;
    Kind kind = Kind::Other;
  };

  std::string_view textOf(const Line& line) const;
  std::string_view nameOf(const Line& line) const;
  void setText(Line& line, std::string_view text);  // appended to m_text
  void parseLine(Line& line);
  std::size_t findSection(std::string_view section) const;  // m_lines.size() when missing
  std::size_t sectionEnd(std::size_t header) const;
  std::size_t findKey(std::string_view section, std::string_view key) const;
  void switchToUtf8();
  void insertLine(std::size_t at, std::string_view text);

  std::vector<Line> m_lines;
  std::string m_text;   // the texts of the lines; a rewritten line's new text is added at the end
  std::string m_names;  // the names of the sections and entries
  TextFileEncoding m_encoding = TextFileEncoding::Cp932;
};

}  // namespace kov
