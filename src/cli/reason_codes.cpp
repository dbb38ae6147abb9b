/*
 * Maps PhotoFailure kinds and PhotoNotice values to the short codes written in --json lines. Each
 * switch returns a code for every listed enumerator, and a value outside them falls through to
 * "unknown". Unreadable is the only kind split further, by its system error and its decoder
 * result.
 */
#include "cli/reason_codes.h"

#include <cerrno>

#include "system/file_util.h"

namespace kov {

std::string_view reasonCode(const PhotoFailure& failure) {
  switch (failure.kind) {
    case FailureKind::None:
      // None has no code; the empty view becomes null in a JSON line through textOrNull.
      return {};
    case FailureKind::Missing:
      return "missing";
    case FailureKind::Unreadable:
      // A directory, or a file refused before reading as not regular, gives not_regular_file; this
      // is checked before the memory cases.
      if (failure.systemError == EISDIR || failure.systemError == kNotRegularFile)
        return "not_regular_file";
      // Refused for want of memory, whichever step met it (the budget, the decoder's planes, a
      // failed allocation): what a scheduler retrying on a larger machine looks for.
      if (failure.systemError == ENOMEM || failure.decoded == JpegResult::OutOfMemory ||
          failure.decoded == JpegResult::TooLarge)
        return "out_of_memory";
      // Any other read error, such as EACCES, stays unreadable.
      return "unreadable";
    case FailureKind::NoOutputFolder:
      return "no_output_folder";
    case FailureKind::FolderNotMade:
      return "folder_not_made";
    case FailureKind::FolderNotWritable:
      return "folder_not_writable";
    case FailureKind::DiskFull:
      return "disk_full";
    case FailureKind::CannotWrite:
      return "cannot_write";
    case FailureKind::OutputKept:
      return "output_kept";
    case FailureKind::OutputExists:
      return "output_exists";
    case FailureKind::UpToDate:
      return "up_to_date";
    case FailureKind::OutputClaimed:
      return "output_claimed";
    case FailureKind::OutputIsPhoto:
      return "output_is_photo";
    case FailureKind::OutputIsPhotoFolder:
      return "output_is_photo_folder";
    case FailureKind::OutOfMemory:
      return "out_of_memory";
    case FailureKind::TooSmall:
      return "too_small";
    case FailureKind::Aborted:
      return "aborted";
  }
  // Reached only for a value outside the enumerators, since every case above returns.
  return "unknown";
}

std::string_view noticeCode(PhotoNotice notice) {
  switch (notice) {
    case PhotoNotice::ProfileIgnored:
      return "profile_ignored";
    case PhotoNotice::ExifIgnored:
      return "exif_ignored";
    case PhotoNotice::DateFromFile:
      return "date_from_file";
    case PhotoNotice::NotInNameList:
      return "not_in_name_list";
    case PhotoNotice::UnknownPlaceholder:
      return "unknown_placeholder";
  }
  // Likewise reached only for a notice value outside the listed cases.
  return "unknown";
}

}  // namespace kov
