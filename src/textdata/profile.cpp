/*
 * Reads a profile file into lines whose texts stay in the file's bytes in one shared buffer and
 * whose section or key names are decoded to UTF-8 in another, then writes it back unchanged except
 * for lines a write touched. fromBytes splits on CR, LF or CRLF, keeps each line's ending and
 * classifies the line with parseLine. Lookups walk the lines in order: first to the matching
 * header, then up to the next header. write converts its texts to the file's encoding, switching
 * the whole file to UTF-8 when CP932 cannot hold them, then rewrites, inserts or appends one line;
 * bytes() joins the texts and endings again.
 */
#include "textdata/profile.h"

#include <algorithm>
#include <cstdint>

#include "system/file_util.h"
#include "textdata/integer_text.h"
#include "textdata/utf8.h"

namespace kov {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Indexed by int(Line::End), so None adds no bytes and a last line without an ending is saved
// without one.
constexpr std::string_view kLineEnds[] = {"", "\r\n", "\n", "\r"};  // by Line::End

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isBlankLine(std::string_view text) { return trimBlanks(text).empty(); }

// Only ASCII letters fold, so bytes of 0x80 and up, including every byte of a multibyte character,
// must match exactly.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

// Line texts stay in the file's encoding, so names and values are converted only when they are
// read.
std::string decode(std::string_view bytes, TextFileEncoding encoding) {
  return encoding == TextFileEncoding::Cp932 ? cp932ToUtf8(bytes) : sanitizeUtf8(bytes);
}

// The longest prefix of at most max bytes that does not end inside a character.
std::string_view cutAtCharacter(std::string_view bytes, std::size_t max,
                                TextFileEncoding encoding) {
  if (bytes.size() <= max) return bytes;
  std::size_t n = 0;
  if (encoding == TextFileEncoding::Cp932) {
    // CP932 is walked from the start, because a trail byte can look like a lead byte; a pair that
    // would cross max stops the cut before it. With max 3 and two pairs, the cut is 2.
    while (n < max) {
      const bool pair = n + 1 < bytes.size() && isCp932Lead((unsigned char)bytes[n]) &&
                        isCp932Trail((unsigned char)bytes[n + 1]);
      const std::size_t length = pair ? 2 : 1;
      if (n + length > max) break;
      n += length;
    }
  } else {
    // A character is at most 4 bytes; a longer run of continuation bytes is no character.
    n = max;
    for (int back = 0; back < 3 && n > 0 && isUtf8Continuation((unsigned char)bytes[n]); ++back)
      --n;
    // Still on a continuation after three steps, or at the start, means the run is not a
    // character, so the cut stays at max.
    if (isUtf8Continuation((unsigned char)bytes[n])) n = max;
  }
  return bytes.substr(0, n);
}

// The value part of an entry line's bytes: blanks and enclosing quotes dropped, cut to the
// length that is read. '=', blanks and quotes are never part of a double-byte character.
std::string_view storedValue(std::string_view text, TextFileEncoding encoding) {
  // Only entry lines reach here, and they always hold '='.
  std::string_view value = trimBlanks(text.substr(text.find('=') + 1));
  // Quotes go only when both ends carry the same mark, so "abc' keeps both.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  // The limit counts stored bytes before decoding, so a CP932 value is cut at 2047 file bytes, not
  // UTF-8 bytes.
  return cutAtCharacter(value, Profile::kMaxValueBytes, encoding);
}

// A line break inside a written text would split its line.
std::string cleanText(std::string_view utf8) {
  std::string text = sanitizeUtf8(utf8);
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}


}  // namespace

Profile::Profile() = default;

std::optional<Profile> Profile::load(const std::string& path) {
  const auto bytes = readSmallFile(path, kProfileSizeLimit);
  if (!bytes) return std::nullopt;
  return fromBytes(*bytes);
}

