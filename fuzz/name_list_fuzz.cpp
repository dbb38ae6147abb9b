// Name lists from anywhere, looked up by names from anywhere: never a crash, a refusal says
// why, and a lookup answers the same whatever the name's extension, ASCII case or the
// blanks around a column's name, and finds a row whose key is the photo's name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textdata/cp932.h"
#include "textdata/name_list.h"
#include "textdata/utf8.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr std::size_t kNames = 3;
// Columns checked per list: a list of thousands of columns would make every run slow.
constexpr std::size_t kColumnsChecked = 8;

std::string asciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

bool sameNoCase(std::string_view a, std::string_view b) { return asciiUpper(a) == asciiUpper(b); }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string_view stemOf(std::string_view name) { return name.substr(0, name.rfind('.')); }

// A value found, and a copy taken when it was found: the view must still show the copy when
// every lookup is done.
struct Found {
  std::string_view view;
  std::string copy;
};

// The columns looked up: some of the list's and some it may not have.
std::vector<std::string> columnsToTry(const kov::NameList& list, std::string_view keyColumn) {
  std::vector<std::string> columns;
  const std::vector<std::string>& all = list.columns();
  for (std::size_t i = 0; i < all.size() && i < kColumnsChecked; ++i) columns.push_back(all[i]);
  if (all.size() > kColumnsChecked) columns.push_back(all.back());
  for (std::string_view other : {keyColumn, std::string_view("氏名"), std::string_view(""),
                                 std::string_view("no such column")})
    columns.emplace_back(other);
  return columns;
}

// The column `fromBytes` keyed the list by.
std::string keyColumnOf(const kov::NameList& list, std::string_view keyColumn) {
  if (!trimBlanks(keyColumn).empty()) return std::string(keyColumn);
  for (std::string_view name : kov::NameList::kKeyColumns)
    if (list.hasColumn(name)) return std::string(name);
  check(false);  // accepted without a key column
  return {};
}

void checkLookups(const kov::NameList& list, std::string_view keyColumn,
                  const std::array<std::string_view, kNames>& names, std::vector<Found>& found) {
  const std::string key = keyColumnOf(list, keyColumn);
  const std::vector<std::string> columns = columnsToTry(list, keyColumn);
  for (std::string_view name : names) {
    const bool contains = list.contains(name);
    // The same photo under another extension and in other ASCII case.
    const std::string otherName = asciiUpper(stemOf(name)) + ".JpG";
    check(list.contains(otherName) == contains);

    const std::optional<std::string_view> keyValue = list.value(name, key);
    check(keyValue.has_value() == contains);
    if (keyValue) {
      // The row's key is the photo's name, with or without its extension.
      const std::string_view rowKey = trimBlanks(*keyValue);
      check(sameNoCase(stemOf(rowKey), stemOf(name)) || sameNoCase(rowKey, stemOf(name)));
    }

    for (const std::string& column : columns) {
      const bool hasColumn = list.hasColumn(column);
      const std::optional<std::string_view> value = list.value(name, column);
      check(value.has_value() == (contains && hasColumn));
      check(list.value(otherName, column) == value);
      check(list.value(name, "\t " + asciiUpper(column) + " ") == value);
      if (!value) continue;
      check(kov::isValidUtf8(*value));
      found.push_back({*value, std::string(*value)});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is the key column's name and three photo names, each ended by a NUL, then the
  // list's bytes; pieces missing at the end are empty.
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto piece = [&input] {
    const std::size_t end = input.find('\0');
    const std::string_view part = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return part;
  };
  const std::string_view keyColumn = piece();
  std::array<std::string_view, kNames> names;
  for (std::string_view& name : names) name = piece();
  const std::string_view bytes = input;

  std::string why;
  const std::optional<kov::NameList> list = kov::NameList::fromBytes(bytes, keyColumn, why);
  if (!list) {
    check(!why.empty() && (kov::isValidUtf8(why) || !kov::isValidUtf8(keyColumn)));
    return 0;
  }
  check(!list->columns().empty() && list->rowCount() > 0);
  for (const std::string& column : list->columns()) {
    check(kov::isValidUtf8(column) && trimBlanks(column) == column);
    check(list->hasColumn(column) && list->hasColumn(" " + asciiUpper(column) + "\t"));
  }

  std::vector<Found> found;
  checkLookups(*list, keyColumn, names, found);
  for (const Found& f : found) check(f.view == f.copy);

  // UTF-8 reads the same with the byte order mark as without.
  if (!bytes.starts_with(kov::kUtf8Bom) && kov::isValidUtf8(bytes)) {
    std::string withBom(kov::kUtf8Bom);
    withBom += bytes;
    std::string whyToo;
    const std::optional<kov::NameList> again = kov::NameList::fromBytes(withBom, keyColumn, whyToo);
    check(again && again->columns() == list->columns() && again->rowCount() == list->rowCount());
    for (std::string_view name : names)
      for (const std::string& column : columnsToTry(*list, keyColumn))
        check(again->value(name, column) == list->value(name, column));
  }
  return 0;
}
