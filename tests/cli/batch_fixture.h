#pragma once
// kovanta-batch run as a separate process by the tests: starting it, the photos it is given and
// what it wrote.

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "system/build_info.h"

#include "support/temp_dir.h"

namespace kov {

inline const std::string kExe = KOVANTA_BATCH_EXE;
inline const std::string kExeFolder = std::filesystem::path(kExe).parent_path().string();

struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::vector<char*> argvOf(const std::string& exe, std::vector<std::string>& args);

// kovanta-batch started with `args`, its standard output into `stdoutPath` and its standard
// error on a pipe whose reading end goes to `errFd`; its pid, or 0 when it did not start.
// With `full`, the pipe is full before it starts: its first line to standard error blocks it
// until that end is read.
pid_t spawnWithErrorPipe(std::vector<std::string> args, const std::string& stdoutPath, int& errFd,
                         bool full = false);

constexpr std::chrono::milliseconds kNoHang = std::chrono::minutes(5);
// What has to be done at once (a refusal, an end on a signal) still ends within this, however
// loaded the machine: it catches a hang, it is no speed target.
constexpr std::chrono::milliseconds kPromptly = std::chrono::seconds(30);
// The status of a program that was still running after its time.
constexpr int kTimedOut = -2;

// The exit status, 128 + the signal for one ended by a signal; a program still running after
// `limit` is killed and counts as kTimedOut, so that a hang fails a test instead of holding it.
int waitFor(pid_t pid, std::chrono::milliseconds limit = kNoHang);

// Runs the program with standard output and error caught (standard error is no terminal),
// in this process's environment or the one given; standard input is empty.
ProcessResult run(std::vector<std::string> args, const std::string& exe = kExe,
                  std::vector<std::string> env = {}, std::chrono::milliseconds limit = kNoHang);
// The same with `input` on standard input.
ProcessResult runWithInput(std::vector<std::string> args, const std::string& input);

// A command line refused at once, before any photo: exit 2, nothing on standard output, and
// `says` on standard error.
void expectRefused(std::vector<std::string> args, const std::string& says);

// The outcome line of a run that was not interrupted.
std::string outcome(int saved, int errors, int skipped);

// A colour ramp that differs from photo to photo.
void writePhoto(const std::string& path, int w, int h, int seed = 0);

// Every file under `folder`, relative to it.
std::set<std::string> filesUnder(const std::string& folder);
// The bytes of every file under a folder, by relative name.
std::map<std::string, std::string> outputsOf(const std::string& outFolder);

// A JPEG file's bytes without its COM markers (the fingerprint of what made it): the output of
// a photo under another name or with another time, to compare with.
std::string withoutComments(const std::string& jpeg);

// A whole, undamaged JPEG of the given size.
::testing::AssertionResult wholeJpeg(const std::string& path, int w, int h);

// "p7.jpg" for ("p", 7).
std::string numbered(std::string prefix, int i);

// The default frame: 1051 x 1500.
constexpr int kFrameW = 1051, kFrameH = 1500;

class KovantaBatch : public ::testing::Test {
 protected:
  std::string photos() const { return dir.file("photos"); }
  std::string out() const { return dir.file("out"); }
  std::string photo(const std::string& name) const { return dir.file("photos/" + name); }
  // The program installed under dir/prefix, with the frames shipped where the package puts
  // them: the executable's path and the shipped frame folder.
  std::pair<std::string, std::string> installedCopy() {
    namespace fs = std::filesystem;
    const std::string exe = dir.file("prefix/bin/kovanta-batch");
    const std::string shipped = (fs::path(dir.file("prefix/bin")) / kShippedFramesFromExecutable)
                                    .lexically_normal()
                                    .string();
    fs::create_directories(fs::path(shipped).parent_path());
    fs::copy(kExeFolder + "/Frame", shipped);
    fs::create_directories(dir.file("prefix/bin"));
    fs::copy_file(kExe, exe);
    return {exe, shipped};
  }

  test::TempDir dir;
};

}  // namespace kov
