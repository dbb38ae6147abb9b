/*
 * Loads a CSV name list (UTF-8 with or without byte order mark, or CP932) and finds a photo's row
 * by its file name. fromBytes decodes the text, reads fields with CsvReader, and takes the first
 * non-blank record as column names. Each later record's cells are stored as spans into one text
 * buffer, with each row's first cell index kept in m_rowStarts. It then picks the key column and
 * builds two sorted row indexes that findRow searches by binary search, comparing with ASCII case
 * folded. Failures return nullopt and put a Japanese message for the user into `why`.
 */
#include "textdata/name_list.h"

#include <algorithm>
#include <cerrno>

#include "system/file_util.h"
#include "textdata/cp932.h"
#include "textdata/utf8.h"

namespace kov {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Only A to Z are folded and bytes compare unsigned; a shorter text that is a prefix of the other
// sorts first, so "ab" comes before "AbC".
int compareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = asciiLower(a[i]), y = asciiLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool sameName(std::string_view a, std::string_view b) { return compareNoCase(a, b) == 0; }

// The name without the part from its last dot.
std::string_view stemOf(std::string_view name) { return name.substr(0, name.rfind('.')); }

// The file's text as UTF-8; nullopt when it is neither UTF-8 nor CP932. A CP932 file is
// almost never valid UTF-8, so valid UTF-8 is taken as such.
std::optional<std::string> decodeList(std::string_view bytes) {
  const bool bom = bytes.starts_with(kUtf8Bom);
  if (bom) bytes.remove_prefix(kUtf8Bom.size());
  // The byte order mark is dropped first, and valid UTF-8 is taken as it is.
  if (isValidUtf8(bytes)) return std::string(bytes);
  // Text that has a byte order mark but is not valid UTF-8 is refused instead of being tried as
  // CP932.
  if (bom) return std::nullopt;
  // CP932 has no U+FFFD: one in the result stands for bytes that are not CP932.
  std::string text = cp932ToUtf8(bytes);
  if (text.find(kReplacement) != std::string::npos) return std::nullopt;
  return text;
}

// Reads RFC 4180 fields one at a time. Lenient where spreadsheets are: a quote inside an
// unquoted field, or text after a closing quote, is kept as it stands.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : m_text(text) {}

  bool atEnd() const { return m_pos >= m_text.size(); }
  std::size_t line() const { return m_line; }
  // The line where a quoted field began that never closed; 0 when none.
  std::size_t unclosedLine() const { return m_unclosedLine; }

  // The next field into `out`; true when a comma follows, so the record goes on.
  bool field(std::string& out) {
    out.clear();
    // In a quoted field a doubled quote stands for one quote, so "a""b" reads as a"b; countLines
    // keeps m_line in step with line breaks inside the quotes.
    if (m_pos < m_text.size() && m_text[m_pos] == '"') {
      const std::size_t startLine = m_line;
      ++m_pos;
      for (;;) {
        const std::size_t quote = m_text.find('"', m_pos);
        // When no quote is left, quote - m_pos wraps around and substr clamps it, taking the rest
        // of the text.
        const std::string_view part = m_text.substr(m_pos, quote - m_pos);
        countLines(part);
        out += part;
        // An unclosed quote takes all the remaining text and records the line where it began,
        // which ends the record and the reading.
        if (quote == std::string_view::npos) {
          m_unclosedLine = startLine;
          m_pos = m_text.size();
          return false;
        }
        m_pos = quote + 1;
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
          out += '"';
          ++m_pos;
        } else {
          break;
        }
      }
    }
    // Text after a closing quote, or a whole unquoted field, runs up to the next comma or line
    // break and is appended, so "ab"c reads as abc.
    const std::size_t end = std::min(m_text.find_first_of(",\r\n", m_pos), m_text.size());
    out += m_text.substr(m_pos, end - m_pos);
    m_pos = end;
    if (atEnd()) return false;
    if (m_text[m_pos] == ',') {
      ++m_pos;
      return true;
    }
    // CRLF counts as one break, and a lone CR or LF also ends the record.
    if (m_text.substr(m_pos).starts_with("\r\n")) ++m_pos;
    ++m_pos;
    ++m_line;
    return false;
  }

 private:
  void countLines(std::string_view part) {
    // "\r\n" is counted once, at its \n; a lone \r or \n counts as one line.
    for (std::size_t i = 0; i < part.size(); ++i)
      if (part[i] == '\n' || (part[i] == '\r' && (i + 1 == part.size() || part[i + 1] != '\n')))
        ++m_line;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  std::size_t m_line = 1;
  std::size_t m_unclosedLine = 0;
};

}  // namespace

std::optional<NameList> NameList::load(const std::string& path, std::string_view keyColumn,
                                       std::string& why) {
  const std::optional<std::string> bytes = readSmallFile(path, kSizeLimit);
  if (!bytes) {
    why = "ファイルを開けません。" + readErrorText(errno);
    return std::nullopt;
  }
  std::optional<NameList> list = fromBytes(*bytes, keyColumn, why);
  if (list) list->m_path = path;
  return list;
}

