/*
 * Tests decideProgramPlaces, which uses the executable's folder and the user's home and XDG
 * folders to choose portable or installed mode along with the settings, frame and shipped-frame
 * folders. It also tests seedFrameFolder, which copies the shipped designs into the user's frame
 * folder. FakeInstall builds a temporary prefix/bin layout with a home folder, and contentsOf
 * takes a snapshot of a folder tree so results can be compared. The seeding tests check that
 * copying happens only once, keeps the user's edits, leaves nothing behind on failure, and lets
 * only one of two concurrent calls report Seeded. ScopedVariable sets environment variables for
 * the currentUserFolders test.
 */
#include "platform/program_places.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <latch>
#include <map>
#include <optional>
#include <thread>

#include "platform/build_info.h"
#include "platform/file_util.h"

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

// Every file under `folder` with its bytes.
std::map<std::string, std::string> contentsOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  // The error_code overloads mean a missing or unreadable folder ends the loop with a partial or
  // empty map instead of throwing.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string relative = fs::relative(it->path(), folder).string();
    // A folder is recorded as "<folder>", so any sub-folder copied by seeding shows up when the
    // result is compared with shippedFiles(), which lists only files.
    files[relative] = it->is_directory() ? "<folder>" : readFileBytes(it->path().string()).value();
  }
  return files;
}

// An installed program's layout: <prefix>/bin/ with the executable, the shipped designs
// where the build puts them relative to it, and a home folder.
struct FakeInstall {
  test::TempDir dir;
  std::string exeFolder = dir.file("prefix/bin") + "/";
  // lexically_normal removes the ".." steps, so the test at the end of the installed-mode case can
  // compare this path to prefix/share/kovanta/Frame/.
  std::string shipped =
      (fs::path(exeFolder) / kShippedFramesFromExecutable).lexically_normal().string() + "/";
  std::string home = dir.file("home");

  FakeInstall() {
    fs::create_directories(exeFolder);
    fs::create_directories(home);
  }
  void ship() const {
    fs::create_directories(shipped + "extras");
    for (const auto& [name, bytes] : shippedFiles()) writeFile(shipped + name, bytes);
    // This is a file in a sub-folder, which the seeding test expects not to be copied.
    writeFile(shipped + "extras/not-a-design.txt", "x");
  }
  static std::map<std::string, std::string> shippedFiles() {
    return {{"frame001.ini", "[Frame]\r\nPhotoFile=frame001.bmp\r\n"},
            {"frame001.bmp", std::string("BM\0\1\2", 5)},
            {"frame002.ini", "[Frame]\r\nPhotoFile=frame002.tga\r\n"}};
  }
  static void writeFile(const std::string& path, const std::string& bytes) {
    // An ASSERT failure here returns only from this helper, and the calling test goes on.
    ASSERT_TRUE(writeFileAtomic(path, bytes)) << path;
  }
  // Only a home is given here, so the frame folder falls under home/.local/share.
  ProgramPlaces places() const { return decideProgramPlaces(exeFolder, {home, "", ""}); }
};

TEST(ProgramPlaces, AFrameFolderNextToTheExecutableMakesItPortable) {
  FakeInstall f;
  // A folder named Frame beside the executable is what selects portable mode.
  fs::create_directories(f.exeFolder + "Frame");
  // Without the trailing separator too, and whatever the environment says.
  const std::string exe = f.exeFolder.substr(0, f.exeFolder.size() - 1);
  const ProgramPlaces p = decideProgramPlaces(exe, {f.home, "/xdg/config", "/xdg/data"});
  EXPECT_EQ(p.mode, PlaceMode::Portable);
  EXPECT_EQ(p.exeFolder, f.exeFolder);
  EXPECT_EQ(p.settingsFolder, f.exeFolder);
  EXPECT_EQ(p.frameFolder, f.exeFolder + "Frame/");
  EXPECT_EQ(p.shippedFrameFolder, "");
  EXPECT_EQ(seedFrameFolder(p), FrameSeedResult::NotNeeded);
  EXPECT_FALSE(folderExists(f.home + "/.local"));
}

