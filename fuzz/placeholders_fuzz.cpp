// Caption texts filled in from any photo name, name list and dates (those no calendar has
// too): never a crash, valid UTF-8 out of valid UTF-8 in, each notice once and only where it
// applies, and the placeholders the check before a run calls unknown are those a photo
// leaves as typed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "captions/caption_placeholders.h"
#include "textdata/cp932.h"
#include "textdata/name_list.h"
#include "textdata/utf8.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr std::string_view kEras[] = {"明治", "大正", "昭和", "平成", "令和"};

kov::CalendarDate dateOf(const std::uint8_t* bytes) {
  std::int32_t fields[3];
  std::memcpy(fields, bytes, sizeof fields);
  return {fields[0], fields[1], fields[2]};
}

void checkJapaneseDate(kov::CalendarDate date) {
  const std::string full = kov::japaneseDate(date, true);
  const std::string month = kov::japaneseDate(date, false);
  check(kov::isValidUtf8(full) && full.starts_with(month) && full.size() > month.size());
  const bool era = std::any_of(std::begin(kEras), std::end(kEras),
                               [&](std::string_view name) { return month.starts_with(name); });
  check(era == (date >= kov::CalendarDate{1873, 1, 1}));
}

std::vector<std::string> subjectsOf(const std::vector<kov::PlaceholderNote>& notes,
                                    kov::PlaceholderNotice kind) {
  std::vector<std::string> subjects;
  for (const kov::PlaceholderNote& note : notes)
    if (note.kind == kind) subjects.push_back(note.subject);
  return subjects;
}

bool allDifferent(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  return std::adjacent_find(list.begin(), list.end()) == list.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A flag byte (bit 0: the photo has a date taken; bit 1: there is a name list), the date
  // taken and the file's date as year, month and day in 32 bits each, then the caption, the
  // photo's file name and the list's bytes, the first two ended by a NUL.
  constexpr std::size_t kHead = 1 + 2 * 12;
  if (size < kHead) return 0;
  const std::uint8_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + kHead, size - kHead);
  const auto piece = [&rest] {
    const std::size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return part;
  };
  const std::string_view rawCaption = piece();
  const std::string_view rawFileName = piece();

  std::string why;
  const std::optional<kov::NameList> list =
      (flags & 2) ? kov::NameList::fromBytes(rest, "", why) : std::nullopt;
  kov::PhotoFacts facts;
  if (flags & 1) facts.taken = dateOf(data + 1);
  facts.fileDate = dateOf(data + 13);
  facts.names = list ? &*list : nullptr;

  // Bytes as they come, for crashes alone.
  facts.fileName = rawFileName;
  kov::resolvePlaceholders(rawCaption, facts);

  const std::string caption = kov::sanitizeUtf8(rawCaption);
  facts.fileName = kov::sanitizeUtf8(rawFileName);
  const kov::ResolvedCaption resolved = kov::resolvePlaceholders(caption, facts);
  check(kov::isValidUtf8(resolved.text));
  if (!kov::hasPlaceholders(caption)) check(resolved.text == caption && resolved.notices.empty());

  std::vector<std::string> all;
  for (const kov::PlaceholderNote& note : resolved.notices)
    all.push_back(std::to_string(int(note.kind)) + ":" + note.subject);
  check(allDifferent(all));
  for (const kov::PlaceholderNote& note : resolved.notices) {
    if (note.kind == kov::PlaceholderNotice::DateFromFile)
      check(!facts.taken && note.subject == facts.fileName);
    if (note.kind == kov::PlaceholderNotice::NotInNameList)
      check(list && !list->contains(facts.fileName) && note.subject == facts.fileName);
  }

  const std::vector<std::string> columns = kov::nameListColumns(caption);
  check(allDifferent(columns));
  for (const std::string& column : columns) check(!column.empty());

  // What no photo can fill, this one left as typed too; and with every column there, it
  // left nothing else.
  const std::vector<std::string> unknown = kov::unknownPlaceholders(caption);
  const std::vector<std::string> leftAsTyped =
      subjectsOf(resolved.notices, kov::PlaceholderNotice::Unknown);
  for (const std::string& placeholder : unknown)
    check(std::find(leftAsTyped.begin(), leftAsTyped.end(), placeholder) != leftAsTyped.end());
  const bool everyColumn = std::all_of(columns.begin(), columns.end(), [&](const std::string& c) {
    return list && list->hasColumn(c);
  });
  if (everyColumn) check(leftAsTyped == unknown);

  checkJapaneseDate(dateOf(data + 1));
  checkJapaneseDate(facts.fileDate);
  return 0;
}
