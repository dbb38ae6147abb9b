#include "type/face_names.h"

#include <array>
#include <string>

#include "textdata/utf8.h"

namespace kov {

namespace {

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Windows compares face names without regard to ASCII case.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// A name as people write it in several ways: without spaces (half or full width), full-width
// Latin letters as ASCII, ASCII in lower case. "Yu Mincho", "YuMincho" and "Ｙｕ Ｍｉｎｃｈｏ"
// are then one name.
std::string looseForm(std::string_view name) {
  std::string out;
  for (std::size_t pos = 0; pos < name.size();) {
    const Utf8Char c = decodeUtf8(name, pos, Utf8ErrorSpan::OneByte);
    if (!c.valid) {
      out += name[pos];
    } else if (c.codePoint == U' ' || c.codePoint == U'\u3000') {
      // left out
    } else if (c.codePoint >= 0xFF01 && c.codePoint <= 0xFF5E) {
      out += lowerAscii(char(c.codePoint - 0xFEE0));
    } else if (c.codePoint < 0x80) {
      out += lowerAscii(char(c.codePoint));
    } else {
      appendUtf8(out, c.codePoint);
    }
    pos += c.length;
  }
  return out;
}

enum class Match {
  Exact,   // the whole name, ASCII case ignored
  Prefix,  // the name and any variant of it (weights, "体", "UI"), written loosely
};

struct Entry {
  std::string_view name;
  Match match;
  FaceAlias alias;
};

// The IPA faces are the program's standard stand-ins for the MS faces: the same metrics.
constexpr FaceAlias kIpaPGothic{"IPAPGothic", true, true};
constexpr FaceAlias kIpaGothic{"IPAGothic", true, true};
constexpr FaceAlias kIpaPMincho{"IPAPMincho", true, true};
constexpr FaceAlias kIpaMincho{"IPAMincho", true, true};
constexpr FaceAlias kIpaExMincho{"IPAexMincho"};
constexpr FaceAlias kIpaExGothic{"IPAexGothic"};
constexpr FaceAlias kBizUdPGothic{"BIZ UDPGothic", true};
constexpr FaceAlias kBizUdGothic{"BIZ UDGothic", true};
constexpr FaceAlias kBizUdPMincho{"BIZ UDPMincho", true};
constexpr FaceAlias kBizUdMincho{"BIZ UDMincho", true};
constexpr FaceAlias kKleeOne{"Klee One"};
constexpr FaceAlias kMotoyaMaru{"MotoyaLMaru"};

// The Japanese faces of Windows that frame designs name, by their Japanese and English names.
// A face of the name itself, where installed, draws before its stand-in (but for the MS faces,
// which have always drawn with the IPA faces).
constexpr std::array kEntries{
    Entry{"ＭＳ Ｐゴシック", Match::Exact, kIpaPGothic},
    Entry{"MS PGothic", Match::Exact, kIpaPGothic},
    Entry{"ＭＳ ゴシック", Match::Exact, kIpaGothic},
    Entry{"MS Gothic", Match::Exact, kIpaGothic},
    Entry{"ＭＳ Ｐ明朝", Match::Exact, kIpaPMincho},
    Entry{"MS PMincho", Match::Exact, kIpaPMincho},
    Entry{"ＭＳ 明朝", Match::Exact, kIpaMincho},
    Entry{"MS Mincho", Match::Exact, kIpaMincho},
    Entry{"游明朝", Match::Prefix, kIpaExMincho},
    Entry{"Yu Mincho", Match::Prefix, kIpaExMincho},
    Entry{"游ゴシック", Match::Prefix, kIpaExGothic},
    Entry{"Yu Gothic", Match::Prefix, kIpaExGothic},
    Entry{"メイリオ", Match::Prefix, kIpaExGothic},
    Entry{"Meiryo", Match::Prefix, kIpaExGothic},
    // Windows names the mincho faces "BIZ UDP明朝 Medium": Debian has the same design.
    Entry{"BIZ UDPゴシック", Match::Prefix, kBizUdPGothic},
    Entry{"BIZ UDPGothic", Match::Prefix, kBizUdPGothic},
    Entry{"BIZ UDゴシック", Match::Prefix, kBizUdGothic},
    Entry{"BIZ UDGothic", Match::Prefix, kBizUdGothic},
    Entry{"BIZ UDP明朝", Match::Prefix, kBizUdPMincho},
    Entry{"BIZ UDPMincho", Match::Prefix, kBizUdPMincho},
    Entry{"BIZ UD明朝", Match::Prefix, kBizUdMincho},
    Entry{"BIZ UDMincho", Match::Prefix, kBizUdMincho},
    // The textbook face in its N-R, NP-R, NK-R, N-B, NP-B and NK-B cuts: Klee One is also
    // written by hand.
    Entry{"UD デジタル 教科書体", Match::Prefix, kKleeOne},
    Entry{"UD Digi Kyokasho", Match::Prefix, kKleeOne},
    // HG丸ｺﾞｼｯｸM-PRO is spelt with half-width katakana.
    Entry{"HG丸ｺﾞｼｯｸ", Match::Prefix, kMotoyaMaru},
    Entry{"HG丸ゴシック", Match::Prefix, kMotoyaMaru},
    Entry{"HGMaruGothic", Match::Prefix, kMotoyaMaru},
};

// Stand-ins for faces that are not installed, by style. The gothic list starts with what
// fontconfig gave for "sans-serif:lang=ja" with only the IPA faces installed (IPAGothic), so
// that faces installed since (Noto CJK, IPAex behind the fonts-japanese-gothic.ttf
// alternative) change no caption drawn today. Mincho and rounded names fall back on the
// gothic list when none of theirs is installed.
constexpr std::array<std::string_view, 5> kGothicFamilies{
    "IPAGothic", "IPAPGothic", "IPAexGothic", "BIZ UDGothic", "Noto Sans CJK JP"};
constexpr std::array<std::string_view, 5> kMinchoFamilies{
    "IPAexMincho", "IPAMincho", "IPAPMincho", "BIZ UDMincho", "Noto Serif CJK JP"};
constexpr std::array<std::string_view, 1> kRoundedFamilies{"MotoyaLMaru"};

bool contains(const std::string& loose, std::string_view part) {
  return loose.find(part) != std::string::npos;
}

}  // namespace

const FaceAlias* findFaceAlias(std::string_view faceName) {
  const std::string loose = looseForm(faceName);
  for (const Entry& e : kEntries) {
    if (e.match == Match::Exact ? sameName(e.name, faceName)
                                : loose.starts_with(looseForm(e.name)))
      return &e.alias;
  }
  return nullptr;
}

FaceClass faceClassOf(std::string_view faceName) {
  const std::string loose = looseForm(faceName);
  // "Sans Serif" and サンセリフ are gothic names.
  const bool serif = (contains(loose, "serif") && !contains(loose, "sans")) ||
                     (contains(loose, "セリフ") && !contains(loose, "サンセリフ"));
  if (contains(loose, "明朝") || contains(loose, "mincho") || serif) return FaceClass::Mincho;
  if (contains(loose, "丸") || contains(loose, "maru") || contains(loose, "rounded"))
    return FaceClass::Rounded;
  return FaceClass::Gothic;
}

std::span<const std::string_view> classFamilies(FaceClass faceClass) {
  switch (faceClass) {
    case FaceClass::Mincho:
      return kMinchoFamilies;
    case FaceClass::Rounded:
      return kRoundedFamilies;
    case FaceClass::Gothic:
      break;
  }
  return kGothicFamilies;
}

}  // namespace kov
