/*
 * Exercises how the program chooses where its settings and designs live, and how it fills the
 * user's frame folder from the designs shipped beside the executable. FakeInstall builds a
 * throwaway tree holding prefix/bin as the executable's folder, the shipped designs where the
 * build places them, and a home folder. Tests pass those paths to decideProgramPlaces or
 * prepareProgramPlaces rather than reading the real environment. Seeding is checked for copying
 * once, keeping the user's later edits, leaving no Frame.kovtmp- folder after a failure, and
 * surviving racing starts. Folder troubles are provoked with blocking files and, in a forked child
 * without root's powers, with permission bits.
 */
#include "system/program_places.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <latch>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "system/build_info.h"
#include "system/file_util.h"

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

// Every file under `folder` with its bytes.
std::map<std::string, std::string> contentsOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  // An error, such as a folder that does not exist, ends the walk quietly, so a missing folder
  // compares as an empty map.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Keys are relative, e.g. "extras/not-a-design.txt", so a seeded copy and the shipped folder
    // compare by layout alone.
    const std::string relative = fs::relative(it->path(), folder).string();
    // Folders get a marker value, so an empty or unexpected sub-folder still shows up in a
    // comparison.
    files[relative] = it->is_directory() ? "<folder>" : readFileBytes(it->path().string()).value();
  }
  return files;
}

// An installed program's layout: <prefix>/bin/ with the executable, the shipped designs
// where the build puts them relative to it, and a home folder.
struct FakeInstall {
  // Declared first, because the members below are initialised from it in declaration order.
  test::TempDir dir;
  // The trailing separator matches the form the folders in ProgramPlaces are compared against.
  std::string exeFolder = dir.file("prefix/bin") + "/";
  // lexically_normal folds the ".." steps of the build's relative path, so the result is a plain
  // prefix/share/kovanta/Frame/ path, as the installed test checks.
  std::string shipped =
      (fs::path(exeFolder) / kShippedFramesFromExecutable).lexically_normal().string() + "/";
  std::string home = dir.file("home");

  FakeInstall() {
    fs::create_directories(exeFolder);
    fs::create_directories(home);
  }
  // Adds a sub-folder with a non-design file, so tests can prove that seeding copies only the
  // top-level files.
  void ship() const {
    fs::create_directories(shipped + "extras");
    for (const auto& [name, bytes] : shippedFiles()) writeFile(shipped + name, bytes);
    writeFile(shipped + "extras/not-a-design.txt", "x");
  }
  // The expected contents of a seeded frame folder; the bitmap holds a NUL byte, so the copy is
  // checked as raw bytes.
  static std::map<std::string, std::string> shippedFiles() {
    return {{"frame001.ini", "[Frame]\r\nPhotoFile=frame001.bmp\r\n"},
            {"frame001.bmp", std::string("BM\0\1\2", 5)},
            {"frame002.ini", "[Frame]\r\nPhotoFile=frame002.tga\r\n"}};
  }
  static void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(writeFileAtomic(path, bytes)) << path;
  }
  // An installed layout with only a home, leaving the XDG folders unset.
  ProgramPlaces places() const { return decideProgramPlaces(exeFolder, {home, "", ""}); }
};

TEST(ProgramPlaces, AFrameFolderNextToTheExecutableMakesItPortable) {
  FakeInstall f;
  // A Frame folder beside the executable is what switches to portable mode.
  fs::create_directories(f.exeFolder + "Frame");
  // Without the trailing separator too, and whatever the environment says.
  const std::string exe = f.exeFolder.substr(0, f.exeFolder.size() - 1);
  const ProgramPlaces p = decideProgramPlaces(exe, {f.home, "/xdg/config", "/xdg/data"});
  EXPECT_EQ(p.mode, PlaceMode::Portable);
  EXPECT_EQ(p.exeFolder, f.exeFolder);
  EXPECT_EQ(p.settingsFolder, f.exeFolder);
  EXPECT_EQ(p.frameFolder, f.exeFolder + "Frame/");
  // A portable program has no shipped folder to copy from, so seeding reports NotNeeded.
  EXPECT_EQ(p.shippedFrameFolder, "");
  EXPECT_EQ(seedFrameFolder(p), FrameSeedResult::NotNeeded);
  EXPECT_FALSE(folderExists(f.home + "/.local"));
}

