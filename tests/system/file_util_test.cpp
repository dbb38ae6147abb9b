#include "system/file_util.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "system/file_claim.h"

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

TEST(FileUtil, ExistsAndFolders) {
  test::TempDir dir;
  dir.write("a.txt", "x");
  EXPECT_TRUE(fileExists(dir.file("a.txt")));
  EXPECT_FALSE(folderExists(dir.file("a.txt")));
  EXPECT_FALSE(fileExists(dir.path()));
  EXPECT_TRUE(folderExists(dir.path()));
  EXPECT_FALSE(fileExists(dir.file("missing")));
  EXPECT_FALSE(fileExists(""));

  const std::string deep = dir.file("写真/2026/運動会");
  EXPECT_TRUE(createFolders(deep));
  EXPECT_TRUE(folderExists(deep));
  EXPECT_TRUE(createFolders(deep));                    // already there
  EXPECT_FALSE(createFolders(dir.file("a.txt/sub")));  // a file in the way
}

TEST(FileUtil, AtomicWriteReplacesWholeOrNothing) {
  test::TempDir dir;
  const std::string path = dir.file("kov.ini");
  ASSERT_TRUE(writeFileAtomic(path, "old"));
  ASSERT_TRUE(writeFileAtomic(path, std::string(100000, 'n')));
  EXPECT_EQ(dir.read("kov.ini"), std::string(100000, 'n'));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary file is left";
  EXPECT_FALSE(writeFileAtomic(dir.file("no/such/folder/x"), "data"));
  EXPECT_EQ(fileErrorText(errno), "フォルダがありません。");
  EXPECT_FALSE(writeFileAtomic(dir.path(), "a folder is not replaced"));
  EXPECT_EQ(fileErrorText(errno), "同じ名前のフォルダがあります。");
  EXPECT_TRUE(folderExists(dir.path()));
  {
    const test::FileSizeLimit diskFull(8);  // fails in the middle of writing
    EXPECT_FALSE(writeFileAtomic(path, "more than eight bytes"));
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_EQ(dir.read("kov.ini"), std::string(100000, 'n'));
}

TEST(FileUtil, ReadsWholeFilesOrNothing) {
  test::TempDir dir;
  dir.write("b.bin", std::string("a\0b", 3));
  EXPECT_EQ(readFileBytes(dir.file("b.bin")), std::string("a\0b", 3));
  EXPECT_EQ(readFileBytes(dir.file("none")), std::nullopt);
  EXPECT_EQ(readFileBytes(dir.path()), std::nullopt);

  // The buffer reader: any size (huge pages past 4 MB), errors named.
  std::string large(5 << 20, 'x');
  for (std::size_t i = 0; i < large.size(); i += 4093) large[i] = char(i);
  dir.write("large.bin", large);
  dir.write("empty.bin", "");
  for (const auto& [path, bytes] :
       {std::pair{dir.file("b.bin"), std::string("a\0b", 3)},
        std::pair{dir.file("large.bin"), large}, std::pair{dir.file("empty.bin"), std::string()}}) {
    const std::optional<FileBytes> file = readFileBuffer(path);
    ASSERT_TRUE(file) << path;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(file->data.get()), file->size), bytes);
  }
  EXPECT_EQ(readFileBuffer(dir.file("none")), std::nullopt);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(readFileBuffer(dir.path()), std::nullopt);
  EXPECT_EQ(errno, EISDIR);
}

// A FIFO without a writer, a device or a folder where a file is expected is refused at once,
// never waited for; a small file's reader refuses what is larger than its limit.
TEST(FileUtil, OnlyRegularFilesAreReadAndNeverWaitedFor) {
  test::TempDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  using Reader = std::function<bool(const std::string&)>;
  const std::pair<const char*, Reader> readers[] = {
      {"bytes", [](const std::string& p) { return readFileBytes(p).has_value(); }},
      {"buffer", [](const std::string& p) { return readFileBuffer(p).has_value(); }},
      {"small", [](const std::string& p) { return readSmallFile(p, 1 << 20).has_value(); }},
  };
  for (const auto& [name, read] : readers) {
    const std::pair<std::string, int> refusals[] = {
        {fifo, kNotRegularFile}, {"/dev/zero", kNotRegularFile}, {"/dev/null", kNotRegularFile},
        {dir.path(), EISDIR}};
    for (const auto& [path, why] : refusals) {
      SCOPED_TRACE(std::string(name) + " " + path);
      auto answer = std::async(std::launch::async, [&, read = read] {
        const bool ok = read(path);
        return std::pair{ok, errno};
      });
      if (answer.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
        ADD_FAILURE() << "still waiting after 30 s";
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets it go
        answer.wait();
        if (writer >= 0) ::close(writer);
        continue;
      }
      const auto [ok, error] = answer.get();
      EXPECT_FALSE(ok);
      EXPECT_EQ(readErrorText(error), readErrorText(why));
    }
  }

  // A sparse file of 4 GB costs nothing to make and must cost nothing to refuse.
  const std::string huge = dir.file("huge.ini");
  const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(4) << 30), 0);
  ::close(fd);
  EXPECT_EQ(readSmallFile(huge, 1 << 20), std::nullopt);
  EXPECT_EQ(readErrorText(errno), "ファイルが大きすぎます。");
  dir.write("limit.ini", std::string(1000, 'k'));
  EXPECT_EQ(readSmallFile(dir.file("limit.ini"), 1000), std::string(1000, 'k'));
  EXPECT_EQ(readSmallFile(dir.file("limit.ini"), 999), std::nullopt);
}

