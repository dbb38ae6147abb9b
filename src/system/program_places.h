#pragma once
// Where the program keeps kov.ini and its frame designs, decided once at start and the
// same for the desktop program and kovanta-batch.
//
// Portable: a folder "Frame" lies next to the executable (a build folder, an unpacked
// copy), and kov.ini and the frames stay next to the executable.
// Installed: the executable's folder is the package's and never written, even by root.
// kov.ini lives in $XDG_CONFIG_HOME/kovanta/ and the frames in $XDG_DATA_HOME/kovanta/Frame/,
// which is made at first start as a copy of the designs the package ships in
// <prefix>/share/kovanta/Frame/.

#include <string>
#include <string_view>

namespace kov {

inline constexpr std::string_view kFrameFolderName = "Frame";
inline constexpr std::string_view kDefaultFrameFileName = "frame001.ini";

enum class PlaceMode { Portable, Installed };

// A user's folder the program cannot use, found at start and told once.
enum class FolderTrouble { None, CannotMake, CannotRead, CannotWrite };
struct FolderProblem {
  FolderTrouble trouble = FolderTrouble::None;
  std::string folder;
  int error = 0;  // errno: why
  explicit operator bool() const { return trouble != FolderTrouble::None; }
};

// Every folder that is not empty ends in the path separator.
struct ProgramPlaces {
  PlaceMode mode = PlaceMode::Portable;
  std::string exeFolder;
  // Holds kov.ini. Empty when no home folder can be found: then kov.ini is neither read
  // nor written.
  std::string settingsFolder;
  // The frame designs, the default frame among them.
  std::string frameFolder;
  // Installed: the package's own designs, only ever read. Empty when portable.
  std::string shippedFrameFolder;
  // Installed: the user's frame folder could not be made or read (CannotMake, CannotRead),
  // so frameFolder is the shipped one.
  FolderProblem frameProblem;
  // kov.ini cannot be written into settingsFolder (CannotMake, CannotWrite): it is still read
  // where it can be, and the settings in force are the defaults otherwise.
  FolderProblem settingsProblem;
};

// What the environment says about the user's folders: $HOME (or, unset, the
// password entry's home), $XDG_CONFIG_HOME and $XDG_DATA_HOME; empty when unset.
struct UserFolders {
  std::string home;
  std::string configHome;
  std::string dataHome;
};
UserFolders currentUserFolders();

// Everything next to the executable.
ProgramPlaces portablePlaces(std::string_view exeFolder);
// Portable when exeFolder holds a folder "Frame", else installed. Relative values of the
// XDG variables are ignored, as the base directory rules say.
ProgramPlaces decideProgramPlaces(std::string_view exeFolder, const UserFolders& user);

enum class FrameSeedResult {
  NotNeeded,         // portable, or frames read from the package itself
  AlreadyThere,      // the user's frame folder exists: it is never touched
  Seeded,            // made and filled with the shipped designs
  NoShippedDesigns,  // the package's frame folder is missing: nothing made
  Failed,            // could not be made; nothing is left half-filled
};
// Makes the user's frame folder when it does not exist yet, filled with copies of the
// shipped designs. The folder is filled under a temporary name ("Frame.kovtmp-XXXXXX",
// locked while it is filled) and renamed into place, so it appears whole or not at all, and
// an existing one is never replaced. On Failed errno tells why.
[[nodiscard]] FrameSeedResult seedFrameFolder(const ProgramPlaces& places);

// Removes the temporary folders that a start killed while seeding left beside the user's
// frame folder; one that another start is filling right now is kept. How many were removed.
int removeSeedingLeftovers(const ProgramPlaces& places);

// The places decided, the leftovers removed, the frame folder seeded, and the user's folders
// checked: a frame folder that cannot be made or read gives way to the shipped designs.
ProgramPlaces prepareProgramPlaces(std::string_view exeFolder, const UserFolders& user);

// What both programs call once at start: prepareProgramPlaces for the running executable
// and this user.
ProgramPlaces startProgramPlaces();

}  // namespace kov
