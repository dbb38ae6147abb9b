#pragma once
// Placeholders in a caption's text, filled in for each photo of a run:
//
//   {ファイル名} {file}           the photo's file name without its extension
//   {撮影日} {date}               the day it was taken: 2025年3月14日
//   {撮影日:年月}                 2025年3月
//   {撮影日:和暦}                 令和7年3月14日 (元年 for an era's first year)
//   {撮影日:和暦年月}             令和7年3月
//   {撮影日:yyyy/MM/dd}           a pattern of yyyy, MM, M, dd, d; other characters as they are
//   {名簿:氏名} {list:氏名}       the column 氏名 of the photo's row in the name list
//   {{ and }}                     a brace, also in a column's name: {名簿:{{組}}} is column {組}
//
// Names match without ASCII case, blanks around a name or argument do not count, and the
// colon may be full-width. Anything else in braces is drawn as typed, with a notice. The line
// break a caption stores (backslash and n) is left as it is.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/calendar_date.h"
#include "textdata/name_list.h"

namespace kov {

struct PhotoFacts {
  std::string fileName;               // the photo's file name, no folder
  std::optional<CalendarDate> taken;  // from its EXIF
  CalendarDate fileDate;              // its file's modification date (local time)
  const NameList* names = nullptr;    // none: {名簿:...} is unknown
};

enum class PlaceholderNotice {
  DateFromFile,   // no date taken in the photo: its file's date was used (names the photo)
  NotInNameList,  // the photo has no row in the name list: left empty (names the photo)
  Unknown,        // drawn as typed (names the placeholder as typed)
};

struct PlaceholderNote {
  PlaceholderNotice kind;
  std::string subject;
  bool operator==(const PlaceholderNote&) const = default;
};

struct ResolvedCaption {
  std::string text;
  std::vector<PlaceholderNote> notices;  // each at most once, in the order met
};

// Any '{' or '}': a text without is drawn as it is.
bool hasPlaceholders(std::string_view text);

ResolvedCaption resolvePlaceholders(std::string_view text, const PhotoFacts& facts);

// The name-list columns the text uses, each once, in the order met: for the check before a run.
std::vector<std::string> nameListColumns(std::string_view text);
// The placeholders (as typed) that no photo can fill: unknown names or date forms, an unclosed
// '{'. {名簿:...} counts as known here: whether there is a list is the run's to check.
std::vector<std::string> unknownPlaceholders(std::string_view text);

// The date in the Japanese era (和暦), with or without the day: 令和元年5月1日, 平成31年4月.
// Before 1873, when Japan took up this calendar, the Western year: 1872年12月31日.
std::string japaneseDate(CalendarDate date, bool withDay);

}  // namespace kov
