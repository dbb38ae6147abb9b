/*
 * Tests NameList, a photo roster built from raw bytes by fromBytes or from a path by load. It
 * takes UTF-8 (with or without a byte order mark) or CP932, splits the text as CSV with quoted
 * fields, and picks a key column by a given name or by default names. Lookups then go photo name →
 * row → column value, with extensions and ASCII case ignored. A text that cannot be used is
 * refused, and a Japanese reason is written into the caller's string. The small helpers turn those
 * out-parameters and optionals into test expectations.
 */
#include "textdata/name_list.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "system/file_util.h"
#include "textdata/cp932.h"

#include "support/temp_dir.h"

namespace kov {
namespace {

// Converts UTF-8 test text to CP932 bytes. A text CP932 cannot hold is recorded as a failure and
// gives an empty string, so the test goes on.
std::string cp932(std::string_view utf8) {
  const std::optional<std::string> bytes = utf8ToCp932(utf8);
  EXPECT_TRUE(bytes) << utf8;
  return bytes.value_or("");
}

NameList listOf(std::string_view bytes, std::string_view key = {}) {
  std::string why;
  std::optional<NameList> list = NameList::fromBytes(bytes, key, why);
  EXPECT_TRUE(list) << why;
  // On refusal the failure is already recorded; a one-row list parsed from fixed text is returned
  // so the caller still has a NameList to query.
  return list ? std::move(*list) : *NameList::fromBytes("file\nx", {}, why);
}

// Expects fromBytes to refuse the bytes and returns the reason it wrote.
std::string whyRefused(std::string_view bytes, std::string_view key = {}) {
  std::string why;
  EXPECT_FALSE(NameList::fromBytes(bytes, key, why));
  return why;
}

std::optional<std::string> valueOf(const NameList& list, std::string_view photo,
                                   std::string_view column) {
  const auto value = list.value(photo, column);
  // Builds an owned std::string from the found value so it compares directly with optional<string>
  // expectations.
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

TEST(NameList, ReadsACp932FileAsASpreadsheetSavesIt) {
  // Quoted fields hold commas, doubled quotes and line breaks; blanks around the header's
  // names do not count.
  const std::string csv = cp932(
      "ファイル名 , 氏名,組\r\n"
      "IMG_0001.JPG,\"山田, 太郎\",1年\"A\"組\r\n"
      "IMG_0002.JPG,\"佐藤 \"\"ハナ\"\" 花子\",2組\r\n"
      "IMG_0003.JPG,\"鈴木\r\n一郎\",\"3組\"\r\n");
  test::TempDir dir;
  dir.write("名簿.csv", csv);
  std::string why;
  // An empty key means the key column is chosen by the default names.
  const std::optional<NameList> list = NameList::load(dir.file("名簿.csv"), {}, why);
  ASSERT_TRUE(list) << why;
  EXPECT_EQ(list->path(), dir.file("名簿.csv"));
  EXPECT_EQ(list->columns(), (std::vector<std::string>{"ファイル名", "氏名", "組"}));
  EXPECT_EQ(list->rowCount(), 3u);
  EXPECT_EQ(valueOf(*list, "IMG_0001.JPG", "氏名"), "山田, 太郎");
  EXPECT_EQ(valueOf(*list, "IMG_0001.JPG", "組"), "1年\"A\"組");  // a quote inside is kept
  EXPECT_EQ(valueOf(*list, "IMG_0002.JPG", "氏名"), "佐藤 \"ハナ\" 花子");
  // The CRLF inside the quoted field is kept byte for byte, not turned into a single line feed.
  EXPECT_EQ(valueOf(*list, "IMG_0003.JPG", "氏名"), "鈴木\r\n一郎");
  EXPECT_EQ(valueOf(*list, "IMG_0003.JPG", "組"), "3組");
  // The asked column name is trimmed too, so " 組 " finds the column 組.
  EXPECT_EQ(valueOf(*list, "IMG_0003.JPG", " 組 "), "3組");
}

// The same two-row table in six byte forms must give the same rows: encoding, byte order mark,
// line end style, a missing final line end and blank lines do not change what is read.
TEST(NameList, UnicodeAndEveryLineEndReadAlike) {
  const std::string text = "ファイル名,氏名\nIMG_0001.JPG,山田 太郎\nIMG_0002.JPG,\"佐藤\n花子\"\n";
  const auto withEnds = [&](std::string_view end) {
    std::string out;
    // Replaces each LF with the given line end, e.g. "\r\n" for CRLF or "\r" for CR.
    for (const char c : text) c == '\n' ? out += end : out += c;
    return out;
  };
  const std::pair<const char*, std::string> files[] = {
      {"UTF-8, LF", text},
      {"UTF-8 with BOM, CRLF", std::string(kUtf8Bom) + withEnds("\r\n")},
      {"UTF-8 with BOM, CR", std::string(kUtf8Bom) + withEnds("\r")},
      {"CP932, CRLF", cp932(withEnds("\r\n"))},
      {"no line end after the last row", text.substr(0, text.size() - 1)},
      {"blank lines", "\n\n" + withEnds("\n\n")},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const NameList list = listOf(bytes);
    EXPECT_EQ(list.rowCount(), 2u);
    EXPECT_EQ(valueOf(list, "IMG_0001.JPG", "氏名"), "山田 太郎");
    // Only the ends are checked because the line break inside the quoted name follows each file's
    // own line end.
    EXPECT_TRUE(list.value("IMG_0002.JPG", "氏名")->starts_with("佐藤"));
    EXPECT_TRUE(list.value("IMG_0002.JPG", "氏名")->ends_with("花子"));
  }
}

TEST(NameList, ShortRowsHaveEmptyValuesAndExtraFieldsAreIgnored) {
  // Row a.jpg has one field against three header names, so name and class read as empty. Row b.jpg
  // has four fields, and the fourth is dropped because no header name covers it.
  const NameList list = listOf("file,name,class\na.jpg\nb.jpg,B,,surplus\n");
  EXPECT_EQ(valueOf(list, "a.jpg", "name"), "");
  EXPECT_EQ(valueOf(list, "a.jpg", "class"), "");
  EXPECT_EQ(valueOf(list, "b.jpg", "name"), "B");
  EXPECT_EQ(valueOf(list, "b.jpg", "class"), "");
  EXPECT_FALSE(list.hasColumn("surplus"));
  EXPECT_EQ(list.value("b.jpg", "surplus"), std::nullopt);
}

TEST(NameList, TheKeyColumnIsTheOneNamedElseTheDefaultNames) {
  const std::string csv = "番号,File,ファイル名,氏名\n7,a.jpg,b.jpg,Aoi\n";
  EXPECT_EQ(valueOf(listOf(csv), "b.jpg", "氏名"), "Aoi");  // ファイル名 comes before file
  // a.jpg sits in the File column, which is not the key once ファイル名 is present, so no row matches.
  EXPECT_EQ(valueOf(listOf(csv), "a.jpg", "氏名"), std::nullopt);
  EXPECT_EQ(valueOf(listOf("番号,File,氏名\n7,a.jpg,Aoi\n"), "a.jpg", "氏名"), "Aoi");
  // The key is trimmed to 番号, and the photo 7.jpg matches the key value 7 because the extension is
  // ignored.
  EXPECT_EQ(valueOf(listOf(csv, " 番号 "), "7.jpg", "氏名"), "Aoi");
  // The key argument is compared without ASCII case, so FILE selects the column File.
  EXPECT_EQ(valueOf(listOf(csv, "FILE"), "a.jpg", "氏名"), "Aoi");

  // With no key given and no default-named column, the refusal names the column it looked for.
  EXPECT_EQ(whyRefused("番号,氏名\n7,Aoi\n"), "名簿に列「ファイル名」がありません。");
  EXPECT_EQ(whyRefused(csv, "写真"), "名簿に列「写真」がありません。");
  // hasColumn also ignores ASCII case: "file" finds the header File.
  EXPECT_TRUE(listOf(csv).hasColumn("file"));
  EXPECT_TRUE(listOf(csv).hasColumn("氏名"));
  EXPECT_FALSE(listOf(csv).hasColumn("組"));
}

TEST(NameList, PhotosMatchWithoutExtensionAndAsciiCase) {
  const NameList list = listOf(
      "ファイル名,氏名\n"
      "IMG_0001.JPG,first\n"
      "img_0001.jpeg,second\n"  // the same photo again: the first row wins
      "IMG_0002,no extension\n"
      "2024.03.14 運動会,dotted name\n"
      "  DSC_7.JPG  ,blanks around\n"
      ",no name\n"
      "Ａ.jpg,full width\n");
  // Each photo name, and the 氏名 value its lookup must find or nullopt.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"IMG_0001.JPG", "first"},
      {"img_0001", "first"},
      {"Img_0001.tif", "first"},
      {"IMG_0002.JPG", "no extension"},
      {"iMg_0002", "no extension"},
      {"2024.03.14 運動会.jpg", "dotted name"},
      {"dsc_7.jpg", "blanks around"},
      {"Ａ.JPG", "full width"},
      {"ａ.jpg", std::nullopt},  // only ASCII case is ignored
      {"IMG_0003.JPG", std::nullopt},
      {"IMG_00011.JPG", std::nullopt},
      {"IMG_000.JPG", std::nullopt},
      {".jpg", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [photo, name] : cases) {
    SCOPED_TRACE(photo);
    EXPECT_EQ(valueOf(list, photo, "氏名"), name);
    // contains must agree with value: true exactly when a row is found.
    EXPECT_EQ(list.contains(photo), name.has_value());
  }
  EXPECT_EQ(list.value("IMG_0001.JPG", "組"), std::nullopt);  // no such column
}

// Names with several dots are told apart by all but their extension, never by the text before
// the first dot: two children photographed on one day must not share one child's row.
TEST(NameList, NamesWithSeveralDotsHaveTheirOwnRows) {
  const NameList list = listOf(
      "ファイル名,氏名\n2025.03.14 山田.jpg,山田 太郎\n2025.03.14 佐藤.jpg,佐藤 花子\n");
  // Each full name minus its extension keys its own row, so the shared date before the first dot
  // does not merge them.
  EXPECT_EQ(valueOf(list, "2025.03.14 山田.jpg", "氏名"), "山田 太郎");
  EXPECT_EQ(valueOf(list, "2025.03.14 佐藤.jpg", "氏名"), "佐藤 花子");
  EXPECT_EQ(valueOf(list, "2025.03.14 鈴木.jpg", "氏名"), std::nullopt);
  // "2025" is only the text before the first dot, so it does not match any row.
  EXPECT_FALSE(list.contains("2025.jpg"));
}

// Each text that is refused, and the exact reason it produces.
TEST(NameList, TextsThatAreNoListAreRefusedWithTheReason) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "名簿が空です。"},
      {std::string(kUtf8Bom) + "\r\n\r\n", "名簿が空です。"},
      {"ファイル名,氏名\r\n", "名簿が空です。"},
      {"ファイル名,氏名\nIMG_1.JPG,\"山田\n太郎\nIMG_2.JPG,佐藤\n",
       "名簿の 2 行目で始まる「\"」が閉じていません。"},
      {"file,name\na,b\n\"c\r\nd\"\r\n\"e", "名簿の 5 行目で始まる「\"」が閉じていません。"},
      // A byte that starts no character in either encoding.
      {"file,name\nIMG_1.JPG,\xFF\n",
       "名簿の文字コードが読めません。UTF-8 か Shift_JIS で保存してください。"},
      // A CP932 lead byte without its second byte.
      {"file,name\nIMG_1.JPG,\x88",
       "名簿の文字コードが読めません。UTF-8 か Shift_JIS で保存してください。"},
      // The byte order mark promises UTF-8.
      {std::string(kUtf8Bom) + cp932("file,name\nIMG_1.JPG,山田\n"),
       "名簿の文字コードが読めません。UTF-8 か Shift_JIS で保存してください。"},
  };
  for (const auto& [bytes, why] : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(whyRefused(bytes), why);
  }
}

