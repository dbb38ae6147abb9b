#pragma once
// A name list: a CSV file (RFC 4180) with a header row, one row per photo, looked up by the
// photo's file name to fill captions with a person's name, a class, a number...
//
// The file is UTF-8 (with or without the byte order mark) or CP932, as spreadsheets save it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

class NameList {
 public:
  // Lists are a few thousand rows; a larger file (a photo chosen by mistake) is refused.
  static constexpr std::size_t kSizeLimit = 16 << 20;
  // The key column's names when the caller names none, the first that is there.
  static constexpr std::string_view kKeyColumns[] = {"ファイル名", "file"};

  // The list in `path`, keyed by the column `keyColumn` (empty: the default names); nullopt
  // with `why`, a sentence for the person at the screen, when it cannot be used. Only a
  // regular file is read, and never waited for.
  static std::optional<NameList> load(const std::string& path, std::string_view keyColumn,
                                      std::string& why);
  // The same from a file's bytes.
  static std::optional<NameList> fromBytes(std::string_view bytes, std::string_view keyColumn,
                                           std::string& why);

  // Column names match without blanks around them and without ASCII case.
  bool hasColumn(std::string_view column) const;
  // The column names as the header gives them (trimmed).
  const std::vector<std::string>& columns() const { return m_columns; }
  // Whether the photo (a file name without folder) has a row.
  bool contains(std::string_view photoFileName) const;
  // The value in the photo's row; empty when that row ends before the column. Nullopt when
  // the photo has no row or there is no such column.
  std::optional<std::string_view> value(std::string_view photoFileName,
                                        std::string_view column) const;
  std::size_t rowCount() const { return m_rowStarts.size(); }
  const std::string& path() const { return m_path; }

 private:
  struct Span {
    std::uint32_t offset = 0, size = 0;
  };
  static constexpr std::uint32_t kNoRow = UINT32_MAX;

  std::string_view cell(std::uint32_t row, std::size_t column) const;
  std::string_view keyOf(std::uint32_t row) const;  // trimmed
  std::uint32_t findRow(std::string_view photoFileName) const;
  std::optional<std::size_t> columnIndex(std::string_view column) const;
  void buildIndex();

  // A list can have millions of short rows: a row is where its cells start (each row holds
  // the cells it was given, at most one per column), a cell a piece of m_text.
  std::string m_text;
  std::vector<Span> m_cells;
  std::vector<std::uint32_t> m_rowStarts;  // index into m_cells, one per data row
  std::vector<std::string> m_columns;
  std::size_t m_keyColumn = 0;
  // The rows sorted by their key without extension and ASCII case (first row first among
  // equals), and those whose key has a dot sorted by the whole key: a name without its
  // extension may hold a dot of its own ("2024.03.14 運動会").
  std::vector<std::uint32_t> m_byStem;
  std::vector<std::uint32_t> m_byWholeKey;
  std::string m_path;
};

}  // namespace kov