Profile Profile::fromBytes(std::string_view bytes) {
  Profile profile;
  // Only the mark makes a file UTF-8; without it m_encoding stays Cp932, even for bytes that are
  // valid UTF-8.
  if (bytes.starts_with(kUtf8Bom)) {
    profile.m_encoding = TextFileEncoding::Utf8WithBom;
    bytes.remove_prefix(kUtf8Bom.size());
  }
  // Room for every line and for the keys a save adds: no growth of the lines while reading
  // or saving, which would need them twice over.
  profile.m_lines.reserve(std::size_t(std::count_if(bytes.begin(), bytes.end(),
                                                    [](char c) { return c == '\n' || c == '\r'; })) +
                          64);
  profile.m_text.reserve(bytes.size());
  // CR and LF are never part of a double-byte character, so lines split on the raw bytes.
  while (!bytes.empty()) {
    Line line;
    // Example "a\r\nb\rc": "a" ends CrLf and three bytes go, "b" ends Cr, and "c" is left with no
    // ending.
    const std::size_t end = bytes.find_first_of(kCrLf);
    profile.setText(line, bytes.substr(0, end));
    if (end != std::string_view::npos) {
      const bool crLf = bytes.substr(end).starts_with(kCrLf);
      line.end = crLf ? Line::End::CrLf : bytes[end] == '\n' ? Line::End::Lf : Line::End::Cr;
      bytes.remove_prefix(end + (crLf ? 2 : 1));
    } else {
      // A last line without a break keeps End::None, so bytes() adds no break that the file
      // lacked.
      bytes = {};
    }
    // parseLine reads the text through textOf, so setText must come first.
    profile.parseLine(line);
    profile.m_lines.push_back(line);
  }
  return profile;
}

// Lines keep offsets rather than views, so they stay valid while m_text grows.
std::string_view Profile::textOf(const Line& line) const {
  return std::string_view(m_text).substr(line.text, line.textSize);
}

std::string_view Profile::nameOf(const Line& line) const {
  return std::string_view(m_names).substr(line.name, line.nameSize);
}

void Profile::setText(Line& line, std::string_view text) {
  line.text = std::uint32_t(m_text.size());
  line.textSize = std::uint32_t(text.size());
  m_text += text;
}

void Profile::parseLine(Line& line) {
  const std::string_view text = textOf(line);
  const std::size_t first = text.find_first_not_of(" \t");
  std::string name;
  line.kind = Line::Kind::Other;
  if (first != std::string_view::npos && text[first] == '[') {
    // ']' can be the trail byte of a double-byte character: look for it in decoded text.
    const std::string decoded = decode(text.substr(first + 1), m_encoding);
    line.kind = Line::Kind::Section;
    // A header without ']' takes the rest of the line as its name, since find gives npos.
    name = trimBlanks(std::string_view(decoded).substr(0, decoded.find(']')));
  } else if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
    line.kind = Line::Kind::Entry;
    name = decode(trimBlanks(text.substr(0, equals)), m_encoding);
  }
  // Every line gets a name piece, empty for Other lines; a reparsed line appends a new one.
  line.name = std::uint32_t(m_names.size());
  line.nameSize = std::uint32_t(name.size());
  m_names += name;
}

std::size_t Profile::findSection(std::string_view section) const {
  section = trimBlanks(section);
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    // The first matching header wins, so keys in a later section of the same name are never found.
    if (m_lines[i].kind == Line::Kind::Section && sameName(nameOf(m_lines[i]), section)) return i;
  }
  return m_lines.size();
}

std::size_t Profile::sectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < m_lines.size() && m_lines[i].kind != Line::Kind::Section) ++i;
  return i;
}

std::size_t Profile::findKey(std::string_view section, std::string_view key) const {
  const std::size_t header = findSection(section);
  if (header == m_lines.size()) return m_lines.size();
  key = trimBlanks(key);
  const std::size_t end = sectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (m_lines[i].kind == Line::Kind::Entry && sameName(nameOf(m_lines[i]), key)) return i;
  }
  return m_lines.size();
}

std::optional<std::string> Profile::value(std::string_view section, std::string_view key) const {
  const std::size_t i = findKey(section, key);
  if (i == m_lines.size()) return std::nullopt;
  // The cut applies before decoding, on the bytes as stored.
  return decode(storedValue(textOf(m_lines[i]), m_encoding), m_encoding);
}

std::string Profile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  auto found = value(section, key);
  return found ? std::move(*found) : std::string(fallback);
}

int Profile::readInteger(std::string_view section, std::string_view key, int fallback,
                         IntegerForm form) const {
  const auto found = value(section, key);
  if (!found) return fallback;
  // A parse failure gives the fallback through value_or.
  return parseInteger(*found, form == IntegerForm::DecimalOrHex).value_or(fallback);
}

