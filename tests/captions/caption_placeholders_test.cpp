/*
 * Checks the caption placeholder resolver. japaneseDate must write dates with the Japanese era,
 * and resolvePlaceholders must fill file-name, date and name-list placeholders from a PhotoFacts.
 * hasPlaceholders, unknownPlaceholders and nameListColumns must scan text by the same brace rules.
 * Each case pairs typed text with the drawn text and the expected notices. A notice reports one of
 * three things: a date taken from the file rather than the shot, a photo missing from the name
 * list, or a placeholder drawn as typed.
 */
#include "captions/caption_placeholders.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kov {
namespace {

using Notes = std::vector<PlaceholderNote>;
// Short names for the three notice kinds that the expectations below build.
constexpr auto kDateFromFile = PlaceholderNotice::DateFromFile;
constexpr auto kNotInNameList = PlaceholderNotice::NotInNameList;
constexpr auto kUnknown = PlaceholderNotice::Unknown;

// The photo every case starts from. Its date taken defaults to 2025-03-04 and its file date is
// 2024-12-25, so text using the file's date is easy to spot. No name list is attached.
PhotoFacts photo(std::optional<CalendarDate> taken = CalendarDate{2025, 3, 4}) {
  return {"IMG_0001.JPG", taken, CalendarDate{2024, 12, 25}, nullptr};
}

// Each pair sits on one side of an era boundary. The new era starts on its first day, and its
// first year is written 元年, not 1年. 1872-12-31 comes before the earliest era date and keeps the
// plain year. 9999 keeps counting in the latest era: 9999 - 2018 = 7981.
TEST(JapaneseDate, ErasChangeOnTheirFirstDayAndBeginWithYearOne) {
  const std::pair<CalendarDate, const char*> cases[] = {
      {{2025, 3, 14}, "令和7年3月14日"},    {{2019, 5, 1}, "令和元年5月1日"},
      {{2019, 4, 30}, "平成31年4月30日"},   {{1989, 1, 8}, "平成元年1月8日"},
      {{1989, 1, 7}, "昭和64年1月7日"},     {{1926, 12, 25}, "昭和元年12月25日"},
      {{1926, 12, 24}, "大正15年12月24日"}, {{1912, 7, 30}, "大正元年7月30日"},
      {{1912, 7, 29}, "明治45年7月29日"},   {{1873, 1, 1}, "明治6年1月1日"},
      {{1872, 12, 31}, "1872年12月31日"},   {{9999, 12, 31}, "令和7981年12月31日"},
  };
  for (const auto& [date, text] : cases) EXPECT_EQ(japaneseDate(date, true), text);
  // With false as the second argument, only year and month are written. 1868-09-08 is still before
  // the first era date, so it keeps the plain year.
  EXPECT_EQ(japaneseDate({2019, 5, 31}, false), "令和元年5月");
  EXPECT_EQ(japaneseDate({2019, 4, 1}, false), "平成31年4月");
  EXPECT_EQ(japaneseDate({1868, 9, 8}, false), "1868年9月");
}

// Japanese and English names, in any letter case, resolve without a notice. The colon may be
// full-width, and spaces may be ordinary or ideographic. A custom date format takes yyyy, MM/M and
// dd/d, and treats every other character (a colon or the two-character \n included) as literal
// text.
TEST(CaptionPlaceholders, EveryFormInBothSpellings) {
  const std::pair<const char*, const char*> cases[] = {
      {"{ファイル名}", "IMG_0001"},
      {"{file}", "IMG_0001"},
      {"{File}", "IMG_0001"},
      {"{撮影日}", "2025年3月4日"},
      {"{date}", "2025年3月4日"},
      {"{撮影日:年月}", "2025年3月"},
      {"{date:年月}", "2025年3月"},
      {"{撮影日:和暦}", "令和7年3月4日"},
      {"{date:和暦}", "令和7年3月4日"},
      {"{撮影日:和暦年月}", "令和7年3月"},
      {"{DATE:和暦年月}", "令和7年3月"},
      {"{撮影日：和暦}", "令和7年3月4日"},  // a full-width colon
      {"{ date : 和暦 }", "令和7年3月4日"},
      {"{　撮影日　}", "2025年3月4日"},  // ideographic spaces
      {"{撮影日:yyyy/MM/dd}", "2025/03/04"},
      {"{date:M/d}", "3/4"},
      {"{date:yyyyMMdd}", "20250304"},
      {"{date:d.M.yyyy}", "4.3.2025"},
      {"{date:yyyy年M月d日(撮影)}", "2025年3月4日(撮影)"},
      {"{date:yyyy:MM}", "2025:03"},
      {"{date:yyyy\\nMM}", "2025\\n03"},
      {"卒業記念 {撮影日:和暦}\\n{file}", "卒業記念 令和7年3月4日\\nIMG_0001"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const ResolvedCaption resolved = resolvePlaceholders(text, photo());
    EXPECT_EQ(resolved.text, expected);
    EXPECT_EQ(resolved.notices, Notes{});
  }
  // {file} drops only the last extension, so the dots of a date in the name stay. A name with no
  // dot is kept whole.
  PhotoFacts dotted = photo(CalendarDate{1989, 1, 7});
  dotted.fileName = "2024.03.14 運動会.jpeg";
  EXPECT_EQ(resolvePlaceholders("{file} {date:和暦}", dotted).text,
            "2024.03.14 運動会 昭和64年1月7日");
  dotted.fileName = "no extension";
  EXPECT_EQ(resolvePlaceholders("{file}", dotted).text, "no extension");
}

TEST(CaptionPlaceholders, WithoutADateTakenTheFilesDateIsUsedAndTold) {
  const PhotoFacts facts = photo(std::nullopt);
  // With no date taken, both date placeholders use the file's date, 2024-12-25, which is 令和6年. Two
  // placeholders draw on it, yet only one DateFromFile notice, naming the file, is given.
  const ResolvedCaption resolved = resolvePlaceholders("{撮影日} / {date:和暦}", facts);
  EXPECT_EQ(resolved.text, "2024年12月25日 / 令和6年12月25日");
  EXPECT_EQ(resolved.notices, (Notes{{kDateFromFile, "IMG_0001.JPG"}}));
  // No date drawn, nothing to tell.
  EXPECT_EQ(resolvePlaceholders("{file}", facts).notices, Notes{});
}

TEST(CaptionPlaceholders, NameListValuesForThePhotosRow) {
  std::string why;
  // The first column holds file names, and the header row names the others. A quoted value may
  // hold a CRLF and braces.
  const std::optional<NameList> names = NameList::fromBytes(
      "ファイル名,氏名,組\r\nIMG_0001.JPG,\"山田\r\n太郎\",3年{1}組\r\nIMG_0002.JPG,佐藤 花子\r\n",
      {}, why);
  ASSERT_TRUE(names) << why;
  PhotoFacts facts = photo();
  facts.names = &names.value();
  // The photo's name differs from the row's only in letter case, and the row is still found.
  facts.fileName = "img_0001.jpg";
  ResolvedCaption resolved = resolvePlaceholders("{名簿:組} {list:氏名}", facts);
  // A line break in a value is the caption's line break; braces in a value are text.
  EXPECT_EQ(resolved.text, "3年{1}組 山田\\n太郎");
  EXPECT_EQ(resolved.notices, Notes{});

  facts.fileName = "IMG_0002.JPG";  // a short row: its missing value is empty
  EXPECT_EQ(resolvePlaceholders("[{名簿:組}]", facts).text, "[]");
  EXPECT_EQ(resolvePlaceholders("[{名簿:組}]", facts).notices, Notes{});

  facts.fileName = "IMG_0003.JPG";
  // A file with no row blanks every name-list placeholder. It gives one NotInNameList notice
  // naming the file, not one per placeholder.
  resolved = resolvePlaceholders("{名簿:氏名}さん {list:組}", facts);
  EXPECT_EQ(resolved.text, "さん ");
  EXPECT_EQ(resolved.notices, (Notes{{kNotInNameList, "IMG_0003.JPG"}}));

  // A column the list does not have, or no list at all: drawn as typed.
  resolved = resolvePlaceholders("{名簿:番号}", facts);
  EXPECT_EQ(resolved.text, "{名簿:番号}");
  EXPECT_EQ(resolved.notices, (Notes{{kUnknown, "{名簿:番号}"}}));
  facts.names = nullptr;
  resolved = resolvePlaceholders("{list:氏名}", facts);
  EXPECT_EQ(resolved.text, "{list:氏名}");
  EXPECT_EQ(resolved.notices, (Notes{{kUnknown, "{list:氏名}"}}));
}

// A spreadsheet's column may be named with braces: doubled in {名簿:...}, they name it.
TEST(CaptionPlaceholders, AColumnNamedWithBracesIsNamedWithThemDoubled) {
  std::string why;
  // The header names the columns '{組}', '氏名}' and '氏名', so a column name can itself hold braces.
  const std::optional<NameList> names = NameList::fromBytes(
      "ファイル名,{組},氏名},氏名\nIMG_0001.JPG,3年1組,山田,佐藤\n", {}, why);
  ASSERT_TRUE(names) << why;
  PhotoFacts facts = photo();
  facts.names = &names.value();
  // After {名簿: a doubled brace stands for one brace of the column name, and the first single '}'
  // closes the placeholder. With single braces the text breaks into pieces, each drawn as typed
  // and reported.
  const struct {
    const char* text;
    const char* drawn;
    std::vector<const char*> unknown;
  } cases[] = {
      {"{名簿:{{組}}}", "3年1組", {}},
      {"{list: {{組}} }さん", "3年1組さん", {}},
      {"{名簿:氏名}}}", "山田", {}},
      {"{名簿:氏名}", "佐藤", {}},
      {"{名簿:{組}}", "{名簿:{組}}", {"{名簿:", "{組}", "}"}},  // single braces: as before
      {"{名簿:{{組}}", "{名簿:{組}", {"{名簿:"}},
      {"{file}}}", "IMG_0001}", {}},  // elsewhere the first '}' closes, as before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ResolvedCaption resolved = resolvePlaceholders(c.text, facts);
    EXPECT_EQ(resolved.text, c.drawn);
    Notes expected;
    for (const char* typed : c.unknown) expected.push_back({kUnknown, typed});
    EXPECT_EQ(resolved.notices, expected);
  }
  // nameListColumns follows the same doubled-brace rule and gives the column names with their
  // braces, in order of use.
  EXPECT_EQ(nameListColumns("{名簿:{{組}}} {list:氏名}}} {名簿:氏名}"),
            (std::vector<std::string>{"{組}", "氏名}", "氏名"}));
}

// Outside a placeholder, '{{' and '}}' each draw one brace. A lone '}', or an unclosed or unknown
// '{...}', is drawn as typed and reported once per distinct spelling, in order of first use. A '{'
// met before a '}' ends the earlier opener as unknown, as in "{b". unknownPlaceholders must return
// exactly the same list as the notices.
TEST(CaptionPlaceholders, BracesDoubledAreBracesAndAnythingUnknownIsDrawnAsTyped) {
  struct Case {
    const char* text;
    const char* drawn;
    std::vector<const char*> unknown;  // the notices, as typed
  };
  const Case cases[] = {
      {"{{file}}", "{file}", {}},
      {"{{{file}}}", "{IMG_0001}", {}},
      {"a}b}}c", "a}b}c", {"}"}},  // a lone '}' told as a lone '{' is
      {"{file}}", "IMG_0001}", {"}"}},
      {"{撮影}", "{撮影}", {"{撮影}"}},
      {"{}", "{}", {"{}"}},
      {"{file:拡張子}", "{file:拡張子}", {"{file:拡張子}"}},
      {"{名簿:}", "{名簿:}", {"{名簿:}"}},
      {"{date:}", "{date:}", {"{date:}"}},
      {"{date:西暦}", "{date:西暦}", {"{date:西暦}"}},
      {"{date:yy/MM/dd}", "{date:yy/MM/dd}", {"{date:yy/MM/dd}"}},
      {"{date:yyyyy}", "{date:yyyyy}", {"{date:yyyyy}"}},
      {"{date:MMM d}", "{date:MMM d}", {"{date:MMM d}"}},
      {"{date:yyyy HH:mm}", "{date:yyyy HH:mm}", {"{date:yyyy HH:mm}"}},
      {"{撮影日", "{撮影日", {"{撮影日"}},
      {"a{b{file}c", "a{bIMG_0001c", {"{b"}},
      {"{x} and {x}", "{x} and {x}", {"{x}"}},
      {"{x}{y", "{x}{y", {"{x}", "{y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ResolvedCaption resolved = resolvePlaceholders(c.text, photo());
    EXPECT_EQ(resolved.text, c.drawn);
    Notes expected;
    for (const char* typed : c.unknown) expected.push_back({kUnknown, typed});
    EXPECT_EQ(resolved.notices, expected);
    EXPECT_EQ(unknownPlaceholders(c.text),
              std::vector<std::string>(c.unknown.begin(), c.unknown.end()));
  }
}

// Text with no brace comes back byte for byte with no notice, even with no date taken. This holds
// for empty text, invalid UTF-8 bytes and an embedded NUL.
TEST(CaptionPlaceholders, ATextWithoutBracesIsDrawnAsItIs) {
  const std::string texts[] = {
      "", "運動会 2025", "一行目\\n二行目\\n", "\\\\n\\", "\xFF\x81 broken", std::string("a\0b", 3),
  };
  for (const std::string& text : texts) {
    EXPECT_FALSE(hasPlaceholders(text));
    const ResolvedCaption resolved = resolvePlaceholders(text, photo(std::nullopt));
    EXPECT_EQ(resolved.text, text);
    EXPECT_EQ(resolved.notices, Notes{});
  }
  // A single '}' or a '{{' already counts as having placeholders.
  EXPECT_TRUE(hasPlaceholders("}"));
  EXPECT_TRUE(hasPlaceholders("{{"));
}

TEST(CaptionPlaceholders, TheNameListColumnsATextUses) {
  // Each column is listed once, with spaces trimmed, in order of first use; LIST matches in any
  // case. An empty column, an escaped {{...}} and an unclosed placeholder add nothing.
  EXPECT_EQ(
      nameListColumns("{名簿:氏名} {list:組}\\n{名簿: 氏名 }{LIST:番号}{list:}{{名簿:x}}{名簿:y"),
      (std::vector<std::string>{"氏名", "組", "番号"}));
  EXPECT_EQ(nameListColumns("{file} {date}"), std::vector<std::string>{});
  EXPECT_EQ(unknownPlaceholders("{名簿:氏名} {file} {date:和暦}"), std::vector<std::string>{});
}

}  // namespace
}  // namespace kov