TEST(ProgramPlaces, InstalledKeepsSettingsAndFramesInTheUsersFolders) {
  FakeInstall f;
  // Only a folder counts, so a plain file named Frame leaves the program installed.
  f.writeFile(f.exeFolder + "Frame", "a file called Frame is no frame folder");
  const std::string h = f.home;
  const struct {
    const char* what;
    UserFolders user;
    std::string settings;
    std::string frames;  // empty: the shipped folder
  } cases[] = {
      {"home only", {h, "", ""}, h + "/.config/kovanta/", h + "/.local/share/kovanta/Frame/"},
      {"home with a separator",
       {h + "/", "", ""},
       h + "/.config/kovanta/",
       h + "/.local/share/kovanta/Frame/"},
      {"XDG folders", {h, "/cfg", "/data/"}, "/cfg/kovanta/", "/data/kovanta/Frame/"},
      {"relative XDG folders are ignored",
       {h, "cfg", "./data"},
       h + "/.config/kovanta/",
       h + "/.local/share/kovanta/Frame/"},
      {"XDG folders without a home",
       {"", "/cfg", "/data"},
       "/cfg/kovanta/",
       "/data/kovanta/Frame/"},
      {"a relative home counts as none", {"home", "", ""}, "", ""},
      {"no home at all", {"", "", ""}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramPlaces p = decideProgramPlaces(f.exeFolder, c.user);
    EXPECT_EQ(p.mode, PlaceMode::Installed);
    EXPECT_EQ(p.exeFolder, f.exeFolder);
    EXPECT_EQ(p.shippedFrameFolder, f.shipped);
    EXPECT_EQ(p.settingsFolder, c.settings);
    EXPECT_EQ(p.frameFolder, c.frames.empty() ? f.shipped : c.frames);
  }
  // The shipped folder resolves to share/kovanta/Frame under the prefix, beside bin.
  EXPECT_EQ(f.shipped, f.dir.file("prefix/share/kovanta/Frame/"));
}

TEST(ProgramPlaces, TheFrameFolderIsSeededOnceAndTheUsersFilesAreKept) {
  FakeInstall f;
  f.ship();
  // Snapshot taken to prove afterwards that seeding only ever reads the package's folder.
  const auto shippedBefore = contentsOf(f.shipped);
  const ProgramPlaces p = f.places();

  ASSERT_EQ(seedFrameFolder(p), FrameSeedResult::Seeded);
  EXPECT_EQ(contentsOf(p.frameFolder), FakeInstall::shippedFiles()) << "no sub-folders";
  EXPECT_EQ(f.dir.list("home/.local/share/kovanta"), std::vector<std::string>{"Frame"})
      << "no temporary folder is left";
  EXPECT_FALSE(folderExists(p.settingsFolder)) << "kov.ini's folder waits for the first write";

  // The user's changes stay, a removed design does not come back.
  f.writeFile(p.frameFolder + "frame001.ini", "mine");
  fs::remove(p.frameFolder + "frame002.ini");
  // An existing frame folder is never refilled, whatever the user changed or removed.
  EXPECT_EQ(seedFrameFolder(p), FrameSeedResult::AlreadyThere);
  EXPECT_EQ(readFileBytes(p.frameFolder + "frame001.ini"), "mine");
  EXPECT_FALSE(fileExists(p.frameFolder + "frame002.ini"));
  EXPECT_EQ(contentsOf(f.shipped), shippedBefore) << "the package's folder is never written";
}

TEST(ProgramPlaces, AnExistingEmptyFrameFolderIsLeftAlone) {
  FakeInstall f;
  f.ship();
  const ProgramPlaces p = f.places();
  // Even an empty folder counts as seeded.
  fs::create_directories(p.frameFolder);
  EXPECT_EQ(seedFrameFolder(p), FrameSeedResult::AlreadyThere);
  EXPECT_TRUE(contentsOf(p.frameFolder).empty());
}

TEST(ProgramPlaces, AFailedSeedingLeavesNoTemporaryFolder) {
  // Runs once with each setting of allowNamelessTemporaryFiles, so both ways of writing files are
  // checked.
  for (const bool nameless : {true, false}) {
    SCOPED_TRACE(nameless ? "nameless temporary files" : "named temporary files");
    allowNamelessTemporaryFiles(nameless);
    FakeInstall f;
    f.ship();
    const ProgramPlaces p = f.places();
    {
      // Every shipped .ini is longer than 8 bytes ("[Frame]\r\n" alone is 9), so the first
      // design's write fails partway through the copy.
      const test::FileSizeLimit diskFull(8);  // no design's text fits
      EXPECT_EQ(seedFrameFolder(p), FrameSeedResult::Failed);
    }
    // Neither Frame nor a temporary folder remains after the failure.
    EXPECT_TRUE(f.dir.list("home/.local/share/kovanta").empty());
    EXPECT_EQ(seedFrameFolder(p), FrameSeedResult::Seeded) << "the next start tries again";
    EXPECT_EQ(contentsOf(p.frameFolder), FakeInstall::shippedFiles());
  }
  // Restores the default, since the last round left it off.
  allowNamelessTemporaryFiles(true);
}

// Four first starts at once, each cleaning leftovers as a start does: one seeds, the others
// find the folder whole, and no start takes away a folder another is filling.
TEST(ProgramPlaces, FourFirstStartsAtOnceSeedOnce) {
  constexpr int kStarts = 4;
  // Twenty rounds, because a race may show itself only in some of them.
  for (int round = 0; round < 20; ++round) {
    FakeInstall f;
    f.ship();
    const ProgramPlaces p = f.places();
    FrameSeedResult results[kStarts]{};
    // The latch releases all four starts together, so they really contend.
    std::latch start(kStarts);
    std::vector<std::thread> others;
    const auto startOne = [&](int i) {
      start.arrive_and_wait();
      (void)removeSeedingLeftovers(p);
      results[i] = seedFrameFolder(p);
    };
    for (int i = 1; i < kStarts; ++i) others.emplace_back(startOne, i);
    // The test's own thread is the fourth start.
    startOne(0);
    for (std::thread& t : others) t.join();
    EXPECT_EQ(std::count(std::begin(results), std::end(results), FrameSeedResult::Seeded), 1)
        << "round " << round;
    EXPECT_EQ(std::count(std::begin(results), std::end(results), FrameSeedResult::AlreadyThere),
              kStarts - 1)
        << "round " << round;
    EXPECT_EQ(contentsOf(p.frameFolder), FakeInstall::shippedFiles());
    EXPECT_EQ(f.dir.list("home/.local/share/kovanta"), std::vector<std::string>{"Frame"});
  }
}

// Holds the lock a seeding start holds on its folder.
class SeedingInProgress {
 public:
  // Takes an exclusive, non-blocking flock; the EXPECT fails if someone else already holds it.
  explicit SeedingInProgress(const std::string& folder)
      : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0) << folder;
  }
  // Closing the descriptor releases the flock.
  ~SeedingInProgress() { ::close(m_fd); }
  // Not copyable, so no copy can close the descriptor and release the lock early.
  SeedingInProgress(const SeedingInProgress&) = delete;
  SeedingInProgress& operator=(const SeedingInProgress&) = delete;

 private:
  int m_fd;
};