std::optional<NameList> NameList::fromBytes(std::string_view bytes, std::string_view keyColumn,
                                            std::string& why) {
  const std::optional<std::string> text = decodeList(bytes);
  if (!text) {
    why = "名簿の文字コードが読めません。UTF-8 か Shift_JIS で保存してください。";
    return std::nullopt;
  }
  NameList list;
  list.m_text.reserve(text->size());
  CsvReader reader(*text);
  std::string field;
  bool header = true;
  while (!reader.atEnd()) {
    std::size_t count = 0;
    bool more = true;
    const std::uint32_t firstCell = std::uint32_t(list.m_cells.size());
    while (more) {
      // field returns false at a line break and at the end of the text, which ends the record.
      more = reader.field(field);
      ++count;
      // A blank line is no record.
      if (!more && count == 1 && field.empty()) break;
      // Header names are trimmed of blanks. Data cells beyond the header's column count are
      // dropped, and cells a short row lacks read as empty in cell.
      if (header) {
        list.m_columns.emplace_back(trimBlanks(field));
      } else if (count <= list.m_columns.size()) {
        // Offsets and sizes are 32-bit; the text is read through readSmallFile's kSizeLimit in
        // load.
        list.m_cells.push_back({std::uint32_t(list.m_text.size()), std::uint32_t(field.size())});
        list.m_text += field;
      }
    }
    // Checked after each record; an unclosed quote has already moved the reader to the end.
    if (reader.unclosedLine() != 0) {
      why = "名簿の " + std::to_string(reader.unclosedLine()) +
            " 行目で始まる「\"」が閉じていません。";
      return std::nullopt;
    }
    // A blank line is skipped before it could become the header.
    if (count == 1 && field.empty()) continue;
    // Only records after the header become rows, each remembered by the index of its first cell.
    if (header)
      header = false;
    else
      list.m_rowStarts.push_back(firstCell);
  }
  if (list.m_columns.empty()) {
    why = "名簿が空です。";
    return std::nullopt;
  }
  // A given keyColumn must exist. Without one, the first of kKeyColumns that is present is used,
  // and the error message then names the first candidate.
  const std::string_view wanted = trimBlanks(keyColumn);
  std::optional<std::size_t> key;
  if (!wanted.empty()) {
    key = list.columnIndex(wanted);
  } else {
    for (const std::string_view name : kKeyColumns)
      if (!key) key = list.columnIndex(name);
  }
  if (!key) {
    why = "名簿に列「" + std::string(wanted.empty() ? kKeyColumns[0] : wanted) + "」がありません。";
    return std::nullopt;
  }
  // A header with no data rows counts as empty.
  if (list.m_rowStarts.empty()) {
    why = "名簿が空です。";
    return std::nullopt;
  }
  list.m_keyColumn = *key;
  list.buildIndex();
  return list;
}

std::optional<std::size_t> NameList::columnIndex(std::string_view column) const {
  column = trimBlanks(column);
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    if (sameName(m_columns[i], column)) return i;
  return std::nullopt;
}

bool NameList::hasColumn(std::string_view column) const { return columnIndex(column).has_value(); }

std::string_view NameList::cell(std::uint32_t row, std::size_t column) const {
  // A row's cells run up to the next row's first cell, or to the end of m_cells for the last row.
  // row must be below the row count.
  const std::size_t first = m_rowStarts[row];
  const std::size_t end = row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1] : m_cells.size();
  if (column >= end - first) return {};
  const Span span = m_cells[first + column];
  return std::string_view(m_text).substr(span.offset, span.size);
}

std::string_view NameList::keyOf(std::uint32_t row) const {
  return trimBlanks(cell(row, m_keyColumn));
}

void NameList::buildIndex() {
  for (std::uint32_t row = 0; row < m_rowStarts.size(); ++row) {
    const std::string_view key = keyOf(row);
    // Keys with a non-empty stem go into m_byStem, so photo "A001.jpg" finds key "A001" or
    // "A001.png". Keys with a dot also go into m_byWholeKey, so photo "A001.jpg.png" finds key
    // "A001.jpg".
    if (!stemOf(key).empty()) m_byStem.push_back(row);
    if (key.find('.') != std::string_view::npos) m_byWholeKey.push_back(row);
  }
  // Stable: among equal keys the first row stays first.
  std::stable_sort(m_byStem.begin(), m_byStem.end(), [this](std::uint32_t a, std::uint32_t b) {
    return compareNoCase(stemOf(keyOf(a)), stemOf(keyOf(b))) < 0;
  });
  std::stable_sort(
      m_byWholeKey.begin(), m_byWholeKey.end(),
      [this](std::uint32_t a, std::uint32_t b) { return compareNoCase(keyOf(a), keyOf(b)) < 0; });
}

std::uint32_t NameList::findRow(std::string_view photoFileName) const {
  const std::string_view stem = stemOf(photoFileName);
  // A name such as ".jpg" or "" has an empty stem and never matches.
  if (stem.empty()) return kNoRow;
  const auto first = [&](const std::vector<std::uint32_t>& index, auto keyPart) {
    // lower_bound uses the same comparison the index was sorted by, so it lands on the first of
    // equal keys; sameName then checks that it really matches.
    const auto it = std::lower_bound(index.begin(), index.end(), stem,
                                     [&](std::uint32_t row, std::string_view wanted) {
                                       return compareNoCase(keyPart(keyOf(row)), wanted) < 0;
                                     });
    return it != index.end() && sameName(keyPart(keyOf(*it)), stem) ? *it : kNoRow;
  };
  // When both indexes match, std::min picks the row that comes first in the file.
  return std::min(first(m_byStem, stemOf),
                  first(m_byWholeKey, [](std::string_view key) { return key; }));
}

bool NameList::contains(std::string_view photoFileName) const {
  return findRow(photoFileName) != kNoRow;
}

std::optional<std::string_view> NameList::value(std::string_view photoFileName,
                                                std::string_view column) const {
  // The column is looked up first, so an unknown column gives nullopt even for a listed photo. A
  // row too short for the column gives an empty view.
  const std::optional<std::size_t> index = columnIndex(column);
  if (!index) return std::nullopt;
  const std::uint32_t row = findRow(photoFileName);
  if (row == kNoRow) return std::nullopt;
  return cell(row, *index);
}

}  // namespace kov
