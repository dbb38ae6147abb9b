/*
 * Parses kovanta-batch's arguments in one pass, with a Parser that walks the vector by index.
 * Anything not starting with '-', and anything after "--", is collected as a folder or photo name.
 * Every other argument goes to option(), which may take the following argument as its value.
 * fail() keeps only the first error, and the loop stops at it. After the pass, run() checks which
 * options go together and chooses between the two-folder form and the --output form with named
 * photos.
 */
#include "cli/options.h"

#include <charconv>
#include <string_view>

#include "batch/photo_run.h"

namespace kov {

namespace {

// Accepts only a whole, in-range decimal. "4" gives 4, while "", "4x", "+4" or an overflowing
// number give nullopt: from_chars reports overflow through ec, and ptr != end rejects any trailing
// characters.
std::optional<int> parseInt(std::string_view text, int min, int max) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
    return std::nullopt;
  return value;
}

// Maps one letter of either case to 0..3, so "C" or "c" gives 2; a longer text or a letter outside
// A..D gives nullopt.
std::optional<int> parseBlur(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  const char c = text[0];
  if (c >= 'A' && c <= 'D') return c - 'A';
  if (c >= 'a' && c <= 'd') return c - 'a';
  return std::nullopt;
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : m_args(args) {}

  ParsedCommandLine run() {
    std::vector<std::string> folders;
    bool optionsEnded = false;
    // Stops at the first error, so the arguments after it are neither read nor checked.
    while (m_next < m_args.size() && m_result.error.empty()) {
      const std::string& arg = m_args[m_next++];
      // A lone "-" is shorter than two characters, so it is taken as a name, not as an option.
      if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
        folders.push_back(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else {
        option(arg);
      }
    }
    // --help and --version skip every combination check below, so they work even when folders are
    // missing.
    if (!m_result.error.empty() || m_result.options.help || m_result.options.version)
      return m_result;
    BatchOptions& o = m_result.options;
    // --check-frame takes no folders and skips the remaining checks.
    if (o.checkFrame) {
      if (!folders.empty())
        fail("--check-frame はフォルダを取りません (--check-frame takes no folders)");
      return m_result;
    }
    // All of these checks run, but fail() keeps only the first message.
    if (o.overwrite && o.update)
      fail(
          "--overwrite と --update は一緒に指定できません (--overwrite and --update do not go "
          "together)");
    if (o.nulSeparated && o.filesFrom.empty())
      fail("-0 は --files-from の一覧のためのものです (-0 goes with --files-from)");
    // Once --output is given, every positional argument is a photo. Without it, exactly two
    // non-empty folders are needed, in the order PHOTO_FOLDER, OUTPUT_FOLDER.
    if (m_outputGiven) {
      namedPhotos(std::move(folders));
    } else if (!o.filesFrom.empty() || !o.base.empty()) {
      fail(
          "--files-from と --base には --output 出力フォルダが必要です (--files-from and --base "
          "need --output OUTPUT_FOLDER)");
    } else if (folders.size() != 2) {
      fail(
          "写真フォルダと出力フォルダを指定して下さい (PHOTO_FOLDER and OUTPUT_FOLDER are needed)");
    } else if (folders[0].empty() || folders[1].empty()) {
      fail("フォルダ名が空です (a folder name is empty)");
    } else {
      o.photoFolder = folders[0];
      o.outputFolder = folders[1];
    }
    return m_result;
  }

 private:
  // kovanta-batch --output OUTPUT_FOLDER [PHOTO...] [--files-from FILE]: every argument a photo.
  void namedPhotos(std::vector<std::string> names) {
    BatchOptions& o = m_result.options;
    // Every name is checked, and fail() keeps the first message.
    for (const std::string& name : names)
      if (name.empty()) fail("写真の名前が空です (a photo name is empty)");
    // An empty list of names is accepted only together with --files-from.
    if (names.empty() && o.filesFrom.empty())
      fail(
          "写真か --files-from の一覧を指定して下さい (PHOTO files or --files-from FILE are "
          "needed)");
    // It would search nothing: the photos are named.
    if (o.subfolders)
      fail(
          "--subfolders は写真フォルダを探すときのものです (--subfolders goes with "
          "PHOTO_FOLDER)");
    o.photoNames = std::move(names);
  }

  // The first error stays; later calls leave it in place, so the message names the earliest
  // problem.
  void fail(std::string message) {
    if (m_result.error.empty()) m_result.error = std::move(message);
  }

  // The value of an option: after "=", glued to a short option, or the next argument.
  std::optional<std::string> value(const std::string& name, std::optional<std::string> inline_) {
    // An inline value is taken even when it is empty: "--title=" sets an empty caption, while a
    // bare "--title" as the last argument is an error.
    if (inline_) return inline_;
    // Otherwise the next argument is taken whatever it looks like, so "--title -x" sets the
    // caption to "-x".
    if (m_next < m_args.size()) return m_args[m_next++];
    fail(name + " には値が必要です (" + name + " needs a value)");
    return std::nullopt;
  }

  void option(const std::string& arg) {
    std::string name = arg;
    std::optional<std::string> inline_;
    // Only long options split at "=": "--quality=80" gives the name "--quality" and the value
    // "80".
    if (arg.rfind("--", 0) == 0) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        inline_ = arg.substr(eq + 1);
      }
    } else if (arg.size() > 2) {  // -j4
      name = arg.substr(0, 2);
      inline_ = arg.substr(2);
    }
    BatchOptions& o = m_result.options;
    const auto flag = [&](bool& target) {
      if (inline_) fail(name + " は値を取りません (" + name + " takes no value)");
      target = true;
    };
    const auto text = [&](std::optional<std::string>& target) {
      if (auto v = value(name, inline_)) target = std::move(*v);
    };
    // A value that fails to parse leaves target empty and records an error that quotes the value.
    const auto number = [&](std::optional<int>& target, int min, int max, const char* what) {
      const std::optional<std::string> v = value(name, inline_);
      if (!v) return;
      target = parseInt(*v, min, max);
      if (!target) fail(name + ": " + what + " (" + *v + ")");
    };

    if (name == "-h" || name == "--help") {
      flag(o.help);
    } else if (name == "--version") {
      flag(o.version);
    } else if (name == "--frame") {
      std::optional<std::string> path;
      text(path);
      if (path && path->empty()) fail("--frame: 枠ファイル名が空です (empty frame file name)");
      if (path) o.framePath = *path;
    } else if (name == "--subfolders") {
      flag(o.subfolders);
    } else if (name == "--no-hq") {
      flag(o.noHighQuality);
    } else if (name == "--sharpen") {
      flag(o.sharpen);
    } else if (name == "--overwrite") {
      flag(o.overwrite);
    } else if (name == "--update") {
      flag(o.update);
    } else if (name == "--keep-gps") {
      flag(o.keepGpsPosition);
    } else if (name == "--no-metadata") {
      flag(o.noMetadata);
    } else if (name == "--all-jpeg") {
      flag(o.allJpegNames);
    } else if (name == "--names" || name == "--names-key") {
      std::optional<std::string> v;
      text(v);
      if (v && v->empty()) fail(name + ": 空です (empty)");
      // The two options share their checks, and the name picks the field.
      if (v) (name == "--names" ? o.names : o.namesKey) = *v;
    } else if (name == "--quality") {
      number(o.quality, 0, 100, "画質は0から100です (quality is 0 to 100)");
    } else if (name == "--blur") {
      const std::optional<std::string> v = value(name, inline_);
      if (!v) return;
      o.blur = parseBlur(*v);
      if (!o.blur) fail("--blur: A, B, C, D のどれかです (one of A, B, C, D) (" + *v + ")");
    } else if (name == "--title") {
      // The three captions go to fixed slots 0, 1 and 2, in the order Title, Date, Other.
      text(o.captions[0]);
    } else if (name == "--date") {
      text(o.captions[1]);
    } else if (name == "--other") {
      text(o.captions[2]);
    } else if (name == "-j" || name == "--jobs") {
      std::optional<int> jobs;
      number(jobs, 1, kMaxWorkers, "1から256までの数です (a number from 1 to 256)");
      // o.jobs keeps its 0 default (one per core) unless a valid number is given.
      if (jobs) o.jobs = *jobs;
    } else if (name == "--memory") {
      std::optional<int> megabytes;
      number(megabytes, 1, 16 * 1024 * 1024, "メガバイト数です (a number of megabytes)");
      if (megabytes) o.memoryMegabytes = *megabytes;
    } else if (name == "--output" || name == "--files-from" || name == "--base") {
      std::optional<std::string> v;
      text(v);
      // An empty value records an error; the parse then ends with that error, whatever is stored
      // below.
      if (v && v->empty()) fail(name + ": 空です (empty)");
      if (!v) return;
      if (name == "--output") {
        o.outputFolder = *v;
        // m_outputGiven, not a non-empty outputFolder, is what switches run() to the named-photo
        // form.
        m_outputGiven = true;
      } else {
        (name == "--files-from" ? o.filesFrom : o.base) = *v;
      }
    } else if (name == "-0") {
      flag(o.nulSeparated);
    } else if (name == "--shard") {
      const std::optional<std::string> v = value(name, inline_);
      if (!v) return;
      // parseShard decides which values are valid; a nullopt is reported with the value as given.
      o.shard = parseShard(*v);
      if (!o.shard)
        fail("--shard: K/N で 1 <= K <= N <= " + std::to_string(kMaxShards) +
             " の整数です (K/N, whole numbers with 1 <= K <= N <= " + std::to_string(kMaxShards) +
             ") (" + *v + ")");
    } else if (name == "--json") {
      flag(o.json);
    } else if (name == "--dry-run") {
      flag(o.dryRun);
    } else if (name == "--check-frame") {
      text(o.checkFrame);
      if (o.checkFrame && o.checkFrame->empty())
        fail("--check-frame: 枠ファイル名が空です (empty frame file name)");
    } else {
      // The whole argument is quoted, value included, e.g. "--colour=red".
      fail("不明なオプションです (unknown option): " + arg);
    }
  }

  // Only a reference is held, so the vector must outlive the Parser; parseCommandLine uses the
  // Parser within one expression.
  const std::vector<std::string>& m_args;
  // Index of the next argument to read; value() advances it when it takes the following argument.
  std::size_t m_next = 0;
  bool m_outputGiven = false;
  ParsedCommandLine m_result;
};

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  // A fresh Parser is made for each call, so no state carries over from one command line to the
  // next.
  return Parser(args).run();
}

}  // namespace kov