TEST(ProgramPlaces, InstalledKeepsSettingsAndFramesInTheUsersFolders) {
  FakeInstall f;
  // A plain file named Frame does not count, so mode stays Installed.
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
    // Where neither an absolute home nor absolute XDG folders exist, the designs are read straight
    // from the shipped folder.
    EXPECT_EQ(p.frameFolder, c.frames.empty() ? f.shipped : c.frames);
  }
  EXPECT_EQ(f.shipped, f.dir.file("prefix/share/kovanta/Frame/"));
}

TEST(ProgramPlaces, TheFrameFolderIsSeededOnceAndTheUsersFilesAreKept) {
  FakeInstall f;
  f.ship();
  const auto shippedBefore = contentsOf(f.shipped);
  const ProgramPlaces p = f.places();

  ASSERT_EQ(seedFrameFolder(p), FrameSeedResult::Seeded);
  EXPECT_EQ(contentsOf(p.frameFolder), FakeInstall::shippedFiles()) << "no sub-folders";
  EXPECT_EQ(f.dir.list("home/.local/share/kovanta"), std::vector<std::string>{"Frame"})
      << "no temporary folder is left";
  // Seeding creates only the frame folder and does not create the settings folder.
  EXPECT_FALSE(folderExists(p.settingsFolder)) << "kov.ini's folder waits for the first write";

  // The user's changes stay, a removed design does not come back.
  f.writeFile(p.frameFolder + "frame001.ini", "mine");
  // After a design is deleted, a second seeding must not bring it back.
  fs::remove(p.frameFolder + "frame002.ini");
  EXPECT_EQ(seedFrameFolder(p), FrameSeedResult::AlreadyThere);
  EXPECT_EQ(readFileBytes(p.frameFolder + "frame001.ini"), "mine");
  EXPECT_FALSE(fileExists(p.frameFolder + "frame002.ini"));
  EXPECT_EQ(contentsOf(f.shipped), shippedBefore) << "the package's folder is never written";
}

TEST(ProgramPlaces, AnExistingEmptyFrameFolderIsLeftAlone) {
  FakeInstall f;
  f.ship();
  const ProgramPlaces p = f.places();
  // The folder's existence alone decides AlreadyThere, so an empty folder is not refilled.
  fs::create_directories(p.frameFolder);
  EXPECT_EQ(seedFrameFolder(p), FrameSeedResult::AlreadyThere);
  EXPECT_TRUE(contentsOf(p.frameFolder).empty());
}

TEST(ProgramPlaces, AFailedSeedingLeavesNoTemporaryFolder) {
  for (const bool nameless : {true, false}) {
    SCOPED_TRACE(nameless ? "nameless temporary files" : "named temporary files");
    // Both ways of creating temporary files are exercised. The setting is restored to true after
    // the loop so later tests are not affected.
    allowNamelessTemporaryFiles(nameless);
    FakeInstall f;
    f.ship();
    const ProgramPlaces p = f.places();
    {
      // With an 8-byte limit every shipped file is too long, so each write fails part-way through.
      // The limit ends with this scope, before the retry.
      const test::FileSizeLimit diskFull(8);  // no design's text fits
      EXPECT_EQ(seedFrameFolder(p), FrameSeedResult::Failed);
    }
    // Nothing is left under the data folder, so the next call starts from scratch and can seed
    // fully.
    EXPECT_TRUE(f.dir.list("home/.local/share/kovanta").empty());
    EXPECT_EQ(seedFrameFolder(p), FrameSeedResult::Seeded) << "the next start tries again";
    EXPECT_EQ(contentsOf(p.frameFolder), FakeInstall::shippedFiles());
  }
  allowNamelessTemporaryFiles(true);
}

