#include "captions/caption_placeholders.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kov {

namespace {

constexpr std::string_view kFullWidthColon = "\xEF\xBC\x9A";  // ：
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
constexpr std::string_view kCaptionBreak = "\\n";  // as caption texts store a line break

std::string_view trimBlanks(std::string_view text) {
  for (;;) {
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
      text.remove_prefix(1);
    else if (text.starts_with(kIdeographicSpace))
      text.remove_prefix(kIdeographicSpace.size());
    else if (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
      text.remove_suffix(1);
    else if (text.ends_with(kIdeographicSpace))
      text.remove_suffix(kIdeographicSpace.size());
    else
      return text;
  }
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A piece of a caption's text: plain text to write, or what stood in braces.
struct Piece {
  enum class Kind { Text, Placeholder, Unclosed } kind = Kind::Text;
  std::string_view typed;  // the text, or the placeholder with its braces as typed
  std::string_view name;   // in braces: before the colon, trimmed
  std::string argument;    // after it, trimmed; a name-list column with its braces unescaped
  bool hasArgument = false;
};

bool isListName(std::string_view name) { return sameName(name, "名簿") || sameName(name, "list"); }

// Where the name in braces starting at `from` ends (the colon), and the colon's size; npos when
// a brace or the text's end comes first.
std::pair<std::size_t, std::size_t> colonOf(std::string_view text, std::size_t from) {
  std::size_t colon = text.find_first_of(":{}", from);
  std::size_t colonSize = 1;
  if (const std::size_t wide = text.find(kFullWidthColon, from); wide < colon) {
    colon = wide;
    colonSize = kFullWidthColon.size();
  }
  if (colon < text.size() && text[colon] != ':' && colonSize == 1) colon = std::string_view::npos;
  return {colon, colonSize};
}

// A column of a spreadsheet may be named with braces: in {名簿:...} a doubled brace stands for
// one, as in the rest of the text. The closing '}' of the placeholder at `open`, npos when it
// is no name-list placeholder or is not closed.
std::size_t listPlaceholderEnd(std::string_view text, std::size_t open) {
  const auto [colon, colonSize] = colonOf(text, open + 1);
  if (colon == std::string_view::npos || !isListName(trimBlanks(text.substr(open + 1, colon - open - 1))))
    return std::string_view::npos;
  for (std::size_t at = colon + colonSize; at < text.size(); ++at) {
    if (text[at] != '{' && text[at] != '}') continue;
    const bool doubled = at + 1 < text.size() && text[at + 1] == text[at];
    if (!doubled) return text[at] == '}' ? at : std::string_view::npos;
    ++at;
  }
  return std::string_view::npos;
}

std::string withoutDoubledBraces(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    out += text[at];
    if ((text[at] == '{' || text[at] == '}') && at + 1 < text.size() && text[at + 1] == text[at])
      ++at;
  }
  return out;
}

Piece pieceOf(Piece::Kind kind, std::string_view typed) {
  Piece piece;
  piece.kind = kind;
  piece.typed = typed;
  return piece;
}

Piece placeholder(std::string_view typed) {
  Piece piece = pieceOf(Piece::Kind::Placeholder, typed);
  const std::string_view inside = typed.substr(1, typed.size() - 2);
  std::size_t colon = inside.find(':');
  std::size_t colonSize = 1;
  if (const std::size_t wide = inside.find(kFullWidthColon); wide < colon) {
    colon = wide;
    colonSize = kFullWidthColon.size();
  }
  piece.name = trimBlanks(inside.substr(0, colon));
  if (colon != std::string_view::npos) {
    piece.hasArgument = true;
    const std::string_view argument = trimBlanks(inside.substr(colon + colonSize));
    piece.argument = isListName(piece.name) ? withoutDoubledBraces(argument) : std::string(argument);
  }
  return piece;
}

// Calls `use` with each piece of the text in order. A '{' without its '}' before the next
// '{' is unclosed: the text up to there is its piece; a lone '}' is one of its own.
template <typename Use>
void scan(std::string_view text, Use&& use) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t brace = std::min(text.find_first_of("{}", at), text.size());
    if (brace > at) use(pieceOf(Piece::Kind::Text, text.substr(at, brace - at)));
    at = brace;
    if (at == text.size()) break;
    const bool doubled = at + 1 < text.size() && text[at + 1] == text[at];
    if (doubled) {
      use(pieceOf(Piece::Kind::Text, text.substr(at, 1)));
      at += 2;
      continue;
    }
    if (text[at] == '}') {  // a lone '}' is drawn as typed and told, as a lone '{' is
      use(pieceOf(Piece::Kind::Unclosed, text.substr(at, 1)));
      ++at;
      continue;
    }
    std::size_t close = listPlaceholderEnd(text, at);
    if (close == std::string_view::npos) close = text.find_first_of("{}", at + 1);
    if (close == std::string_view::npos || text[close] == '{') {
      const std::size_t end = std::min(close, text.size());
      use(pieceOf(Piece::Kind::Unclosed, text.substr(at, end - at)));
      at = end;
      continue;
    }
    use(placeholder(text.substr(at, close + 1 - at)));
    at = close + 1;
  }
}