TEST(ProgramPlaces, OnlyTheLeftoversOfKilledSeedingsAreRemoved) {
  FakeInstall f;
  f.ship();
  const ProgramPlaces p = f.places();
  const std::string data = f.dir.file("home/.local/share/kovanta") + "/";
  const std::string elsewhere = f.dir.file("elsewhere");
  fs::create_directories(elsewhere);
  f.writeFile(elsewhere + "/keep.txt", "not ours");
  // Leftovers are "Frame.kovtmp-" followed by exactly six characters of the kind mkdtemp fills in.
  const std::vector<std::string> killed = {"Frame.kovtmp-Ab12Cd", "Frame.kovtmp-000000"};
  for (const std::string& name : killed) f.writeFile(data + name + "/frame001.ini", "half");
  // Each name breaks one rule: six characters, mkdtemp's letters, the frame folder's name, or the
  // exact case of the marker.
  const std::vector<std::string> others = {
      "Frame.kovtmp-Ab12C",    // too short
      "Frame.kovtmp-Ab12Cd7",  // too long
      "Frame.kovtmp-Ab_2Cd",   // no mkdtemp letter
      "Other.kovtmp-Ab12Cd",   // not the frame folder's
      "Frame.KOVTMP-Ab12Cd",
  };
  for (const std::string& name : others) fs::create_directories(data + name);
  // A plain file and a symlink with a leftover's name are both kept.
  f.writeFile(data + "Frame.kovtmp-File00", "a file of that name");
  fs::create_directory_symlink(elsewhere, data + "Frame.kovtmp-Link00");
  fs::create_directories(data + "Frame.kovtmp-Busy00");
  f.writeFile(data + "kept.ini", "the user's");

  {
    const SeedingInProgress busy(data + "Frame.kovtmp-Busy00");
    // Only the two killed folders go; the locked one counts as busy.
    EXPECT_EQ(removeSeedingLeftovers(p), 2);
    EXPECT_TRUE(folderExists(data + "Frame.kovtmp-Busy00")) << "another start is filling it";
  }
  std::vector<std::string> left = others;
  left.insert(left.end(), {"Frame.kovtmp-File00", "Frame.kovtmp-Link00", "kept.ini"});
  std::sort(left.begin(), left.end());
  // Once the lock is gone at the end of the scope, the same folder is a leftover and is removed.
  EXPECT_EQ(removeSeedingLeftovers(p), 1) << "that start has gone";
  EXPECT_EQ(f.dir.list("home/.local/share/kovanta"), left);
  EXPECT_EQ(readFileBytes(elsewhere + "/keep.txt"), "not ours") << "a link is never followed";

  // Below the data folder nothing is touched, even a name like ours.
  ASSERT_EQ(seedFrameFolder(p), FrameSeedResult::Seeded);
  // Only direct children of the data folder are scanned, so this same name inside Frame is left
  // alone.
  fs::create_directories(p.frameFolder + "Frame.kovtmp-Ab12Cd");
  EXPECT_EQ(removeSeedingLeftovers(p), 0);
  EXPECT_TRUE(folderExists(p.frameFolder + "Frame.kovtmp-Ab12Cd"));
}