TEST(FileUtil, PathsUseTheNativeSeparator) {
  EXPECT_TRUE(endsWithSeparator("/photos/"));
  EXPECT_FALSE(endsWithSeparator("/photos"));
  EXPECT_FALSE(endsWithSeparator(""));
  EXPECT_EQ(joinPath("/a", "b.ini"), "/a/b.ini");
  EXPECT_EQ(joinPath("/a/", "b.ini"), "/a/b.ini");
  const std::string exe = executableFolder();
  EXPECT_TRUE(endsWithSeparator(exe));
  EXPECT_TRUE(folderExists(exe));
}

// A run killed while writing must leave nothing that the next run does not clear: the file
// being written has no name, or one that a later cleaning recognises as ours and unused.
TEST(FileUtil, AKilledWriterLeavesNothingThatIsNotCleared) {
  test::TempDir dir;
  const std::string target = dir.file("photo.jpg");
  const pid_t child = ::fork();
  if (child == 0) {
    for (;;) (void)writeFileAtomic(target, std::string(32 << 20, 'x'));
  }
  ASSERT_GT(child, 0);
  ::usleep(150000);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  dir.write("old.jpg.kovanta-tmp-Ab12Cd", "left by a killed run of an earlier version");
  dir.write(".kovanta-tmp-Qw34Er", "left by a killed run");
  dir.write(".kovanta-tmp-Qw34E", "another program's");
  fs::create_directories(dir.file("sub"));
  dir.write("sub/x.jpg.kovanta-tmp-Zz99Yy", "left by a killed run");
  dir.write("x.jpg.kovanta-tmp-short", "another program's");
  dir.write("report.kovanta-tmp-Ab12Cd.txt", "another program's");
  dir.write("y.jpg.kovtmp-Ab12Cd", "another program's");
  ::mkfifo(dir.file("f.jpg.kovanta-tmp-Ff00Ff").c_str(), 0600);  // never opened to wait on it
  dir.write("busy.jpg.kovanta-tmp-Lk00Lk", "being written");
  const int busy = ::open(dir.file("busy.jpg.kovanta-tmp-Lk00Lk").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);
  const pid_t cleaner = ::fork();  // another process, as another run would be
  if (cleaner == 0) ::_exit(removeStaleTemporaryFiles(dir.path()) >= 1 ? 0 : 1);
  int status = 0;
  ::waitpid(cleaner, &status, 0);
  ::close(busy);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> left = dir.list();
  std::erase(left, "photo.jpg");  // whole when there at all
  EXPECT_EQ(left, (std::vector<std::string>{".kovanta-tmp-Qw34E", "busy.jpg.kovanta-tmp-Lk00Lk",
                                            "f.jpg.kovanta-tmp-Ff00Ff",
                                            "report.kovanta-tmp-Ab12Cd.txt", "sub",
                                            "x.jpg.kovanta-tmp-short", "y.jpg.kovtmp-Ab12Cd"}));
  // Below the folder cleaned: not its to clean.
  EXPECT_EQ(dir.list("sub"), (std::vector<std::string>{"x.jpg.kovanta-tmp-Zz99Yy"}));
  if (fileExists(target)) {
    EXPECT_EQ(dir.read("photo.jpg"), std::string(32 << 20, 'x'));
  }
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

// Every write takes the named way, as on a FAT card or an SMB share, for as long as it lives.
struct NamedTemporaryFiles {
  NamedTemporaryFiles() { allowNamelessTemporaryFiles(false); }
  ~NamedTemporaryFiles() { allowNamelessTemporaryFiles(true); }
  NamedTemporaryFiles(const NamedTemporaryFiles&) = delete;
  NamedTemporaryFiles& operator=(const NamedTemporaryFiles&) = delete;
};

// Where files cannot be nameless, the one being written is locked by its writer so that a
// cleaning leaves it, has a name the cleaning knows once its writer is gone, and is removed
// by a write that fails.
TEST(FileUtil, TheNamedTemporaryFileIsLockedRecognisedAndNeverLeftByAFailedWrite) {
  const NamedTemporaryFiles named;
  test::TempDir dir;
  const std::string target = dir.file("photo.jpg");
  // A writer held half-way: past its file size limit the kernel's signal stops it in the write.
  const pid_t writer = ::fork();
  if (writer == 0) {
    std::signal(SIGXFSZ, [](int) { ::raise(SIGSTOP); });
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(writeFileAtomic(target, std::string(1 << 20, 'x')) ? 0 : 1);
  }
  ASSERT_GT(writer, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, WUNTRACED), writer);
  ASSERT_TRUE(WIFSTOPPED(status));
  const std::vector<std::string> writing = dir.list();
  ASSERT_EQ(writing.size(), 1u);
  EXPECT_EQ(writing[0].rfind(".kovanta-tmp-", 0), 0u) << writing[0];
  EXPECT_EQ(writing[0].size(), 19u) << "of fixed length, whatever the output's name";
  EXPECT_EQ(removeStaleTemporaryFiles(dir.path()), 0) << "its writer still holds it";
  EXPECT_EQ(dir.list(), writing);
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(removeStaleTemporaryFiles(dir.path()), 1) << "a killed writer's file is stale";
  EXPECT_TRUE(dir.list().empty());

  ASSERT_TRUE(writeFileAtomic(target, "old"));
  {
    const test::FileSizeLimit diskFull(8);  // fails in the middle of writing
    EXPECT_FALSE(writeFileAtomic(target, "more than eight bytes"));
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_TRUE(folderWritable(dir.path()));
  EXPECT_EQ(dir.list(), std::vector<std::string>{"photo.jpg"}) << "nothing else is left";
  EXPECT_EQ(dir.read("photo.jpg"), "old");
}

// A filled folder never takes the place of one made meanwhile, not even an empty one.
TEST(FileUtil, RenameNoReplaceLeavesWhatIsThere) {
  test::TempDir dir;
  fs::create_directories(dir.file("filled"));
  dir.write("filled/frame001.ini", "[Frame]");
  fs::create_directories(dir.file("Frame"));
  EXPECT_FALSE(renameNoReplace(dir.file("filled"), dir.file("Frame")));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(dir.list("Frame").empty());
  EXPECT_EQ(dir.list("filled"), std::vector<std::string>{"frame001.ini"});
  dir.write("other.ini", "x");
  EXPECT_FALSE(renameNoReplace(dir.file("filled/frame001.ini"), dir.file("other.ini")));
  EXPECT_EQ(dir.read("other.ini"), "x");
  EXPECT_TRUE(renameNoReplace(dir.file("filled"), dir.file("Frame2")));
  EXPECT_EQ(dir.list("Frame2"), std::vector<std::string>{"frame001.ini"});
}

// Keeping what is there: the placing itself refuses a name that is taken, however it came to
// be taken (so also by a file that appeared after any earlier look), and leaves nothing behind.
TEST(FileUtil, AWriteThatKeepsExistingFilesNeverReplacesOne) {
  for (const bool nameless : {true, false}) {
    SCOPED_TRACE(nameless ? "nameless temporary file" : "named temporary file");
    allowNamelessTemporaryFiles(nameless);
    test::TempDir dir;
    EXPECT_TRUE(writeFileAtomic(dir.file("new.jpg"), "new", Existing::Keep));
    EXPECT_EQ(dir.read("new.jpg"), "new");

    dir.write("taken.jpg", "another run's");
    ASSERT_EQ(::symlink("nowhere", dir.file("link.jpg").c_str()), 0);  // a dangling link
    for (const char* name : {"taken.jpg", "link.jpg"}) {
      errno = 0;
      EXPECT_FALSE(writeFileAtomic(dir.file(name), "mine", Existing::Keep)) << name;
      EXPECT_EQ(errno, EEXIST) << name;
    }
    EXPECT_EQ(dir.read("taken.jpg"), "another run's");
    EXPECT_FALSE(fs::exists(dir.file("nowhere"))) << "a link is never followed";
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"link.jpg", "new.jpg", "taken.jpg"}));

    EXPECT_TRUE(writeFileAtomic(dir.file("taken.jpg"), "mine", Existing::Replace));
    EXPECT_EQ(dir.read("taken.jpg"), "mine");
  }
  allowNamelessTemporaryFiles(true);
}