enum class Field { File, Date, List, Unknown };
enum class DateForm { Full, YearMonth, Era, EraYearMonth, Pattern };

struct Meaning {
  Field field = Field::Unknown;
  DateForm dateForm = DateForm::Full;
};

// A pattern holds at least one of yyyy, MM, M, dd, d and no other ASCII letters: "yy" or
// "HH" is a mistake to be told, not text to copy. A caption's line break is copied.
bool isDatePattern(std::string_view pattern) {
  bool any = false;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern.substr(i).starts_with(kCaptionBreak)) {
      i += kCaptionBreak.size();
      continue;
    }
    const char c = pattern[i];
    if (!isAsciiLetter(c)) {
      ++i;
      continue;
    }
    const std::size_t run = std::min(pattern.find_first_not_of(c, i), pattern.size()) - i;
    if (!((c == 'y' && run == 4) || ((c == 'M' || c == 'd') && run <= 2))) return false;
    any = true;
    i += run;
  }
  return any;
}

Meaning meaningOf(const Piece& piece) {
  if (piece.kind != Piece::Kind::Placeholder) return {};
  const std::string_view name = piece.name, argument = piece.argument;
  if (sameName(name, "ファイル名") || sameName(name, "file"))
    return {piece.hasArgument ? Field::Unknown : Field::File};
  if (isListName(name))
    return {argument.empty() ? Field::Unknown : Field::List};
  if (!sameName(name, "撮影日") && !sameName(name, "date")) return {};
  if (!piece.hasArgument) return {Field::Date, DateForm::Full};
  if (argument == "年月") return {Field::Date, DateForm::YearMonth};
  if (argument == "和暦") return {Field::Date, DateForm::Era};
  if (argument == "和暦年月") return {Field::Date, DateForm::EraYearMonth};
  if (isDatePattern(argument)) return {Field::Date, DateForm::Pattern};
  return {};
}

void appendNumber(std::string& out, int value, int width = 0) {
  const std::string digits = std::to_string(value);
  if (digits.size() < std::size_t(width)) out.append(std::size_t(width) - digits.size(), '0');
  out += digits;
}

// "3月14日", or "3月" without the day.
void appendMonthAndDay(std::string& out, CalendarDate date, bool withDay) {
  appendNumber(out, date.month);
  out += "月";
  if (withDay) {
    appendNumber(out, date.day);
    out += "日";
  }
}

void appendWesternDate(std::string& out, CalendarDate date, bool withDay) {
  appendNumber(out, date.year);
  out += "年";
  appendMonthAndDay(out, date, withDay);
}

void appendPatternDate(std::string& out, CalendarDate date, std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c != 'y' && c != 'M' && c != 'd') {
      out += c;
      ++i;
      continue;
    }
    const int run = int(std::min(pattern.find_first_not_of(c, i), pattern.size()) - i);
    appendNumber(out, c == 'y' ? date.year : c == 'M' ? date.month : date.day, run);
    i += std::size_t(run);
  }
}

