#pragma once
// The command line of kovanta-batch.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/shard.h"

namespace kov {

constexpr int kExitOk = 0;  // no photo failed (or the frame check passed)
constexpr int kExitFailed =
    1;                         // a photo failed, the run was interrupted, or the frame was rejected
constexpr int kExitUsage = 2;  // a usage, folder or frame problem: nothing was processed

struct BatchOptions {
  std::string photoFolder;   // empty when the photos are named one by one
  std::string outputFolder;  // the second folder, or --output's
  // The photos named one by one (with --output): on the command line and in --files-from.
  std::vector<std::string> photoNames;
  std::string filesFrom;      // a file of photo names; "-": standard input
  bool nulSeparated = false;  // -0: its names end in NUL instead of a line break
  std::string base;           // named photos' outputs keep their paths below it; empty: own name
  std::optional<Shard> shard;
  bool json = false;      // a JSON line per photo and for the run on standard output
  bool dryRun = false;    // only say what the run would do with each photo
  std::string framePath;  // empty: frame001.ini in the program's frame folder
  bool subfolders = false;
  bool noHighQuality = false;
  bool sharpen = false;
  std::optional<int> quality;                          // 0..100
  std::optional<int> blur;                             // 0..3 for A..D
  std::array<std::optional<std::string>, 3> captions;  // Title, Date, Other
  bool overwrite = false;
  bool update = false;  // an existing output is remade only when its fingerprint differs
  bool keepGpsPosition = false;  // the photos' GPS position stays in the outputs' EXIF
  bool noMetadata = false;       // the outputs carry no EXIF at all
  bool allJpegNames = false;     // *.jpeg and *.jpe are photos too
  std::string names;             // the captions' name list (CSV); empty: kov.ini's, if any
  std::string namesKey;          // its column of file names; empty: ファイル名 or file
  int jobs = 0;  // 0: one per core
  int memoryMegabytes = 0;  // for the photos in progress together; 0: from the available memory
  std::optional<std::string> checkFrame;
  bool help = false;
  bool version = false;
};

struct ParsedCommandLine {
  BatchOptions options;
  std::string error;  // empty when the command line is usable
};

// The arguments after the program name. Options may come before, between or
// after the two folders (or the photos), as "--name value" or "--name=value"; "--" ends them.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

// The --help text, in Japanese and English.
std::string usageText();
// The --version line.
std::string versionText();

}  // namespace kov