// A name as long as the file system takes (255 bytes) is written, replaced and kept, whichever
// way the temporary file goes.
TEST(FileUtil, TheLongestNameIsWrittenAndReplaced) {
  const std::string name = std::string(251, 'a') + ".jpg";
  for (const bool nameless : {true, false}) {
    SCOPED_TRACE(nameless ? "nameless temporary file" : "named temporary file");
    allowNamelessTemporaryFiles(nameless);
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomic(dir.file(name), "first")) << std::strerror(errno);
    EXPECT_TRUE(writeFileAtomic(dir.file(name), "second")) << std::strerror(errno);
    EXPECT_EQ(dir.read(name), "second");
    EXPECT_FALSE(writeFileAtomic(dir.file(name), "third", Existing::Keep));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(dir.list(), std::vector<std::string>{name});
  }
  allowNamelessTemporaryFiles(true);
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

TEST(FileClaim, OneHolderAtATimeAndNothingLeftAfterIt) {
  test::TempDir dir;
  const std::string output = dir.file("out/sub/a.jpg");
  const std::string claimFile = dir.file("out/sub/.a.jpg.kovanta-claim");
  EXPECT_EQ(FileClaim::claimPathOf(output), claimFile);
  {
    FileClaim first, second;
    ASSERT_EQ(first.take(output), FileClaim::Outcome::Taken) << "its folder is made";
    EXPECT_TRUE(fileExists(claimFile));
    // Another open file, as another process has: refused while the first holds it.
    EXPECT_EQ(second.take(output), FileClaim::Outcome::HeldElsewhere);
    EXPECT_FALSE(second.held());
    FileClaim moved = std::move(first);
    EXPECT_EQ(second.take(output), FileClaim::Outcome::HeldElsewhere);
    moved.release();
    EXPECT_FALSE(fileExists(claimFile));
    EXPECT_EQ(second.take(output), FileClaim::Outcome::Taken);
  }
  EXPECT_FALSE(fileExists(claimFile)) << "released when it goes";
  // One left by a process that ended holds no lock: taken over, and the clean-up of a run's
  // folder removes it, but never one that is held.
  dir.write("out/sub/.a.jpg.kovanta-claim", "");
  FileClaim after;
  EXPECT_EQ(after.take(output), FileClaim::Outcome::Taken);
  dir.write("out/sub/.b.jpg.kovanta-claim", "");
  dir.write("out/sub/.kovanta-claim", "not a claim's name");
  EXPECT_EQ(removeStaleTemporaryFiles(dir.file("out/sub")), 1);
  EXPECT_TRUE(fileExists(claimFile));
  EXPECT_FALSE(fileExists(dir.file("out/sub/.b.jpg.kovanta-claim")));
  EXPECT_TRUE(fileExists(dir.file("out/sub/.kovanta-claim")));
  // Where no claim file can be made, the file is made unclaimed.
  dir.write("file", "");
  EXPECT_EQ(after.take(dir.file("file/a.jpg")), FileClaim::Outcome::Unavailable);
  EXPECT_FALSE(after.held());
  EXPECT_FALSE(fileExists(claimFile)) << "a new take lets go of the old claim";
}

