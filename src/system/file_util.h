#pragma once
// Files and folders on native paths (UTF-8 names).

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "system/calendar_date.h"

namespace kov {

// Appends what `fd` gives to `bytes` until its end (a pipe's too); false on a read error, errno
// telling why, or with EFBIG once `bytes` would grow beyond `limit` (a device that never ends).
bool readToEnd(int fd, std::string& bytes, std::size_t limit = SIZE_MAX);

bool fileExists(const std::string& path);    // a file, not a folder
// Whether an output written at `path` would replace something: a file, or a link of any kind
// (one leading nowhere too), but not a folder.
bool nameTaken(const std::string& path);
// The day `path` was last modified, in local time; year 0 when it cannot be told.
CalendarDate fileDateOf(const std::string& path);
bool folderExists(const std::string& path);  // a folder
// Both paths name one existing file or folder, however they reach it (links, "..", a folder
// reached twice). False when either is missing or cannot be examined.
bool sameFile(const std::string& a, const std::string& b);
// Creates the folder and every missing parent. True when the folder exists afterwards;
// else errno tells why.
bool createFolders(const std::string& path);

// errno of a read refused because the path is a FIFO, a device or a socket, not a file:
// opening one could block for good.
inline constexpr int kNotRegularFile = ENODEV;

// Opens a regular file for reading without ever blocking (O_NONBLOCK; the descriptor is left
// so). Anything else is refused: errno EISDIR for a folder, kNotRegularFile for a FIFO, device
// or socket. The descriptor (close-on-exec) and the file's status in `st`, or -1.
int openRegularFile(const std::string& path, struct stat& st);

// The whole file, or nothing when it cannot be opened or read (errno tells why).
std::optional<std::string> readFileBytes(const std::string& path);
// The same for a file that is only ever small (settings, frame files): one larger than
// `limit` bytes is refused with EFBIG instead of being read into memory.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit);

// A file's bytes in one buffer that is read into without being filled first, in huge pages
// where it is large: for the large files (photos, frame images) whose reading is most of the
// time it takes to open them.
struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};
// The whole file: a regular file up to the size it had when opened, a pipe or device to its
// end. Nothing when it cannot be opened or read, or is a folder; errno then tells why. Throws
// std::bad_alloc.
std::optional<FileBytes> readFileBuffer(const std::string& path);

// What writing a file does to one of its name that is already there.
enum class Existing {
  Replace,  // the new file takes its place
  Keep,     // it stays, and the write fails with EEXIST, also when it appeared meanwhile
};

// Writes into a temporary file in the same folder and renames it into place,
// so the old file stays whole until the new one is complete. False on any failure,
// in which case nothing is left behind and errno tells why. The temporary file has
// no name where the file system allows it; else it is ".kovanta-tmp-XXXXXX" beside it.
bool writeFileAtomic(const std::string& path, std::string_view bytes,
                     Existing existing = Existing::Replace);
// For tests: false makes every write take the named way, as on file systems without nameless
// files (FAT memory cards, SMB shares), which the machine running the tests may not have.
void allowNamelessTemporaryFiles(bool allowed);
// Moves a file or folder to `to` unless something is there already (an empty folder
// included, which a plain rename would replace). False, with errno, when it was not moved.
bool renameNoReplace(const std::string& from, const std::string& to);
// Removes, in `folder` itself (not below it), the ".kovanta-tmp-XXXXXX" files (and the
// "NAME.kovanta-tmp-XXXXXX" of earlier versions) and the ".NAME.kovanta-claim" claim files that
// a killed run of ours left behind: regular files of this user with one name, not locked by a
// run still at work. Anything else stays. Returns how many were removed.
int removeStaleTemporaryFiles(const std::string& folder);
// An existing file that the program may not replace (read-only for its user, or on a
// read-only file system); errno then tells which.
bool fileReadOnly(const std::string& path);
// Whether a file can be made in `folder`, by making one (nameless where possible) and
// removing it again; else errno tells why.
bool folderWritable(const std::string& folder);
// Why a file could not be written, for the person at the screen: the errno of the failure.
std::string fileErrorText(int error);
// The same for a file that could not be read.
std::string readErrorText(int error);

// The folder of the running executable with a trailing separator.
std::string executableFolder();

// The native separator and helpers over it.
constexpr char kPathSeparator = '/';
bool endsWithSeparator(std::string_view path);
// The path without the separators at its end ("/" stays "/").
std::string withoutSeparator(std::string path);
// The program's test for a folder path that needs no separator appended: 1 when
// the last character is the separator, 0 when not, -3 for an empty path and -2
// for one of 2048 bytes or more.
int separatorAtEnd(std::string_view path);
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace kov