void Profile::write(std::string_view section, std::string_view key, std::string_view utf8Value) {
  const std::string sectionName(trimBlanks(cleanText(section)));
  const std::string keyName(trimBlanks(cleanText(key)));
  // Names are trimmed, but the value keeps its blanks here; reading trims them later.
  std::string fileSection = sectionName, fileKey = keyName, fileValue = cleanText(utf8Value);
  if (m_encoding == TextFileEncoding::Cp932) {
    auto s = utf8ToCp932(fileSection), k = utf8ToCp932(fileKey), v = utf8ToCp932(fileValue);
    if (s && k && v) {
      fileSection = std::move(*s);
      fileKey = std::move(*k);
      fileValue = std::move(*v);
    } else {
      // On failure the file becomes UTF-8 and the three texts stay in UTF-8 as cleaned.
      switchToUtf8();
    }
  }

  // Stored names are UTF-8, so the search uses the UTF-8 name, not fileSection.
  const std::size_t header = findSection(sectionName);
  if (header == m_lines.size()) {
    // Without an ending on the last line, the new header would be joined to it.
    if (!m_lines.empty() && m_lines.back().end == Line::End::None)
      m_lines.back().end = Line::End::CrLf;
    insertLine(m_lines.size(), "[" + fileSection + "]");
    insertLine(m_lines.size(), fileKey + "=" + fileValue);
    return;
  }
  const std::size_t end = sectionEnd(header);
  // Tracking the last non-blank line puts a new key before the blank lines that separate sections.
  std::size_t last = header;  // the section's last non-blank line
  for (std::size_t i = header + 1; i < end; ++i) {
    Line& line = m_lines[i];
    if (line.kind == Line::Kind::Entry && sameName(nameOf(line), keyName)) {
      const std::string_view text = textOf(line);
      // Keeps the key as it stands in the file, its case and bytes, and replaces everything after
      // '='; the line keeps its ending and name, and the old text stays in m_text.
      setText(line, std::string(trimBlanks(text.substr(0, text.find('=')))) + "=" + fileValue);
      return;
    }
    if (!isBlankLine(textOf(line))) last = i;
  }
  // last may be the final line of the file, or the header itself, which then also needs an ending.
  if (m_lines[last].end == Line::End::None) m_lines[last].end = Line::End::CrLf;
  insertLine(last + 1, fileKey + "=" + fileValue);
}

void Profile::writeInteger(std::string_view section, std::string_view key, int value) {
  // std::to_string gives decimal digits, readable with either IntegerForm.
  write(section, key, std::to_string(value));
}

void Profile::insertLine(std::size_t at, std::string_view text) {
  Line line;
  setText(line, text);
  // Inserted lines always end in CRLF, whatever endings the file uses.
  line.end = Line::End::CrLf;
  parseLine(line);
  m_lines.insert(m_lines.begin() + std::ptrdiff_t(at), line);
}

// m_encoding is set before the lines are reparsed, so parseLine decodes with sanitizeUtf8.
void Profile::switchToUtf8() {
  m_encoding = TextFileEncoding::Utf8WithBom;
  const std::string cp932 = std::move(m_text);
  // A moved-from string has no guaranteed contents, so it is cleared before texts are appended
  // again.
  m_text.clear();
  m_names.clear();
  for (Line& line : m_lines) {
    setText(line, cp932ToUtf8(std::string_view(cp932).substr(line.text, line.textSize)));
    parseLine(line);
  }
}

std::string Profile::bytes() const {
  // The mark is counted even when it is not written, reserving at most three bytes too many.
  std::size_t size = kUtf8Bom.size();
  for (const Line& line : m_lines) size += line.textSize + kLineEnds[int(line.end)].size();
  std::string out;
  out.reserve(size);
  if (m_encoding == TextFileEncoding::Utf8WithBom) out += kUtf8Bom;
  for (const Line& line : m_lines) {
    out += textOf(line);
    out += kLineEnds[int(line.end)];
  }
  return out;
}

bool Profile::save(const std::string& path) const { return writeFileAtomic(path, bytes()); }

}  // namespace kov