// Only a claim file a run of ours left is taken over; whatever else lies at a claim's name
// (a FIFO, a file with contents, one with another name, a link, another user's file) makes
// the output count as claimed, and neither the claim nor the clean-up removes or changes it.
TEST(FileClaim, ATakeOrACleanUpTouchesNothingButOurOwnClaims) {
  struct Case {
    const char* what;
    std::function<void(test::TempDir&, const std::string&)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](test::TempDir&, const std::string& at) { ::mkfifo(at.c_str(), 0600); }},
      {"a file with contents",
       [](test::TempDir& dir, const std::string&) { dir.write(".a.jpg.kovanta-claim", "mine"); }},
      {"a hard link",
       [](test::TempDir& dir, const std::string& at) {
         dir.write("elsewhere", "");
         ASSERT_EQ(::link(dir.file("elsewhere").c_str(), at.c_str()), 0);
       }},
      {"a symbolic link",
       [](test::TempDir& dir, const std::string& at) {
         dir.write("target", "");
         ASSERT_EQ(::symlink(dir.file("target").c_str(), at.c_str()), 0);
       }},
      {"another user's file",
       [](test::TempDir& dir, const std::string& at) {
         dir.write(".a.jpg.kovanta-claim", "");
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
         } else {
           ::chmod(at.c_str(), 0);  // as another user's is to us
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string claimFile = dir.file(".a.jpg.kovanta-claim");
    c.make(dir, claimFile);
    struct stat before {};
    ASSERT_EQ(::lstat(claimFile.c_str(), &before), 0);
    FileClaim claim;
    EXPECT_EQ(claim.take(dir.file("a.jpg")), FileClaim::Outcome::HeldElsewhere);
    claim.release();
    EXPECT_EQ(removeStaleTemporaryFiles(dir.path()), 0);
    struct stat after {};
    ASSERT_EQ(::lstat(claimFile.c_str(), &after), 0) << "still there";
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
  }
}

}  // namespace
}  // namespace kov