TEST(ProgramPlaces, AStartAfterAKilledFirstStartSeedsAndCleansUp) {
  FakeInstall f;
  f.ship();
  const std::string data = f.dir.file("home/.local/share/kovanta") + "/";
  f.writeFile(data + "Frame.kovtmp-x1Y2z3/frame001.ini", "killed while copying");
  // prepareProgramPlaces both removes the killed start's folder and seeds, and it records no
  // problem.
  const ProgramPlaces p = prepareProgramPlaces(f.exeFolder, {f.home, "", ""});
  EXPECT_EQ(p.frameFolder, data + "Frame/");
  EXPECT_FALSE(p.frameProblem);
  EXPECT_FALSE(p.settingsProblem);
  EXPECT_EQ(contentsOf(p.frameFolder), FakeInstall::shippedFiles());
  EXPECT_EQ(f.dir.list("home/.local/share/kovanta"), std::vector<std::string>{"Frame"});
}

// A file where a folder should be: what stops root as well as anybody.
TEST(ProgramPlaces, FoldersBlockedByAFileAreToldAndTheShippedDesignsRead) {
  const struct {
    const char* what;
    std::string file;  // under the home folder
    FolderTrouble frames;
    FolderTrouble settings;
    const char* reason;  // the folder's own name taken, or one of the folders above it
  } cases[] = {
      {"a file in the frame folder's place", ".local/share/kovanta/Frame",
       FolderTrouble::CannotMake, FolderTrouble::None, "同じ名前のファイルがあります。"},
      {"a file in the data folder's place", ".local", FolderTrouble::CannotMake,
       FolderTrouble::None, "途中にフォルダではなくファイルがあります。"},
      {"a file in the settings folder's place", ".config/kovanta", FolderTrouble::None,
       FolderTrouble::CannotMake, "同じ名前のファイルがあります。"},
      {"a file in the configuration folder's place", ".config", FolderTrouble::None,
       FolderTrouble::CannotMake, "途中にフォルダではなくファイルがあります。"},
      {"nothing in the way", "", FolderTrouble::None, FolderTrouble::None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeInstall f;
    f.ship();
    // An empty entry puts nothing in the way and serves as the control case.
    if (!c.file.empty()) f.writeFile(f.home + "/" + c.file, "in the way");
    const ProgramPlaces p = prepareProgramPlaces(f.exeFolder, {f.home, "", ""});
    const std::string frames = f.home + "/.local/share/kovanta/Frame/";
    const std::string settings = f.home + "/.config/kovanta/";
    // The settings folder is reported even when it cannot be made.
    EXPECT_EQ(p.settingsFolder, settings) << "kov.ini is still read where it can be";
    EXPECT_EQ(p.frameProblem.trouble, c.frames);
    EXPECT_EQ(p.settingsProblem.trouble, c.settings);
    // With a frame problem, designs are read from the shipped folder, while the problem names the
    // user's folder that failed.
    if (p.frameProblem) {
      EXPECT_EQ(p.frameFolder, f.shipped);
      EXPECT_EQ(p.frameProblem.folder, frames);
      EXPECT_EQ(fileErrorText(p.frameProblem.error), c.reason);
    } else {
      EXPECT_EQ(p.frameFolder, frames);
      EXPECT_EQ(contentsOf(frames), FakeInstall::shippedFiles());
    }
    if (p.settingsProblem) {
      EXPECT_EQ(p.settingsProblem.folder, settings);
      EXPECT_EQ(fileErrorText(p.settingsProblem.error), c.reason);
    }
    EXPECT_FALSE(folderExists(settings)) << "nothing is made to find out";
  }

  // No shipped designs to fall back on: the user's folder stays, as when none is there.
  FakeInstall bare;
  // Blocks the data folder even though there is nothing to copy.
  bare.writeFile(bare.home + "/.local", "in the way");
  const ProgramPlaces p = prepareProgramPlaces(bare.exeFolder, {bare.home, "", ""});
  EXPECT_FALSE(p.frameProblem);
  EXPECT_EQ(p.frameFolder, bare.home + "/.local/share/kovanta/Frame/");
}

// What prepareProgramPlaces decides, worked out by a user without root's powers over
// permissions (this process's user, or nobody when the tests run as root): the troubles, the
// reasons and whether the shipped designs are read. Nothing when no such user can be had.
std::optional<std::string> preparedAsUser(const FakeInstall& f) {
  // A pipe carries the child's summary back, because dropping privileges must happen in a separate
  // process.
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    // As root, the child drops its supplementary groups and then the group before the user, since
    // after setuid the group could no longer be changed; on failure it exits non-zero and the
    // caller gets nothing.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(77);
    const ProgramPlaces p = prepareProgramPlaces(f.exeFolder, {f.home, "", ""});
    // Formats a problem as its trouble number followed by a space and, only when set, its reason;
    // e.g. no troubles at all gives "N , N , the user's", where N is int(FolderTrouble::None).
    const auto told = [](const FolderProblem& problem) {
      return std::to_string(int(problem.trouble)) + " " +
             (problem ? fileErrorText(problem.error) : std::string());
    };
    const std::string said = told(p.frameProblem) + ", " + told(p.settingsProblem) +
                             (p.frameFolder == f.shipped ? ", shipped" : ", the user's");
    const bool written = ::write(out[1], said.data(), said.size()) == ssize_t(said.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(out[1]);
  std::string said;
  char buffer[256];
  // Reads until end of file, which arrives only because the parent closed its own write end before
  // reading.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Any non-zero exit, including a failed privilege drop, yields nothing.
  if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return said;
}

TEST(ProgramPlaces, FoldersDeniedByPermissionsAreToldWithThatReason) {
  // Every denial below is expected to carry the reason text for EACCES.
  const std::string denied = fileErrorText(EACCES);
  // A folder with no trouble is written as its number and a space, with no reason.
  const std::string none = std::to_string(int(FolderTrouble::None)) + " ";
  const auto told = [](FolderTrouble trouble, const std::string& reason) {
    return std::to_string(int(trouble)) + " " + reason;
  };
  const struct {
    const char* what;
    std::string folder;  // under the home folder, made and given `mode`
    mode_t mode;
    std::string said;
  } cases[] = {
      {"a read-only home", "", 0555,
       told(FolderTrouble::CannotMake, denied) + ", " + told(FolderTrouble::CannotMake, denied) +
           ", shipped"},
      {"a read-only data folder", ".local/share/kovanta", 0555,
       told(FolderTrouble::CannotMake, denied) + ", " + none + ", shipped"},
      {"a frame folder nobody may read", ".local/share/kovanta/Frame", 0,
       told(FolderTrouble::CannotRead, denied) + ", " + none + ", shipped"},
      {"a frame folder that can be listed but not entered", ".local/share/kovanta/Frame", 0444,
       told(FolderTrouble::CannotRead, denied) + ", " + none + ", shipped"},
      {"a read-only settings folder", ".config/kovanta", 0555,
       none + ", " + told(FolderTrouble::CannotWrite, denied) + ", the user's"},
      {"a read-only configuration folder", ".config", 0555,
       none + ", " + told(FolderTrouble::CannotMake, denied) + ", the user's"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeInstall f;
    f.ship();
    // Everybody may reach and change the fake home; then one folder in it is closed.
    const std::string folder = f.home + "/" + c.folder;
    fs::create_directories(folder);
    // a+rwX also grants execute on folders, so the unprivileged child can walk the whole tree.
    ASSERT_EQ(std::system(("chmod -R a+rwX " + f.dir.path()).c_str()), 0);
    // Then only this folder gets the restricted mode.
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    const std::optional<std::string> said = preparedAsUser(f);
    // Skipped when no unprivileged child could report, rather than failed.
    if (!said) GTEST_SKIP() << "no user without root's powers here";
    EXPECT_EQ(*said, c.said);
  }
}
TEST(ProgramPlaces, NothingIsMadeWithoutShippedDesignsOrWhereNoFolderCanBe) {
  FakeInstall f;
  const ProgramPlaces bare = f.places();
  // Without shipped designs there is nothing to copy, and nothing is created.
  EXPECT_EQ(seedFrameFolder(bare), FrameSeedResult::NoShippedDesigns);
  EXPECT_FALSE(folderExists(f.home + "/.local")) << "a later installation still seeds it";

  f.ship();
  f.writeFile(f.dir.file("blocked"), "a file where the data folder would be");
  const ProgramPlaces blocked =
      decideProgramPlaces(f.exeFolder, {f.home, "", f.dir.file("blocked/data")});
  EXPECT_EQ(seedFrameFolder(blocked), FrameSeedResult::Failed);

  // Without a home the designs are read in place, and nothing is copied.
  const ProgramPlaces homeless = decideProgramPlaces(f.exeFolder, {"", "", ""});
  EXPECT_EQ(seedFrameFolder(homeless), FrameSeedResult::NotNeeded);
  // Not even the home folder's contents change.
  EXPECT_EQ(contentsOf(f.dir.path() + "/home").size(), 0u);
}

// Sets an environment variable for one scope (unset when `value` is empty).
class ScopedVariable {
 public:
  // The old value is kept as an optional, so a variable that was unset is unset again rather than
  // set to empty.
  ScopedVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value.empty())
      ::unsetenv(name);
    else
      ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(ProgramPlaces, TheUsersFoldersComeFromTheEnvironment) {
  {
    ScopedVariable home("HOME", "/home/photographer");
    ScopedVariable config("XDG_CONFIG_HOME", "/cfg");
    // An empty value unsets the variable, which yields an empty data folder.
    ScopedVariable data("XDG_DATA_HOME", "");
    const UserFolders u = currentUserFolders();
    EXPECT_EQ(u.home, "/home/photographer");
    EXPECT_EQ(u.configHome, "/cfg");
    EXPECT_EQ(u.dataHome, "");
  }
  // With HOME unset, the home folder comes from the password entry and is absolute.
  ScopedVariable home("HOME", "");
  const UserFolders u = currentUserFolders();
  EXPECT_FALSE(u.home.empty()) << "the password entry's home";
  EXPECT_EQ(u.home.front(), '/');
}

}  // namespace
}  // namespace kov