// A FIFO, a folder and a missing path must each fail at once with an open error. None of them may
// block waiting for data.
TEST(NameList, OnlyARegularFileIsReadAndNeverWaitedFor) {
  test::TempDir dir;
  const std::string fifo = dir.file("names.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {fifo, readErrorText(kNotRegularFile)},
      {dir.path(), readErrorText(EISDIR)},
      {dir.file("missing.csv"), readErrorText(ENOENT)},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    // load runs on its own thread so that a call stuck opening the FIFO shows up as a timeout
    // instead of hanging the whole test binary.
    auto answer = std::async(std::launch::async, [path = path] {
      std::string why;
      const bool loaded = NameList::load(path, {}, why).has_value();
      return std::pair{loaded, why};
    });
    if (answer.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
      ADD_FAILURE() << "still waiting after 30 s";
      // A reader blocked opening a FIFO waits for a writer, and a non-blocking open of the write
      // end is enough to wake it.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets it go
      answer.wait();
      if (writer >= 0) ::close(writer);
      continue;
    }
    const auto [loaded, why] = answer.get();
    EXPECT_FALSE(loaded);
    // The reason is a fixed prefix followed by the same text readErrorText gives for that error
    // code.
    EXPECT_EQ(why, "ファイルを開けません。" + reason);
  }
}

}  // namespace
}  // namespace kov