// Two starts seeding at once: one seeds, the other finds the folder whole.
TEST(ProgramPlaces, TwoSeedingsAtOnceNeverReplaceEachOther) {
  for (int round = 0; round < 20; ++round) {
    FakeInstall f;
    f.ship();
    const ProgramPlaces p = f.places();
    FrameSeedResult results[2]{};
    // The latch releases both threads together so their seedings overlap. Twenty rounds give
    // different timings.
    std::latch start(2);
    std::thread other([&] {
      start.arrive_and_wait();
      results[1] = seedFrameFolder(p);
    });
    start.arrive_and_wait();
    results[0] = seedFrameFolder(p);
    other.join();
    // The inequality holds only when exactly one of the two results is Seeded.
    EXPECT_TRUE((results[0] == FrameSeedResult::Seeded) != (results[1] == FrameSeedResult::Seeded))
        << "round " << round;
    EXPECT_EQ(contentsOf(p.frameFolder), FakeInstall::shippedFiles());
    // Only Frame remains, so the other call's temporary folder is gone.
    EXPECT_EQ(f.dir.list("home/.local/share/kovanta"), std::vector<std::string>{"Frame"});
  }
}

TEST(ProgramPlaces, NothingIsMadeWithoutShippedDesignsOrWhereNoFolderCanBe) {
  FakeInstall f;
  const ProgramPlaces bare = f.places();
  // With no designs shipped, nothing is created under home.
  EXPECT_EQ(seedFrameFolder(bare), FrameSeedResult::NoShippedDesigns);
  EXPECT_FALSE(folderExists(f.home + "/.local")) << "a later installation still seeds it";

  f.ship();
  // A file at "blocked" means blocked/data can never be created as a folder.
  f.writeFile(f.dir.file("blocked"), "a file where the data folder would be");
  const ProgramPlaces blocked =
      decideProgramPlaces(f.exeFolder, {f.home, "", f.dir.file("blocked/data")});
  EXPECT_EQ(seedFrameFolder(blocked), FrameSeedResult::Failed);

  // Without a home the designs are read in place, and nothing is copied.
  const ProgramPlaces homeless = decideProgramPlaces(f.exeFolder, {"", "", ""});
  // Without a home the frame folder is the shipped folder itself, so there is nothing to copy.
  EXPECT_EQ(seedFrameFolder(homeless), FrameSeedResult::NotNeeded);
  EXPECT_EQ(contentsOf(f.dir.path() + "/home").size(), 0u);
}

// Sets an environment variable for one scope (unset when `value` is empty).
class ScopedVariable {
 public:
  // The previous value is saved so the destructor can restore it. m_name keeps the pointer, so
  // name must outlive this object, as the string literals used below do.
  ScopedVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value.empty())
      ::unsetenv(name);
    else
      ::setenv(name, value.c_str(), 1);
  }
  // The variable is restored to its old value, or unset if it had none before.
  ~ScopedVariable() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(ProgramPlaces, TheUsersFoldersComeFromTheEnvironment) {
  {
    ScopedVariable home("HOME", "/home/photographer");
    ScopedVariable config("XDG_CONFIG_HOME", "/cfg");
    // An empty value unsets the variable, and dataHome comes back empty.
    ScopedVariable data("XDG_DATA_HOME", "");
    const UserFolders u = currentUserFolders();
    EXPECT_EQ(u.home, "/home/photographer");
    EXPECT_EQ(u.configHome, "/cfg");
    EXPECT_EQ(u.dataHome, "");
  }
  // With HOME unset, the test expects an absolute home from somewhere other than HOME.
  ScopedVariable home("HOME", "");
  const UserFolders u = currentUserFolders();
  EXPECT_FALSE(u.home.empty()) << "the password entry's home";
  EXPECT_EQ(u.home.front(), '/');
}

}  // namespace
}  // namespace kov
