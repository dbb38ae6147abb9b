/*
 * Starts the program under test as a child process through posix_spawn and collects what it leaves
 * behind. argvOf builds the null-terminated argument array that every spawn here uses. runReading
 * redirects standard input, output and error to files in a TempDir of its own, waits through
 * waitFor and then reads both output files back; run and runWithInput differ only in which file
 * feeds standard input. spawnWithErrorPipe instead hands the caller the reading end of a pipe on
 * standard error, so a test can watch progress, send signals and then collect the child with
 * waitFor. The remaining helpers write test photos and inspect output folders and JPEG bytes.
 */
#include "cli/batch_fixture.h"

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "batch/batch_driver.h"
#include "imagefiles/jpeg_codec.h"
#include "system/file_util.h"

#include "support/temp_dir.h"

extern char** environ;

namespace kov {

namespace fs = std::filesystem;

// The pointers refer into `exe` and `args`, so both must outlive the returned vector. The
// const_cast is there because posix_spawn and execv take char* const[], and the trailing nullptr
// ends the list as both require.
std::vector<char*> argvOf(const std::string& exe, std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

pid_t spawnWithErrorPipe(std::vector<std::string> args, const std::string& stdoutPath, int& errFd,
                         bool full) {
  int errPipe[2];
  // When the pipe cannot be made, the result is 0 and errFd keeps its old value.
  if (::pipe(errPipe) != 0) return 0;
  if (full) {
    // The write end is non-blocking only while it is being filled: 4096-byte writes go in until
    // the pipe holds no more, and the write that would block fails instead of hanging this
    // process.
    const int flags = ::fcntl(errPipe[1], F_GETFL);
    ::fcntl(errPipe[1], F_SETFL, flags | O_NONBLOCK);
    const std::string filler(4096, '.');
    while (::write(errPipe[1], filler.data(), filler.size()) > 0) {
    }
    ::fcntl(errPipe[1], F_SETFL, flags);  // the program's writes block, as on any full pipe
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // dup2 gives the child's descriptor 2 the same open file description as errPipe[1], so the flags
  // set and restored above are the ones the child's writes see.
  posix_spawn_file_actions_adddup2(&files, errPipe[1], 2);
  // Closing the read end in the child leaves this process as the pipe's only reader.
  posix_spawn_file_actions_addclose(&files, errPipe[0]);
  std::vector<char*> argv = argvOf(kExe, args);
  pid_t pid = 0;
  if (posix_spawn(&pid, kExe.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&files);
  ::close(errPipe[1]);
  errFd = errPipe[0];
  return pid;
}

// Polls with WNOHANG every 5 ms rather than blocking in waitpid, so that the deadline can be
// checked between polls. A waitpid error other than EINTR gives -1.
int waitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      // The killed child is reaped, retrying on EINTR, so that no zombie is left behind.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return kTimedOut;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // For example, exit(2) gives 2, and a child ended by SIGTERM (15) gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

namespace {

ProcessResult runReading(const std::string& input, std::vector<std::string> args,
                         const std::string& exe, std::vector<std::string> env,
                         std::chrono::milliseconds limit) {
  test::TempDir io;
  const std::string out = io.file("stdout"), err = io.file("stderr");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv = argvOf(exe, args);
  pid_t pid = 0;
  ProcessResult result;
  // envp points into `env`, a by-value parameter that is still alive at the spawn. An empty `env`
  // passes this process's own environment instead.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  if (posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(),
                  env.empty() ? environ : envp.data()) == 0)
    result.status = waitFor(pid, limit);
  posix_spawn_file_actions_destroy(&files);
  // Both files are read only after waitFor has returned, once the child has ended or been killed.
  result.out = io.read("stdout");
  result.err = io.read("stderr");
  return result;
}

}  // namespace

ProcessResult run(std::vector<std::string> args, const std::string& exe,
                  std::vector<std::string> env, std::chrono::milliseconds limit) {
  return runReading("/dev/null", std::move(args), exe, std::move(env), limit);
}

void expectRefused(std::vector<std::string> args, const std::string& says) {
  // The arguments are printed before `args` is moved into run, so that failure messages can show
  // them.
  const std::string shown = ::testing::PrintToString(args);
  const ProcessResult r = run(std::move(args), kExe, {}, kPromptly);
  EXPECT_EQ(r.status, 2) << shown;
  EXPECT_EQ(r.out, "") << shown;
  EXPECT_NE(r.err.find(says), std::string::npos) << shown << "\n" << r.err;
}

ProcessResult runWithInput(std::vector<std::string> args, const std::string& input) {
  test::TempDir in;
  in.write("stdin", input);
  return runReading(in.file("stdin"), std::move(args), kExe, {}, kNoHang);
}

std::string outcome(int saved, int errors, int skipped) {
  return outcomeText(false, {saved, errors, skipped}) + "\n";
}

void writePhoto(const std::string& path, int w, int h, int seed) {
  WorkImage p(w, h);
  // For example, seed 1 at (10, 5) gives (50, 15, 105). Photos with different seeds therefore
  // differ in red and blue.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.setPixel(x, y, makeColour((x + seed * 40) % 256, (y * 3) % 256, (x + y + seed * 90) % 256));
  // Parent folders are made first, so a path such as photos/sub/inner.jpg needs no setup. The
  // ASSERT returns early from this void function when encoding fails.
  createFolders(fs::path(path).parent_path().string());
  ASSERT_EQ(writeJpegFile(path, p, 90), JpegResult::Ok) << path;
}

std::set<std::string> filesUnder(const std::string& folder) {
  std::set<std::string> files;
  std::error_code ec;
  // The error_code overloads turn a missing or unreadable folder into an empty or partial set
  // instead of an exception. Iteration stops at the first error.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (!it->is_directory()) files.insert(fs::relative(it->path(), folder).string());
  return files;
}

std::string withoutComments(const std::string& jpeg) {
  // The first two bytes, the start-of-image marker, are copied without being checked.
  std::string kept = jpeg.substr(0, 2);
  std::size_t at = 2;
  // Marker segments up to the first scan; the rest as it is.
  while (at + 4 <= jpeg.size() && std::uint8_t(jpeg[at]) == 0xFF) {
    const std::uint8_t marker = std::uint8_t(jpeg[at + 1]);
    // The two-byte big-endian length counts itself but not the marker, so a segment spans 2 +
    // length bytes. An APP0 segment with length 0x0010 takes 18 bytes and moves `at` from 2 to 20.
    const std::size_t length = std::uint8_t(jpeg[at + 2]) << 8 | std::uint8_t(jpeg[at + 3]);
    // 0xDA, the start-of-scan marker, ends the walk.
    if (marker == 0xDA) break;
    // 0xFE comment segments are dropped; every other segment is copied with its marker and length.
    if (marker != 0xFE) kept += jpeg.substr(at, 2 + length);
    at += 2 + length;
  }
  // std::min keeps substr within range when the last length ran past the end of the data.
  return kept + jpeg.substr(std::min(at, jpeg.size()));
}

::testing::AssertionResult wholeJpeg(const std::string& path, int w, int h) {
  WorkImage image;
  JpegInfo info;
  if (decodeJpegFile(path, image, &info) != JpegResult::Ok)
    return ::testing::AssertionFailure() << path << " does not decode";
  if (info.warned) return ::testing::AssertionFailure() << path << " is damaged";
  if (image.width() != w || image.height() != h)
    return ::testing::AssertionFailure()
           << path << " is " << image.width() << "x" << image.height();
  return ::testing::AssertionSuccess();
}

std::string numbered(std::string prefix, int i) {
  return prefix.append(std::to_string(i)).append(".jpg");
}

std::map<std::string, std::string> outputsOf(const std::string& outFolder) {
  std::map<std::string, std::string> bytes;
  for (const std::string& name : filesUnder(outFolder))
    bytes[name] = *readFileBytes(outFolder + "/" + name);
  return bytes;
}

}  // namespace kov