struct Era {
  std::string_view name;
  CalendarDate first;  // its first day
};
constexpr Era kEras[] = {
    {"明治", {1868, 1, 25}}, {"大正", {1912, 7, 30}}, {"昭和", {1926, 12, 25}},
    {"平成", {1989, 1, 8}},  {"令和", {2019, 5, 1}},
};
// The Gregorian calendar's first day in Japan (明治6年1月1日): an era year before it would
// not be the year written then.
constexpr CalendarDate kEraDatesFrom{1873, 1, 1};

void appendJapaneseDate(std::string& out, CalendarDate date, bool withDay) {
  if (date < kEraDatesFrom) return appendWesternDate(out, date, withDay);
  const Era& era = *std::prev(std::find_if(std::begin(kEras), std::end(kEras),
                                           [&](const Era& e) { return date < e.first; }));
  out += era.name;
  const int year = date.year - era.first.year + 1;
  if (year == 1)
    out += "元";
  else
    appendNumber(out, year);
  out += "年";
  appendMonthAndDay(out, date, withDay);
}

// A value may hold line breaks (a quoted field of the list): written as the caption's own.
void appendValue(std::string& out, std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' || value[i] == '\n') {
      out += kCaptionBreak;
      if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      out += value[i];
    }
  }
}

void addNote(std::vector<PlaceholderNote>& notes, PlaceholderNotice kind,
             std::string_view subject) {
  PlaceholderNote note{kind, std::string(subject)};
  if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(std::move(note));
}

void addOnce(std::vector<std::string>& list, std::string_view text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.emplace_back(text);
}

}  // namespace

bool hasPlaceholders(std::string_view text) {
  return text.find_first_of("{}") != std::string_view::npos;
}

ResolvedCaption resolvePlaceholders(std::string_view text, const PhotoFacts& facts) {
  ResolvedCaption resolved;
  if (!hasPlaceholders(text)) {
    resolved.text = text;
    return resolved;
  }
  std::string& out = resolved.text;
  out.reserve(text.size() + 32);
  scan(text, [&](const Piece& piece) {
    if (piece.kind == Piece::Kind::Text) {
      out += piece.typed;
      return;
    }
    const Meaning meaning = meaningOf(piece);
    switch (meaning.field) {
      case Field::File:
        out += std::string_view(facts.fileName).substr(0, facts.fileName.rfind('.'));
        return;
      case Field::Date: {
        CalendarDate date = facts.fileDate;
        if (facts.taken)
          date = *facts.taken;
        else
          addNote(resolved.notices, PlaceholderNotice::DateFromFile, facts.fileName);
        switch (meaning.dateForm) {
          case DateForm::Full:
          case DateForm::YearMonth:
            return appendWesternDate(out, date, meaning.dateForm == DateForm::Full);
          case DateForm::Era:
          case DateForm::EraYearMonth:
            return appendJapaneseDate(out, date, meaning.dateForm == DateForm::Era);
          case DateForm::Pattern:
            return appendPatternDate(out, date, piece.argument);
        }
        return;
      }
      case Field::List:
        if (facts.names && facts.names->hasColumn(piece.argument)) {
          const auto value = facts.names->value(facts.fileName, piece.argument);
          if (value)
            appendValue(out, *value);
          else
            addNote(resolved.notices, PlaceholderNotice::NotInNameList, facts.fileName);
          return;
        }
        break;
      case Field::Unknown:
        break;
    }
    out += piece.typed;
    addNote(resolved.notices, PlaceholderNotice::Unknown, piece.typed);
  });
  return resolved;
}

std::vector<std::string> nameListColumns(std::string_view text) {
  std::vector<std::string> columns;
  scan(text, [&](const Piece& piece) {
    if (meaningOf(piece).field == Field::List) addOnce(columns, piece.argument);
  });
  return columns;
}

std::vector<std::string> unknownPlaceholders(std::string_view text) {
  std::vector<std::string> unknown;
  scan(text, [&](const Piece& piece) {
    if (piece.kind != Piece::Kind::Text && meaningOf(piece).field == Field::Unknown)
      addOnce(unknown, piece.typed);
  });
  return unknown;
}

std::string japaneseDate(CalendarDate date, bool withDay) {
  std::string out;
  appendJapaneseDate(out, date, withDay);
  return out;
}

}  // namespace kov
